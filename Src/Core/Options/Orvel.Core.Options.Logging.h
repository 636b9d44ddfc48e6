#pragma once
// The build log and log export settings (machine-wide option file, section "Kilnworth\Logging").
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Orvel.Core.Types.h"

namespace Orvel {

struct IKWLogOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWLogOptions);
  ~IKWLogOptions() override;
  virtual void SetLogHistoryCount(int value) = 0;
  virtual int GetLogHistoryCount() const = 0;
  virtual void SetConfirmDeleteRunLog(bool value) = 0;
  virtual bool GetConfirmDeleteRunLog() const = 0;
  virtual void SetConfirmClearLogFile(bool value) = 0;
  virtual bool GetConfirmClearLogFile() const = 0;
  virtual void SetIncludeActionOutput(bool value) = 0;
  virtual bool GetIncludeActionOutput() const = 0;
  virtual void SetOnlyIncludeErrorAction(bool value) = 0;
  virtual bool GetOnlyIncludeErrorAction() const = 0;
  virtual TExportFormat GetDefExportFormat() const = 0;
  virtual void SetDefExportFormat(TExportFormat value) = 0;
  virtual TLogExportHtmlTheme GetDefLogExportHtmlTheme() const = 0;
  virtual void SetDefLogExportHtmlTheme(TLogExportHtmlTheme value) = 0;
  virtual TLogExportHTMLStyle GetDefLogExportHtmlStyle() const = 0;
  virtual void SetDefLogExportHtmlStyle(TLogExportHTMLStyle value) = 0;
  virtual bool GetIncludeActionEndTime() const = 0;
  virtual bool GetIncludeActionRunTime() const = 0;
  virtual bool GetIncludeActionStartTime() const = 0;
  virtual bool GetIncludeActionType() const = 0;
  virtual bool GetIncludeHeading() const = 0;
  virtual bool GetIncludeSummary() const = 0;
  // A copy of the lines.
  virtual TStringList GetOtherXMLOptions() const = 0;
  virtual bool GetIncludeLineNumbers() const = 0;
  virtual bool GetIncludeSearch() const = 0;
  virtual void SetIncludeActionEndTime(bool value) = 0;
  virtual void SetIncludeActionRunTime(bool value) = 0;
  virtual void SetIncludeActionStartTime(bool value) = 0;
  virtual void SetIncludeActionType(bool value) = 0;
  virtual void SetIncludeHeading(bool value) = 0;
  virtual void SetIncludeSummary(bool value) = 0;
  virtual void SetIncludeLineNumbers(bool value) = 0;
  virtual void SetIncludeSearch(bool value) = 0;
  virtual void SetOtherXMLOptions(const TStringList& value) = 0;
  virtual std::string GetDefaultHTMLExportTemplate() const = 0;
  virtual void SetDefaultHTMLExportTemplate(const std::string& value) = 0;
  virtual void SetLiveLogging(bool value) = 0;
  virtual bool GetLiveLogging() const = 0;
  virtual bool GetAutoCollapse() const = 0;
  virtual void SetAutoCollapse(bool value) = 0;
  virtual bool GetShowMessagesError() const = 0;
  virtual bool GetShowMessagesInfo() const = 0;
  virtual bool GetShowMessagesSuccess() const = 0;
  virtual bool GetShowMessagesWarning() const = 0;
  virtual void SetShowMessagesError(bool value) = 0;
  virtual void SetShowMessagesInfo(bool value) = 0;
  virtual void SetShowMessagesSuccess(bool value) = 0;
  virtual void SetShowMessagesWarning(bool value) = 0;
  virtual void SetShowHiddenActions(bool value) = 0;
  virtual void SetShowMessageHierarchy(bool value) = 0;
  virtual bool GetShowHiddenActions() const = 0;
  virtual bool GetShowMessageHierarchy() const = 0;
  virtual bool GetSwitchToLiveLoggingTabIfEnabled() const = 0;
  virtual void SetSwitchToLiveLoggingTabIfEnabled(bool value) = 0;
  // Live logging for this process only: the object is not marked modified.
  virtual void SetLiveLoggingForThisRun(bool value) = 0;
};

