#include "Core/BuiltinActions/Orvel.Core.Actions.ExportLogAction.h"

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"
#include "Core/Logging/Orvel.Core.Logging.Transformer.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TCustomExportLogAction, b) {
  KWActionInfo(b, "Export Log to File", "Report");
  (void)b;
}

TCustomExportLogAction::TCustomExportLogAction() = default;
TCustomExportLogAction::~TCustomExportLogAction() = default;

void TCustomExportLogAction::Loaded() {
  TKWAction::Loaded();
  if (FTemplateFile.empty()) return;
  if (SameText(FTemplateFile, "ConvertLogToHTML.xsl")) {
    FTemplateFile.clear();
    FHTMLStyle = TLogExportHTMLStyle::Flat;
  } else {
    FHTMLStyle = TLogExportHTMLStyle::Custom;
  }
}

TKWLogExportOptions TCustomExportLogAction::GetExportOptions() const {
  TKWLogExportOptions options;
  const std::pair<bool, TKWLogExportOption> flags[] = {
      {FErrorActionsOnly, eoErrorActionsOnly},        {FIncludeHiddenActions, eoIncludeHiddedActions},
      {FIncludeOutput, eoIncludeActionOutput},        {FIncludeActionType, eoIncludeActionType},
      {FIncludeActionStartTime, eoIncludeActionStartTime}, {FIncludeActionEndTime, eoIncludeActionEndTime},
      {FIncludeActionRunTime, eoIncludeActionRunTime}, {FIncludeSummary, eoIncludeSummary},
      {FIncludeHeading, eoIncludeHeading},            {FExportFromRoot, eoExportFromRoot},
      {FExportFromParentTarget, eoExportFromTarget},  {FIncludeLineNumbers, eoIncludeLineNumbers},
      {FIncludeSearch, eoIncludeSearch}};
  for (const auto& [on, option] : flags)
    if (on) options.Include(option);
  options.Include(eoIncludeXMLRoot);
  return options;
}

bool TCustomExportLogAction::Execute() {
  std::string file, templateFile;
  if (!TryExpandExpression("Output File", FOutputFile, file, true)) return false;
  SendMessage("Exporting log to file: " + file, TStatusTag::Information);
  if (!TryExpandExpression("Template File", FTemplateFile, templateFile, false)) return false;
  if (!templateFile.empty()) SendMessage("Using alternative template file: " + templateFile, TStatusTag::Information);
  TKWLogExportOptions options = GetExportOptions();
  auto context = GetActionContext();
  auto appInstance = context ? context->GetApplicationInstance() : nullptr;
  if (!appInstance) throw Exception("Error: Call to GetApplicationInstance failed!");
  // The receiver writes everything pending and flags this action before the export reads.
  context->SendExportLogMessage();
  // A format other than XML has no header to leave out; decided for this run only, so the
  // stored setting stays as the user set it.
  const bool noHeader = FExportFormat == efXML && FNoHeaderForFragment;
  const std::string others = FOtherParameters.Text();
  auto expander = std::dynamic_pointer_cast<IStringExpand>(Self());
  auto project = GetProject();
  if (!project) project = context->GetProject();
  auto lists = project ? project->GetActionLists() : nullptr;
  bool result = false;
  try {
    switch (FExportFragment) {
    case expFull:
      if (!project || !project->GetIsIncluded() || FExportFromRoot) {
        result = appInstance->ExportCurrentLog(expander, file, FExportFormat, FHTMLStyle, FHTMLTheme, options, others,
                                               templateFile, GetObjectID(), true);
      } else {
        // An included project's log is the log of the list it runs in.
        std::shared_ptr<ITarget> list;
        if (FExportFromParentTarget) {
          auto parent = appInstance->GetParent();
          auto parentProject = parent ? parent->GetProject() : nullptr;
          auto parentLists = parentProject ? parentProject->GetActionLists() : nullptr;
          if (parentLists) list = parentLists->GetListByTargetID(ExpandExpression("%KWCALLINGTARGETID%", false));
        } else if (lists) {
          list = lists->GetListByName("Default");
        }
        result = appInstance->ExportTargetLog(expander, list ? list->GetObjectID() : std::string(), file, FExportFormat,
                                              FHTMLStyle, FHTMLTheme, options, others, templateFile, GetObjectID());
      }
      break;
    case expActionList: {
      if (noHeader) options.Exclude(eoIncludeXMLRoot);
      auto list = lists ? lists->GetListByTargetID(FActionListID) : nullptr;
      result = appInstance->ExportTargetLog(expander, list ? list->GetObjectID() : std::string(), file, FExportFormat,
                                            FHTMLStyle, FHTMLTheme, options, others, templateFile, GetObjectID());
      break;
    }
    case expAction: {
      if (noHeader) options.Exclude(eoIncludeXMLRoot);
      auto action = project ? project->FindActionByOriginalID(FFragmentActionID) : nullptr;
      result = appInstance->ExportActionLog(expander, action ? action->GetObjectID() : FFragmentActionID,
                                            FRecursiveActions, file, FExportFormat, FHTMLStyle, FHTMLTheme, options,
                                            others, templateFile, GetObjectID());
      break;
    }
    }
  } catch (const ExportIOException& e) {
    SendMessage("Error Exporting Log : " + e.Message(), TStatusTag::Error);
    return false;
  } catch (const EOSError& e) {
    // The output file could not be made or written (a missing folder, a full disk): the user's
    // setting or the machine, not a fault of the engine to report as one.
    SendMessage("Error Exporting Log : " + e.Message() + " (" + file + ")", TStatusTag::Error);
    return false;
  } catch (const ELogDatabaseError& e) {
    // The archive could not be read (the disk failed a read): the machine, not a fault of the
    // engine; the reason without the statement it happened in.
    SendMessage("Error Exporting Log : " + e.Reason(), TStatusTag::Error);
    return false;
  } catch (const Exception& e) {
    SendMessage("Error Exporting Log : " + e.Message(), TStatusTag::Error);
    throw;
  }
  SendMessage(result ? "Success" : "Failed", result ? TStatusTag::Success : TStatusTag::Error);
  return result;
}

