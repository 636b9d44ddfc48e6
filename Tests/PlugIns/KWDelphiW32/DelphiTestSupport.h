#pragma once
// Shared pieces of the Delphi package tests: a load context that records the host's system
// variables, and a compile-action stand-in that answers the platform SDK properties.
#include <map>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"

namespace KWTest {

class TRecordingLoadContext : public virtual Orvel::IPackageLoadContext {
public:
  bool GetIsIDE() override { return false; }
  void AddSystemVariable(const std::string& name, const std::string& value, const std::string& comment) override {
    Values[name] = value;
    Comments[name] = comment;
  }
  bool IsSystemVariableDefined(const std::string& name) override { return Values.count(name) > 0; }
  std::map<std::string, std::string> Values, Comments;
};

class TTestCompileAction : public Orvel::TKWAction, public Orvel::IKWPlatformSDKSettings {
  ORVEL_CLASS(TTestCompileAction, Orvel::TKWAction)
public:
  Orvel::TPlatformSDKType GetPlatformSDKType() const override { return SDKType; }
  std::string GetPlatformSDKFile() const override { return SDKFile; }
  std::string GetPlatformSDKSysRoot() const override { return SysRoot; }
  std::string GetPlatformSDKLibPath() const override { return LibPath; }
  std::string GetPlatformSDKFrameworkPath() const override { return FrameworkPath; }
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariableNameSpace() const override { return Variables; }
  void AddVariable(const std::string& name, const std::string& value) {
    Variables->AddVariable(name, "Test", Orvel::btString, "", value, false, false, false, "", "");
  }
  void SendMessage(const std::string& text, Orvel::TStatusTag tag) override {
    if (tag == Orvel::TStatusTag::Warning) Warnings.push_back(text);
  }

  Orvel::TPlatformSDKType SDKType = Orvel::CustomSDK;
  std::string SDKFile, SysRoot, LibPath, FrameworkPath;
  std::vector<std::string> Warnings;
  std::shared_ptr<Orvel::TVariableNamespace> Variables = Orvel::MakeObject<Orvel::TVariableNamespace>();
};

} // namespace KWTest
