#include "Core/Options/Orvel.Core.Options.Logging.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IKWLogOptions::~IKWLogOptions() = default;

namespace {
constexpr const char* kDefaultTemplate = "ConvertLogToHTML.xsl";

TStringList XmlOptionsList() {
  TStringList list;
  list.SetDelimiter('\t');
  list.SetQuoteChar('"');
  list.SetStrictDelimiter(false);
  return list;
}
} // namespace

std::string OtherXMLOptionsToText(const TStringList& lines) {
  TStringList list = XmlOptionsList();
  list.Assign(lines);
  return list.DelimitedText();
}

TStringList TextToOtherXMLOptions(const std::string& text) {
  TStringList list = XmlOptionsList();
  list.SetDelimitedText(text);
  TStringList result;
  result.Assign(list);
  return result;
}

void TKWLogOptions::SetOtherXMLOptions(const TStringList& value) {
  std::lock_guard guard(Lock());
  if (FOtherXMLOptions.Text() == value.Text()) return;
  FOtherXMLOptions.Assign(value);
  FModfied = true;
}

void TKWLogOptions::AssignOtherXMLOptions(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  SetOtherXMLOptions(lines);
}

void TKWLogOptions::SetLiveLoggingForThisRun(bool value) {
  std::lock_guard guard(Lock());
  FLiveLogging = value;
}

TLogExportHtmlTheme TKWLogOptions::ResolveTheme(TLogExportHtmlTheme stored) const {
  if (stored != TLogExportHtmlTheme::Unset) return stored;
  // The editor keeps its own theme in the user file; the export follows it.
  TLogExportHtmlTheme theme;
  try {
    auto user = NewOptionsReader(ktUser);
    user->SetKey("IDEDesignTime", false);
    theme = user->ReadInteger("Theme", 1) == 1 ? TLogExportHtmlTheme::Light : TLogExportHtmlTheme::Dark;
  } catch (...) {
    theme = TLogExportHtmlTheme::Light;
  }
  return theme == TLogExportHtmlTheme::Unset ? TLogExportHtmlTheme::Light : theme;
}

void TKWLogOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteBool("ConfirmClearLogFile", FConfirmClearLogFile);
  writer->WriteBool("ConfirmDeleteRunLog", FConfirmDeleteRunLog);
  writer->WriteBool("IncludeActionOutput", FIncludeActionOutput);
  writer->WriteBool("OnlyIncludeErrorAction", FOnlyIncludeErrorAction);
  writer->WriteInteger("LogHistoryCount", FLogHistoryCount);
  writer->WriteInteger("DefExportFormat", static_cast<int>(FDefExportFormat));
  writer->WriteInteger("DefExportHtmlTheme", static_cast<int>(FTheme));
  writer->WriteInteger("DefExportHtmlStyle", static_cast<int>(FStyle));
  writer->WriteString("DefaultHTMLExportTemplate", FDefaultHTMLExportTemplate);
  writer->WriteBool("IncludeActionRunTime", FIncludeActionRunTime);
  writer->WriteBool("IncludeActionStartTime", FIncludeActionStartTime);
  writer->WriteBool("IncludeActionEndTime", FIncludeActionEndTime);
  writer->WriteBool("IncludeActionType", FIncludeActionType);
  writer->WriteBool("IncludeSummary", FIncludeSummary);
  writer->WriteBool("IncludeHeading", FIncludeHeading);
  writer->WriteBool("IncludeLineNumbers", FIncludeLineNumbers);
  writer->WriteBool("IncludeSearch", FIncludeSearch);
  writer->WriteString("IncludeOtherXMLOptions", OtherXMLOptionsToText(FOtherXMLOptions));
  writer->WriteBool("AutoCollapse", FAutoCollapse);
  writer->WriteBool("LiveLogging", FLiveLogging);
  writer->WriteBool("ShowMessagesError", FShowMessagesError);
  writer->WriteBool("ShowMessagesInfo", FShowMessagesInfo);
  writer->WriteBool("ShowMessagesSuccess", FShowMessagesSuccess);
  writer->WriteBool("ShowMessagesWarning", FShowMessagesWarning);
  writer->WriteBool("ShowMessageHierarchy", FShowMessageHierarchy);
  writer->WriteBool("ShowHiddenActions", FShowHiddenActions);
  writer->WriteBool("SwitchToLiveLoggingTabIfEnabled", FSwitchToLiveLogging);
}

void TKWLogOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  FConfirmClearLogFile = reader->ReadBool("ConfirmClearLogFile", true);
  FConfirmDeleteRunLog = reader->ReadBool("ConfirmDeleteRunLog", true);
  FIncludeActionOutput = reader->ReadBool("IncludeActionOutput", true);
  FOnlyIncludeErrorAction = reader->ReadBool("OnlyIncludeErrorAction", false);
  FLogHistoryCount = reader->ReadInteger("LogHistoryCount", 25);
  int format = reader->ReadInteger("DefExportFormat", efHTML);
  FDefExportFormat = format >= efXML && format <= efText ? static_cast<TExportFormat>(format) : efHTML;
  int theme = reader->ReadInteger("DefExportHtmlTheme", static_cast<int>(TLogExportHtmlTheme::Unset));
  FTheme = ResolveTheme(theme >= 0 && theme <= 2 ? static_cast<TLogExportHtmlTheme>(theme) : TLogExportHtmlTheme::Unset);
  FDefaultHTMLExportTemplate = reader->ReadString("DefaultHTMLExportTemplate", kDefaultTemplate);
  bool builtIn = FDefaultHTMLExportTemplate.empty() || SameText(FDefaultHTMLExportTemplate, kDefaultTemplate);
  auto styleDefault = builtIn ? TLogExportHTMLStyle::Flat : TLogExportHTMLStyle::Custom;
  int style = reader->ReadInteger("DefExportHtmlStyle", static_cast<int>(styleDefault));
  FStyle = style >= 0 && style <= 2 ? static_cast<TLogExportHTMLStyle>(style) : styleDefault;
  FIncludeActionRunTime = reader->ReadBool("IncludeActionRunTime", true);
  FIncludeActionStartTime = reader->ReadBool("IncludeActionStartTime", true);
  FIncludeActionEndTime = reader->ReadBool("IncludeActionEndTime", true);
  FIncludeActionType = reader->ReadBool("IncludeActionType", true);
  FIncludeSummary = reader->ReadBool("IncludeSummary", true);
  FIncludeHeading = reader->ReadBool("IncludeHeading", true);
  FIncludeLineNumbers = reader->ReadBool("IncludeLineNumbers", true);
  FIncludeSearch = reader->ReadBool("IncludeSearch", true);
  FOtherXMLOptions.Assign(TextToOtherXMLOptions(reader->ReadString("IncludeOtherXMLOptions", "")));
  FAutoCollapse = reader->ReadBool("AutoCollapse", true);
  FLiveLogging = reader->ReadBool("LiveLogging", false);
  FShowMessagesError = reader->ReadBool("ShowMessagesError", true);
  FShowMessagesInfo = reader->ReadBool("ShowMessagesInfo", true);
  FShowMessagesSuccess = reader->ReadBool("ShowMessagesSuccess", true);
  FShowMessagesWarning = reader->ReadBool("ShowMessagesWarning", true);
  FShowMessageHierarchy = reader->ReadBool("ShowMessageHierarchy", true);
  FShowHiddenActions = reader->ReadBool("ShowHiddenActions", false);
  FSwitchToLiveLogging = reader->ReadBool("SwitchToLiveLoggingTabIfEnabled", true);
}

void RegisterLogOptions() { RegisterOptions<TKWLogOptions>("LOGOPT"); }

std::shared_ptr<IKWLogOptions> LogOptions() {
  return std::dynamic_pointer_cast<IKWLogOptions>(
      OptionsService()->GetOptionsObject(TKWLogOptions::GetCategory(), TKWLogOptions::GetName()));
}

} // namespace Orvel
