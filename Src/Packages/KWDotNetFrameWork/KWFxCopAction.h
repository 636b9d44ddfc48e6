#pragma once
// FxCop: runs FxCopCmd.exe (the FxCop option) on targets or an FxCop project itself, turns the
// bits of its exit code into error lines, logs its output and sends the number of analysis
// messages as a metric. A failed expansion of any parameter stops the action before the tool
// starts, so it never runs with a cut parameter string.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"

namespace Orvel {

class TKWFxCopAction : public TKWAction {
  ORVEL_CLASS(TKWFxCopAction, TKWAction)
public:
  TKWFxCopAction();
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FProjectFile + " ]"; }
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  // Adds to `error`, or logs when there is none.
  bool ExecuteValidate(const std::shared_ptr<IKWActionValidationError>& error);
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\FxCop.html"; }
  int GetHelpTopicID() const override { return 3820; }
  // The parameters for FxCopCmd.exe; false after a failed expansion (which logged its Error).
  bool GetParams(std::string& params);

  std::string FProjectFile, FTargets, FRules, FDirectories, FOutputFilename, FImportReports, FPlatformFolder;
  std::string FAnalyzeTypes, FTransformationXSL, FOutXSL;
  bool FIgnoreGenerated = false;
  std::string FCulture;
  bool FCaptureOutput = true;
  bool FSummaryReport = false;
  bool FVerboseReport = false;
  bool FUpdateProjectFile = false;
  bool FApplyXSLToReport = false;
  std::string FAdditionalCommandLineArgs, FExludeRules;
  bool FSearchGac = false;

protected:
  virtual std::shared_ptr<IProcess> NewProcess();

private:
  std::string PathForm(const std::string& raw);
  void AddItems(std::string& params, const char* prefix, const std::string& raw);
  std::string FStartDir;
};

} // namespace Orvel
