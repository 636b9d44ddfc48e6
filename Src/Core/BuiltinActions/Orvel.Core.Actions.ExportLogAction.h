#pragma once
// Export Log to File: writes the log of the current build, of one action list or of one action,
// as XML, HTML or text.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Orvel.Core.Types.h"

namespace Orvel {

ORVEL_ENUM(TExportFragment, expFull, expActionList, expAction)

class TCustomExportLogAction : public TKWAction, public virtual ITargetIDReference {
  ORVEL_CLASS(TCustomExportLogAction, TKWAction)
public:
  // The initial export settings are those of the log options.
  TCustomExportLogAction();
  ~TCustomExportLogAction() override;

  // A template "ConvertLogToHTML.xsl" of older files means the flat style; another makes the
  // style custom.
  void Loaded() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "ExportLog.html"; }
  int GetHelpTopicID() const override { return 1340; }

  // The export options of the flags, with eoIncludeXMLRoot as a run sets it.
  TKWLogExportOptions GetExportOptions() const;
  // ---- ITargetIDReference: the list named by an action-list fragment.
  std::string GetReferencedTargetID() const override { return FExportFragment == expActionList ? FActionListID : std::string(); }
  void SetReferencedTargetID(const std::string& value) override { FActionListID = value; }

  std::string GetActionID() const { return FFragmentActionID; }
  void SetActionID(const std::string& value) { FFragmentActionID = value; }

  std::string FOutputFile;
  TExportFormat FExportFormat = efHTML;
  bool FIncludeOutput = true;
  bool FErrorActionsOnly = false;
  bool FIncludeActionType = false;
  bool FIncludeActionStartTime = false;
  bool FIncludeActionEndTime = false;
  bool FIncludeActionRunTime = true;
  bool FIncludeHiddenActions = false;
  bool FIncludeSummary = true;
  bool FIncludeHeading = true;
  bool FIncludeLineNumbers = true;
  bool FIncludeSearch = true;
  TStringList FOtherParameters;
  std::string FTemplateFile;
  TExportFragment FExportFragment = expFull;
  std::string FActionListID;
  std::string FFragmentActionID;
  bool FRecursiveActions = true;
  bool FNoHeaderForFragment = false;
  bool FExportFromRoot = false;
  bool FExportFromParentTarget = false;
  TLogExportHTMLStyle FHTMLStyle = TLogExportHTMLStyle::Flat;
  TLogExportHtmlTheme FHTMLTheme = TLogExportHtmlTheme::Dark;
};

class TExportLogAction : public TCustomExportLogAction {
  ORVEL_CLASS(TExportLogAction, TCustomExportLogAction)
public:
  ~TExportLogAction() override;
};

} // namespace Orvel

namespace Orvel::Actions::ExportLogAction {

void RegisterActions();

} // namespace Orvel::Actions::ExportLogAction
