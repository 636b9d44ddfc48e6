#pragma once
// Register Assembly in COM: registers or unregisters an assembly's types, writes a registry
// script or exports and registers a type library with Regasm.exe of the chosen framework.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

ORVEL_ENUM(TRegAsmMode, asmRegister, asmUnregister, asmGenerateRegFile, asmGenAndRegTLB)

class TRegasmBaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TRegasmBaseAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "Regasm.exe"; }
};

class TKWRegasmAction : public TRegasmBaseAction {
  ORVEL_CLASS(TKWRegasmAction, TRegasmBaseAction)
public:
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FAssemblyPath + " ]"; }
  int GetHelpTopicID() const override { return 2710; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetRegASM.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  TRegAsmMode FRegAsmMode = asmRegister;
  std::string FAssemblyPath, FExportToTLB, FGenRegFile;
  bool FCodebase = false;
  bool FRegistered = false;
  std::string FAsmPath;
  bool FNoLogo = false;
  bool FSilent = false;
  bool FVerbose = false;
  bool FUnregisterTlb = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

private:
  // `name` followed by ":" and the file in one pair of quotes, or bare without a file.
  bool AddFileSwitch(ICommandLineBuilder& builder, const char* name, const char* propName, const std::string& raw);
};

} // namespace Orvel
