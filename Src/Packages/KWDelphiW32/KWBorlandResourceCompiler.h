#pragma once
// The resource compiler action: compiles one resource script with brcc32, cgrc, rc or resinator
// of a chosen IDE installation.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TResCompiler, brcc32, cgrc, rc, resinator)

class TCustomBorlandResourceCompilerAction : public TKWAction {
  ORVEL_CLASS(TCustomBorlandResourceCompilerAction, TKWAction)
public:
  TCustomBorlandResourceCompilerAction() { SetCanTerminate(true); }

  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FScriptFile + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\BorlandResourceCompiler.html"; }
  int GetHelpTopicID() const override { return 660; }

  // The parameters of each tool, without the tool's path; values are expanded, failures raised.
  std::string GetBRCCCommandLine() { return CommandLine(true, false); }
  std::string GetCGRCCommandLine() { return CommandLine(true, true); }
  std::string GetRCCommandLine() { return CommandLine(false, false); }
  std::string GetResinatorCommandLine() { return CommandLine(false, false); }

  std::string FScriptFile, FOutputFileName;
  bool FVerboseOutput = false;
  // A TCompilerVersion ordinal; 26 is Delphi 10.3.
  int FCompilerVersion = 26;
  std::string FIncludePath;
  bool FEnableMBCS = false;
  std::string FExtraParams;
  TResCompiler FResCompiler = rc;

private:
  std::string CommandLine(bool mbcs, bool cgrc);
};

class TBorlandResourceCompilerAction : public TCustomBorlandResourceCompilerAction {
  ORVEL_CLASS(TBorlandResourceCompilerAction, TCustomBorlandResourceCompilerAction)
};

} // namespace Orvel

namespace Orvel::KWBorlandResourceCompiler {

void RegisterActions(bool isIDE);

} // namespace Orvel::KWBorlandResourceCompiler