class TKWLogOptions : public TKWOptionsObjectOf<TKWLogOptions>, public virtual IKWLogOptions {
public:
  static std::string GetName() { return "Logging"; }
  static std::string GetCategory() { return "Kilnworth"; }
  std::string GetOptionKey() const override { return "Kilnworth\\Logging"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  void SetLogHistoryCount(int value) override { Set(FLogHistoryCount, value); }
  int GetLogHistoryCount() const override { return Get(FLogHistoryCount); }
  void SetConfirmDeleteRunLog(bool value) override { Set(FConfirmDeleteRunLog, value); }
  bool GetConfirmDeleteRunLog() const override { return Get(FConfirmDeleteRunLog); }
  void SetConfirmClearLogFile(bool value) override { Set(FConfirmClearLogFile, value); }
  bool GetConfirmClearLogFile() const override { return Get(FConfirmClearLogFile); }
  void SetIncludeActionOutput(bool value) override { Set(FIncludeActionOutput, value); }
  bool GetIncludeActionOutput() const override { return Get(FIncludeActionOutput); }
  void SetOnlyIncludeErrorAction(bool value) override { Set(FOnlyIncludeErrorAction, value); }
  bool GetOnlyIncludeErrorAction() const override { return Get(FOnlyIncludeErrorAction); }
  TExportFormat GetDefExportFormat() const override { return Get(FDefExportFormat); }
  void SetDefExportFormat(TExportFormat value) override { Set(FDefExportFormat, value); }
  TLogExportHtmlTheme GetDefLogExportHtmlTheme() const override { return Get(FTheme); }
  void SetDefLogExportHtmlTheme(TLogExportHtmlTheme value) override { Set(FTheme, value); }
  TLogExportHTMLStyle GetDefLogExportHtmlStyle() const override { return Get(FStyle); }
  void SetDefLogExportHtmlStyle(TLogExportHTMLStyle value) override { Set(FStyle, value); }
  bool GetIncludeActionEndTime() const override { return Get(FIncludeActionEndTime); }
  bool GetIncludeActionRunTime() const override { return Get(FIncludeActionRunTime); }
  bool GetIncludeActionStartTime() const override { return Get(FIncludeActionStartTime); }
  bool GetIncludeActionType() const override { return Get(FIncludeActionType); }
  bool GetIncludeHeading() const override { return Get(FIncludeHeading); }
  bool GetIncludeSummary() const override { return Get(FIncludeSummary); }
  TStringList GetOtherXMLOptions() const override { return Get(FOtherXMLOptions); }
  bool GetIncludeLineNumbers() const override { return Get(FIncludeLineNumbers); }
  bool GetIncludeSearch() const override { return Get(FIncludeSearch); }
  void SetIncludeActionEndTime(bool value) override { Set(FIncludeActionEndTime, value); }
  void SetIncludeActionRunTime(bool value) override { Set(FIncludeActionRunTime, value); }
  void SetIncludeActionStartTime(bool value) override { Set(FIncludeActionStartTime, value); }
  void SetIncludeActionType(bool value) override { Set(FIncludeActionType, value); }
  void SetIncludeHeading(bool value) override { Set(FIncludeHeading, value); }
  void SetIncludeSummary(bool value) override { Set(FIncludeSummary, value); }
  void SetIncludeLineNumbers(bool value) override { Set(FIncludeLineNumbers, value); }
  void SetIncludeSearch(bool value) override { Set(FIncludeSearch, value); }
  void SetOtherXMLOptions(const TStringList& value) override;
  // Replaces the lines by those of a text.
  void AssignOtherXMLOptions(const std::string& text);
  std::string GetDefaultHTMLExportTemplate() const override { return Get(FDefaultHTMLExportTemplate); }
  void SetDefaultHTMLExportTemplate(const std::string& value) override { Set(FDefaultHTMLExportTemplate, value); }
  void SetLiveLogging(bool value) override { Set(FLiveLogging, value); }
  bool GetLiveLogging() const override { return Get(FLiveLogging); }
  bool GetAutoCollapse() const override { return Get(FAutoCollapse); }
  void SetAutoCollapse(bool value) override { Set(FAutoCollapse, value); }
  bool GetShowMessagesError() const override { return Get(FShowMessagesError); }
  bool GetShowMessagesInfo() const override { return Get(FShowMessagesInfo); }
  bool GetShowMessagesSuccess() const override { return Get(FShowMessagesSuccess); }
  bool GetShowMessagesWarning() const override { return Get(FShowMessagesWarning); }
  void SetShowMessagesError(bool value) override { Set(FShowMessagesError, value); }
  void SetShowMessagesInfo(bool value) override { Set(FShowMessagesInfo, value); }
  void SetShowMessagesSuccess(bool value) override { Set(FShowMessagesSuccess, value); }
  void SetShowMessagesWarning(bool value) override { Set(FShowMessagesWarning, value); }
  void SetShowHiddenActions(bool value) override { Set(FShowHiddenActions, value); }
  void SetShowMessageHierarchy(bool value) override { Set(FShowMessageHierarchy, value); }
  bool GetShowHiddenActions() const override { return Get(FShowHiddenActions); }
  bool GetShowMessageHierarchy() const override { return Get(FShowMessageHierarchy); }
  bool GetSwitchToLiveLoggingTabIfEnabled() const override { return Get(FSwitchToLiveLogging); }
  void SetSwitchToLiveLoggingTabIfEnabled(bool value) override { Set(FSwitchToLiveLogging, value); }
  void SetLiveLoggingForThisRun(bool value) override;

private:
  TLogExportHtmlTheme ResolveTheme(TLogExportHtmlTheme stored) const;

  bool FConfirmClearLogFile = true;
  bool FConfirmDeleteRunLog = true;
  bool FIncludeActionOutput = true;
  bool FOnlyIncludeErrorAction = false;
  int FLogHistoryCount = 25;
  TExportFormat FDefExportFormat = efHTML;
  TLogExportHtmlTheme FTheme = TLogExportHtmlTheme::Dark;
  TLogExportHTMLStyle FStyle = TLogExportHTMLStyle::Flat;
  std::string FDefaultHTMLExportTemplate = "ConvertLogToHTML.xsl";
  bool FIncludeActionRunTime = true;
  bool FIncludeActionStartTime = false;
  bool FIncludeActionEndTime = false;
  bool FIncludeActionType = false;
  bool FIncludeSummary = true;
  bool FIncludeHeading = true;
  bool FIncludeLineNumbers = true;
  bool FIncludeSearch = true;
  TStringList FOtherXMLOptions;
  bool FAutoCollapse = true;
  bool FLiveLogging = false;
  bool FShowMessagesError = false;
  bool FShowMessagesInfo = false;
  bool FShowMessagesSuccess = false;
  bool FShowMessagesWarning = false;
  bool FShowMessageHierarchy = false;
  bool FShowHiddenActions = false;
  bool FSwitchToLiveLogging = true;
};

// The lines as one tab-delimited text (lines with blanks, tabs or quotes in double quotes), and
// back (split at tabs and at blanks outside quotes).
std::string OtherXMLOptionsToText(const TStringList& lines);
TStringList TextToOtherXMLOptions(const std::string& text);

void RegisterLogOptions();
std::shared_ptr<IKWLogOptions> LogOptions();

} // namespace Orvel
