#pragma once
// History items (one per build, carrying its summary row and answering a log viewer's questions)
// and the log items and message items those answers are made of.
#include <memory>
#include <string>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

namespace Orvel {

class TSqliteDatabase;
class TSqliteStatement;

class TKWLogItem : public virtual IKWLogItem {
public:
  ~TKWLogItem() override;
  std::string GetLogTitle() const override { return FLogTitle; }
  TDateTime GetStartTime() const override { return FStartTime; }
  TDateTime GetEndTime() const override { return FEndTime; }
  TDateTime GetRunTime() const override { return FEndTime - FStartTime; }
  std::string GetActionID() const override { return FActionID; }
  int32_t GetInstance() const override { return FInstance; }
  bool GetResult() const override { return FResult; }
  int32_t GetLogID() const override { return FLogID; }
  TKWActionStatus GetStatus() const override { return FStatus; }
  bool GetHasChildActions() const override { return FHasChildActions; }
  bool GetHasMessages() const override { return FHasMessages; }
  std::string GetActionType() const override { return FActionType; }
  TLogItemType GetLogItemType() const override { return FLogItemType; }
  int32_t GetParentLogID() const override { return FParentLogID; }

  std::string FActionID;
  TDateTime FEndTime = 0;
  int32_t FInstance = 0;
  std::string FLogTitle;
  bool FResult = false;
  TDateTime FStartTime = 0;
  int32_t FLogID = 0;
  int32_t FParentLogID = 0;
  TKWActionStatus FStatus = bsReady;
  bool FHasChildActions = false;
  bool FHasMessages = false;
  std::string FActionType;
  TLogItemType FLogItemType = liAction;
};

class TKWLogItemCollection : public virtual IKWLogItemCollection {
public:
  ~TKWLogItemCollection() override;
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IKWLogItem> GetLogItem(int index) const override;
  void Add(std::shared_ptr<TKWLogItem> item) { FItems.push_back(std::move(item)); }

private:
  std::vector<std::shared_ptr<TKWLogItem>> FItems;
};

class TKWLogMessageItem : public virtual IKWLogMessageItem {
public:
  TKWLogMessageItem(std::string text, TStatusTag tag) : FText(std::move(text)), FStatusTag(tag) {}
  ~TKWLogMessageItem() override;
  std::string GetText() const override { return FText; }
  TStatusTag GetStatusTag() const override { return FStatusTag; }

private:
  std::string FText;
  TStatusTag FStatusTag;
};

class TKWLogMessagesCollection : public virtual IKWLogMessagesCollection {
public:
  ~TKWLogMessagesCollection() override;
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IKWLogMessageItem> GetLogMessageItem(int index) const override;
  void Add(std::shared_ptr<TKWLogMessageItem> item) { FItems.push_back(std::move(item)); }

private:
  std::vector<std::shared_ptr<TKWLogMessageItem>> FItems;
};

// The values of one build-history row.
struct TBuildHistoryRow {
  std::string BuildID;
  int32_t LogID = 0;
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;
  bool Result = false;
  std::string BuildTitle;
  bool Deleted = false;
  int32_t ErrorActions = 0, IgnoredActions = 0, SkippedActions = 0, SuccessfulActions = 0, TotalActions = 0;
  // The build never finished: terminated, or its process died.
  bool EndUnknown() const { return EndTime == kBuildEndUnknown; }
};

// The columns a history row is read with (in TBuildHistoryRow's order), for "SELECT <these> FROM".
const char* BuildHistoryColumns();
TBuildHistoryRow ReadBuildHistoryRow(const TSqliteStatement& st);

// A snapshot of one build; its queries run on the archive's connection while it is open.
class TKWBuildHistoryItem : public virtual IKWBuildHistoryItemPrivate {
public:
  // Loads the history row of the build ("Invalid record count loading history item..." unless
  // exactly one row exists).
  TKWBuildHistoryItem(const std::shared_ptr<TSqliteDatabase>& db, const std::string& buildID);
  // From a row already read (listing builds).
  TKWBuildHistoryItem(const std::shared_ptr<TSqliteDatabase>& db, const TBuildHistoryRow& row);
  ~TKWBuildHistoryItem() override;

  std::string GetBuildTitle() const override { return FRow.BuildTitle; }
  TDateTime GetStartTime() const override { return FRow.StartTime; }
  TDateTime GetEndTime() const override { return FRow.EndTime; }
  TDateTime GetRunTime() const override;
  std::string GetBuildID() const override { return FRow.BuildID; }
  bool GetResult() const override { return FRow.Result; }
  int32_t GetLogID() const override { return FRow.LogID; }
  bool GetDeleted() const override { return FRow.Deleted; }
  int32_t GetTotalActions() const override { return FRow.TotalActions; }
  int32_t GetErrorActions() const override { return FRow.ErrorActions; }
  int32_t GetSuccessfulActions() const override { return FRow.SuccessfulActions; }
  int32_t GetSkippedActions() const override { return FRow.SkippedActions; }
  int32_t GetIgnoredErrors() const override { return FRow.IgnoredActions; }

  std::shared_ptr<IKWLogItemCollection> GetLogItems(int32_t ParentLogID, bool IncludeHidden) override;
  std::shared_ptr<IKWLogItem> GetLogItem(int32_t ALogID) override;
  std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(int32_t LogID) override;
  std::shared_ptr<IKWLogItemCollection> GetLastErrorAction() override { return GetActionsInError(1); }
  std::shared_ptr<IKWLogItemCollection> GetActionsInError(int ALimit) override;
  std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError() override;
  std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& searchText) override;
  std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& actionID) override;
  // The exports write XML or text (an empty XML output name becomes a new temporary file's
  // name); the target export takes the action list's ID.
  bool ExportBuildLog(TExportFormat exportFormat, const std::string& logTitle, const std::string& projectFileName,
                      std::string& outputFileName, TKWLogExportOptions options) override;
  bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& logTitle, const std::string& projectFileName,
                            const std::string& targetName, std::string& outputFileName,
                            TKWLogExportOptions options) override;
  bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& logTitle, const std::string& projectFileName,
                            const std::string& actionID, bool recurse, std::string& outputFileName,
                            TKWLogExportOptions options) override;

private:
  std::shared_ptr<TSqliteDatabase> Database() const;
  // Runs a query of log rows; none when it gives no row.
  std::shared_ptr<TKWLogItemCollection> GetLogActions(TSqliteStatement& st) const;

  std::weak_ptr<TSqliteDatabase> FDataBase;
  TBuildHistoryRow FRow;
};

} // namespace Orvel