std::string TCustomExportLogAction::GetFormattedDescription() const {
  const char* format = FExportFormat == efXML ? "XML" : FExportFormat == efHTML ? "HTML" : "Text";
  return std::string("Export log as ") + format + " to file: " + FOutputFile;
}

bool TCustomExportLogAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWAction::Validate(error);
  if (FOutputFile.empty()) {
    error->AddError("Output File", "An output file has not been specified");
    ok = false;
  }
  return ok;
}

void TCustomExportLogAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("ActionListID");
  list.Add("ActionID");
}

void TCustomExportLogAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  const std::string notXML = " (doesn't apply to XML format)";
  for (const std::string& line :
       {std::string("OutputFile=The path/filename of the log file to create"),
        std::string("ExportFormat=Choose the export format (either XML, HTML or Text)"),
        std::string("IncludeOutput=Include action output messages in log"),
        std::string("ErrorActionsOnly=Only failed actions will be included in the log"),
        "IncludeActionType=Include the action name column" + notXML,
        "IncludeActionStartTime=Include the action start time column" + notXML,
        "IncludeActionEndTime=Include the action end time column" + notXML,
        "IncludeActionRunTime=Include the action run time column" + notXML,
        std::string("OtherParameters=XSL parameters to pass to custom XSLT stylesheet"),
        std::string("TemplateFile=Use a custom XSLT stylesheet"),
        std::string("ExportFragment=Export either the entire log, or a portion (either an ActionList or Action)"),
        std::string("RecursiveActions=Recursively export Actions if Export Fragment is set to export an Action"),
        std::string("NoHeaderForFragment=Don't output the top XML element for exported log fragments (other Output Options "
                    "don't take effect)")})
    list.Add(line);
}

void TCustomExportLogAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line :
       {"[Export Log]", "OutputFile=Output File", "ExportFormat=Export Format", "IncludeOutput=Include Output",
        "ErrorActionsOnly=Error Actions Only", "IncludeActionType=Include Action Name",
        "IncludeActionStartTime=Include Action Start Time", "IncludeActionEndTime=Include Action End Time",
        "IncludeActionRunTime=Include Action Run Time", "IncludeSummary=Include Summary", "IncludeHeading=Include Heading",
        "IncludeHiddenActions=Include Hidden Actions", "IncludeSearch=Include Search", "OtherParameters=Other Parameters",
        "TemplateFile=Template File", "ExportFragment=Export Log Fragment", "RecursiveActions=Actions Recursive",
        "NoHeaderForFragment=No header for fragments"})
    list.Add(line);
}

// ---- TExportLogAction ---------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TExportLogAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.log.export");
  b.Prop("OutputFile", &TExportLogAction::FOutputFile);
  b.Prop("ExportFormat", &TExportLogAction::FExportFormat);
  b.Prop("IncludeOutput", &TExportLogAction::FIncludeOutput);
  b.Prop("ErrorActionsOnly", &TExportLogAction::FErrorActionsOnly);
  b.Prop("IncludeActionType", &TExportLogAction::FIncludeActionType);
  b.Prop("IncludeActionStartTime", &TExportLogAction::FIncludeActionStartTime);
  b.Prop("IncludeActionEndTime", &TExportLogAction::FIncludeActionEndTime);
  b.Prop("IncludeActionRunTime", &TExportLogAction::FIncludeActionRunTime);
  b.Prop("IncludeHiddenActions", &TExportLogAction::FIncludeHiddenActions).Default(false);
  b.Prop("IncludeSummary", &TExportLogAction::FIncludeSummary);
  b.Prop("IncludeHeading", &TExportLogAction::FIncludeHeading);
  b.Prop("IncludeLineNumbers", &TExportLogAction::FIncludeLineNumbers);
  b.Prop("IncludeSearch", &TExportLogAction::FIncludeSearch);
  b.Strings("OtherParameters", &TExportLogAction::FOtherParameters);
  b.Prop("TemplateFile", &TExportLogAction::FTemplateFile);
  b.Prop("ExportFragment", &TExportLogAction::FExportFragment).Default(expFull);
  b.Prop("ActionListID", &TExportLogAction::FActionListID);
  b.Prop("ActionID", &TExportLogAction::GetActionID, &TExportLogAction::SetActionID).Stored(false);
  b.Prop("FragmentActionID", &TExportLogAction::FFragmentActionID);
  b.Prop("RecursiveActions", &TExportLogAction::FRecursiveActions).Default(true);
  b.Prop("NoHeaderForFragment", &TExportLogAction::FNoHeaderForFragment).Default(false);
  b.Prop("ExportFromRoot", &TExportLogAction::FExportFromRoot).Default(false);
  b.Prop("ExportFromParentTarget", &TExportLogAction::FExportFromParentTarget).Default(false);
  b.Prop("HTMLStyle", &TExportLogAction::FHTMLStyle);
  b.Prop("HTMLTheme", &TExportLogAction::FHTMLTheme);
}

TExportLogAction::~TExportLogAction() = default;

} // namespace Orvel

namespace Orvel::Actions::ExportLogAction {

void RegisterActions() { Orvel::RegisterAction<TExportLogAction>("Kilnworth IDE", "EXPORTLOG"); }

} // namespace Orvel::Actions::ExportLogAction
