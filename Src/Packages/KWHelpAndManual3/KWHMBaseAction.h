#pragma once
// TCustomHMAction: builds help output with the help-authoring tool's compiler "HelpMan.exe". It
// writes the parameters file beside the project (<project>KW.ini, kept after the run), starts the
// tool of the chosen version with the project and that file, maps the tool's exit code to
// messages and reads warnings and statistics back from the tool's output (5.3 and later) or from
// its error log (versions 3 to 5).
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"

namespace Orvel::KWHelpAndManual3 {

ORVEL_ENUM(THelpAndManualVersion, hm3, hm4, hm5, hm53, hm6, hm7, hm8, hm9, hm10)

class TCustomHMAction : public TKWAction, public virtual IStdIOCallback {
  ORVEL_CLASS(TCustomHMAction, TKWAction)
public:
  TCustomHMAction();
  ~TCustomHMAction() override;

  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 1010; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\HelpAndManual.html"; }
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  // Appends the format blocks and switches; `variablesFile` is already expanded.
  virtual void GenerateHMIni(TStringList& lines, const std::string& variablesFile) = 0;
  // Runs OnGenerateParametersFile over the lines; false after a script error.
  bool DoOnGenerateParametersScriptEvent(TStringList& lines);
  // Counts "[Warning]" lines, sends the statistics metrics and applies FailOnWarnings.
  bool ProcessOutput(const TStringList& lines);

  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  // The tool's parameters for a project: the project (quoted when it holds a blank), the
  // parameters file (always quoted) and one trailing blank.
  static std::string ToolParameters(const std::string& project, const std::string& parametersFile);
  // The project path with its extension replaced by "KW.ini".
  static std::string ParametersFileName(const std::string& project);

  int GetExitCode() const { return FExitCode; }
  const TStringList& CapturedLines() const { return FCaptured; }

  THelpAndManualVersion FHMVersion = hm3;
  std::string FProjectFile;
  bool FCompileDocxHelp = false, FCompileMobiHelp = false, FCompileWinHelp = false, FCompileHTMLHelp = false,
       FCompileMSHelp2 = false, FCompileBrowserhlp = false, FCompilePDF = false, FCompileRTF = false,
       FCompileMMH = false, FCompileEPub = false;
  std::string FMobiHelpFile, FDocxHelpFile, FWinHelpFile, FHTMLHelpFile, FMSHelp2File, FBrowserHelpFile, FPDFFile,
      FRTFFile, FMMHFile, FEPubFile;
  std::string FSkinFileName;
  bool FDontClose = false;
  std::string FErrorLogFile, FPDFTemplateFile, FDocxTemplateFile, FVariablesFile;
  bool FKeepTemp = false, FFailOnWarnings = false;
  std::string FWebSkinFileName, FVSSkinFileName, FMMSkinFileName;

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  // The format's output file, expanded with errors raised; the key alone when it is empty.
  void AddFileLine(TStringList& lines, const std::string& key, const std::string& file);
  // "Template=" + the expanded template when it is not empty.
  void AddTemplateLine(TStringList& lines, const std::string& file);
  // The tool's location for the action's version.
  std::string ToolLocation() const;

private:
  void Capture(const std::string& text, TStatusTag tag);

  int FExitCode = 0;
  TStringList FCaptured;
};

} // namespace Orvel::KWHelpAndManual3
