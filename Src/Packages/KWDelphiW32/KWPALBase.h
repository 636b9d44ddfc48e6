/*
 * Declares the shared base of the palcmd actions: public fields hold what the user sets, and
 * overridden steps of the execute action turn them into a command line, a folder and log messages.
 * Derived classes add their project file's argument before these switches.
 */
#pragma once
// Running palcmd: its switches from the action's properties, its folder from the options.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Packages/KWDelphiW32/KWPALConst.h"

namespace Orvel {

class TKWPALBaseAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWPALBaseAction, TKWExecuteAbstractAction)
public:
  TKWPALBaseAction();

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\PAL.html"; }
  int GetHelpTopicID() const override { return 3870; }

  TPALCompilerVersion FCompiler = CD11W32;
  bool FIncludeFormFiles = false;
  // The scope of the analysis; how it is spelled on the command line depends on the PAL version in
  // the options.
  TPALParseOption FParseFiles = poAll;
  bool FQuiet = false;
  std::string FConditionals;
  TPALReportFormat FReportFormat = TPALReportFormat::Default;
  std::string FLimitsFile, FReportRoot, FSearchFolders, FExcludeFolders;

  // The switches after the project file's (the base step adds nothing).
  bool GetCommandLine(ICommandLineBuilder& builder) override;

protected:
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool BeforeGetCommandLine() override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  // Only 99 is treated as a failure here, so another nonzero exit code still counts as success.
  bool InterpretResult(uint32_t exitCode) override { return exitCode != 99; }
  void OnSuccess(int64_t exitCode) override;
  void OnFailure(int64_t exitCode) override;
  void OnExeNotFound(const std::string& programFile) override;
  virtual std::string GetCommand() const { return "palcmd"; }

private:
  // Refreshed from the options by BeforeGetCommandLine and read by BeforeExecute.
  bool FDebugLogging = true;
};

} // namespace Orvel
