#pragma once
// TKWDotNetAction: the base of the actions that run a tool of a .NET framework or SDK. It adds
// the choice of version and bitness to the process base, finds the tool through the framework
// table and refuses to start when the chosen version is missing or older than the action needs.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"

namespace Orvel {

// Actions store the bitness by its value name.
inline const TEnumInfo& OrvelEnumInfo(TKWDotNetArchitectureVer*) {
  static const TEnumInfo info("TKWDotNetArchitectureVer", "ta32, ta64");
  return info;
}

// The entry for the hosted framework version, or "None".
std::string GetDefaultFrameworkVersion();
// The hosted entry when it has an SDK, else the last entry with one, else "None".
std::string GetDefaultSDKVersion();
// Mono's tool for a Windows tool name ("csc.exe" gives "mcs.exe"); empty when Mono has none.
std::string MonoToolName(const std::string& toolName);
// The path itself when the file is there; otherwise Mono's tool in the same folder when that is.
std::string WithMonoTool(const std::string& path);

class TKWDotNetAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWDotNetAction, TKWExecuteAbstractAction)
public:
  TKWDotNetAction();
  ~TKWDotNetAction() override;

  virtual std::string GetMinimumSDKVersion() const { return "v1.0"; }
  virtual TKWDotNetToolType GetDotNetToolType() const = 0;
  virtual std::string GetDotNetTool() const = 0;

  std::string GetSDKVersion() const;
  void SetSDKVersion(const std::string& value);
  bool IsValidSDKVersion(const std::string& version) const;
  std::string GetFrameWorkPath() const;
  std::string GetSDKPath() const;

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;

  bool FOverrideSDKDefault = false;
  TKWDotNetArchitectureVer FArchitecture = ta32;

protected:
  // Chooses the stored version once the derived action's minimum is known (constructors of a
  // base cannot reach the derived overrides).
  void InitSDKVersion();
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool BeforeGetCommandLine() override;
  bool AfterGetCommandLine() override { return true; }
  bool InterpretResult(uint32_t exitCode) override { return exitCode == 0; }

private:
  std::shared_ptr<IKWDotNetFrameWork> Entry() const;
  std::string FSDKVersion;
};

} // namespace Orvel
