#pragma once
// NDoc: runs the NDoc 1.2 or 1.3 console program on a project file, on a list of assemblies with
// their documentation files, or on every assembly below a folder; for the last two it passes the
// chosen documenter and those of its properties that have a value.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Packages/KWDotNetFrameWork/KWNDocOptions.h"

namespace Orvel {

ORVEL_ENUM(TNDocMode, ndocUseProjectFile, ndocAssemblies, ndocFindAssemblies)
ORVEL_ENUM(TDocumenter, docDefault, docHtmlHelp2, docJavaDoc, docLaTeX, docLinearHtml, docMSDN, docMSDN2003, docXML,
           docVSDotNet2003)

class TKWNDocAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWNDocAction, TKWExecuteAbstractAction)
public:
  TKWNDocAction();
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void Loaded() override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\NDoc.html"; }
  int GetHelpTopicID() const override { return 2770; }
  // Each documenter list gains the names it lacks, as "name=" at its end.
  void InitProperties();
  // The list of a documenter; null for docDefault.
  TStringList* DocumenterProps(TDocumenter documenter);

  TNDocMode FNDocMode = ndocUseProjectFile;
  TStringList FHtmlHelp2Props, FJavaDocProps, FVSDotNet2003Props, FLaTeXProps, FLinearHtmlProps, FMSDNProps, FMSDN2003Props,
      FXMLProps;
  TDocumenter FDocumenter = docDefault;
  std::string FProjectFile, FFindDirectory, FMaximumDepth;
  bool FVerbose = false;
  std::string FNamespaceSummFile;
  TStringList FAssemblies;
  TNDocVersion FNDocVersion = NDoc12;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableSetting() const override;
  std::string GetStartingDir(const std::string& programFile) override;
};

} // namespace Orvel
