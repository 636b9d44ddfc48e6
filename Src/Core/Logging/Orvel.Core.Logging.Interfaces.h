#pragma once
// The interfaces of the build log: the archive that holds a project's builds, the receiver that
// writes a running build into it, the history items and log items a log viewer reads, and the
// statistics buckets of the build history.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Orvel.Core.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// Progress of a long database task (open with upgrade, pack): text, percent, last report.
using TDBProgressCallback = std::function<void(const std::string& progressMessage, int progressPercent, bool ACloseMessage)>;

// A failure of the log database itself. Code is SQLite's extended result code (0 when the failure
// did not come from SQLite). Only storage corruption makes the archive set its file aside.
class ELogDatabaseError : public Exception {
public:
  ELogDatabaseError(std::string message, int code) : Exception(message), FCode(code), FReason(std::move(message)) {}
  // `reason` is what went wrong without the statement it happened in, for a line to the user.
  ELogDatabaseError(std::string message, int code, std::string reason)
      : Exception(std::move(message)), FCode(code), FReason(std::move(reason)) {}
  ~ELogDatabaseError() override;
  const char* ClassName() const noexcept override { return "ELogDatabaseError"; }
  int Code() const { return FCode; }
  const std::string& Reason() const { return FReason; }
  // The file is not a database or its pages are damaged.
  bool IsCorrupt() const;
  // Another process holds the archive.
  bool IsLocked() const;

private:
  int FCode = 0;
  std::string FReason;
};

// A commit of the log database failed.
ORVEL_DECLARE_EXCEPTION(EKWLogErrorException, ELogDatabaseError);

ORVEL_ENUM(TLogItemType, liAction, liActionList)
ORVEL_ENUM(TBuildStatsType, bsTimeOfDay, bsDayOfWeek, bsByDay, bsByWeek, bsByMonth)

// One statistics bucket of the build history.
class TStatsObj {
public:
  TStatsObj(std::string item, int32_t success, int32_t fail) : Item(std::move(item)), Success(success), Fail(fail) {}
  std::string Item;
  int32_t Success = 0;
  int32_t Fail = 0;
};

// Buckets in order, each under its label; owns the buckets.
class TStatsList {
public:
  void AddStatsObject(std::unique_ptr<TStatsObj> bucket);
  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int index) const { return FItems.at(static_cast<size_t>(index))->Item; }
  TStatsObj* GetStatObject(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
  int IndexOf(const std::string& label) const;

private:
  std::vector<std::unique_ptr<TStatsObj>> FItems;
};

// One action or action-list run of a build.
struct IKWLogItem : virtual IInterface {
  ORVEL_INTERFACE(IKWLogItem);
  ~IKWLogItem() override;
  virtual std::string GetLogTitle() const = 0;
  virtual TDateTime GetStartTime() const = 0;
  virtual TDateTime GetEndTime() const = 0;
  virtual TDateTime GetRunTime() const = 0;
  virtual std::string GetActionID() const = 0;
  virtual int32_t GetInstance() const = 0;
  virtual bool GetResult() const = 0;
  virtual int32_t GetLogID() const = 0;
  virtual TKWActionStatus GetStatus() const = 0;
  virtual bool GetHasChildActions() const = 0;
  virtual bool GetHasMessages() const = 0;
  virtual std::string GetActionType() const = 0;
  virtual TLogItemType GetLogItemType() const = 0;
  virtual int32_t GetParentLogID() const = 0;
};

struct IKWLogItemCollection : virtual IInterface {
  ORVEL_INTERFACE(IKWLogItemCollection);
  ~IKWLogItemCollection() override;
  virtual int GetCount() const = 0;
  virtual std::shared_ptr<IKWLogItem> GetLogItem(int index) const = 0;
};

// One line of a log row's messages.
struct IKWLogMessageItem : virtual IInterface {
  ORVEL_INTERFACE(IKWLogMessageItem);
  ~IKWLogMessageItem() override;
  virtual std::string GetText() const = 0;
  virtual TStatusTag GetStatusTag() const = 0;
};

struct IKWLogMessagesCollection : virtual IInterface {
  ORVEL_INTERFACE(IKWLogMessagesCollection);
  ~IKWLogMessagesCollection() override;
  virtual int GetCount() const = 0;
  virtual std::shared_ptr<IKWLogMessageItem> GetLogMessageItem(int index) const = 0;
};

// The summary of one build.
// The end time of a build that never finished: terminated, or its process died. Such a build
// has failed and was stopped; no reader takes it for a date.
inline constexpr TDateTime kBuildEndUnknown = 2.0;

struct IKWBuildHistoryItem : virtual IInterface {
  ORVEL_INTERFACE(IKWBuildHistoryItem);
  ~IKWBuildHistoryItem() override;
  virtual std::string GetBuildTitle() const = 0;
  virtual TDateTime GetStartTime() const = 0;
  // 0 while the build runs, kBuildEndUnknown when it never finished.
  virtual TDateTime GetEndTime() const = 0;
  // End minus start; a build that has not ended runs until now; one that never finished has no
  // known run time (0).
  virtual TDateTime GetRunTime() const = 0;
  virtual std::string GetBuildID() const = 0;
  virtual bool GetResult() const = 0;
  virtual int32_t GetLogID() const = 0;
  virtual bool GetDeleted() const = 0;
  virtual int32_t GetTotalActions() const = 0;
  virtual int32_t GetErrorActions() const = 0;
  virtual int32_t GetSuccessfulActions() const = 0;
  virtual int32_t GetSkippedActions() const = 0;
  virtual int32_t GetIgnoredErrors() const = 0;
};

// The questions a log viewer asks of one build. A query without rows answers none (nullptr).
struct IKWBuildHistoryItemPrivate : virtual IKWBuildHistoryItem {
  ORVEL_INTERFACE(IKWBuildHistoryItemPrivate);
  ~IKWBuildHistoryItemPrivate() override;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogItems(int32_t ParentLogID, bool IncludeHidden) = 0;
  virtual std::shared_ptr<IKWLogItem> GetLogItem(int32_t ALogID) = 0;
  // Always a collection, empty when the row has no messages.
  virtual std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(int32_t LogID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLastErrorAction() = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetActionsInError(int ALimit) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError() = 0;
  virtual std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& searchText) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& actionID) = 0;
  virtual bool ExportBuildLog(TExportFormat exportFormat, const std::string& logTitle, const std::string& projectFileName,
                              std::string& outputFileName, TKWLogExportOptions options) = 0;
  virtual bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& logTitle,
                                    const std::string& projectFileName, const std::string& targetName,
                                    std::string& outputFileName, TKWLogExportOptions options) = 0;
  virtual bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& logTitle,
                                    const std::string& projectFileName, const std::string& actionID, bool recurse,
                                    std::string& outputFileName, TKWLogExportOptions options) = 0;
};

// A project's log file: builds are written into it and read back from it. Thread-safe.
struct IKWLogArchive : virtual IInterface {
  ORVEL_INTERFACE(IKWLogArchive);
  ~IKWLogArchive() override;
  virtual std::string GetErrorMessage() const = 0;
  // Why the writes of the current build stopped (its first failure, e.g. a full disk), or nothing
  // while they go on. Cleared when a build starts or the file is opened.
  virtual std::string GetWriteFailure() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual int GetLogCount() = 0;
  virtual int GetMaxEntries() const = 0;
  virtual void SetMaxEntries(int value) = 0;
  virtual bool Open(const std::string& AFileName, bool AReadOnly, const TDBProgressCallback& progressCallback) = 0;
  virtual void Close() = 0;
  virtual void Clear() = 0;
  virtual bool SaveAs(const std::string& AFileName, bool bOverwriteExisting) = 0;
  virtual bool GetIsOpen() const = 0;
  virtual int GetActionCountOfLastGoodBuild() = 0;
  virtual void PackLogfile(const TDBProgressCallback& progressCallback) = 0;
  // Called with the failure that broke a write, a read or an open; sets a corrupt file aside and
  // starts a new one, in which a running build goes on. Other failures leave the file alone.
  virtual bool RecoverFromBrokenLogFile(const std::exception& EDBError) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& buildID,
                                                                           const std::string& searchText) = 0;
  virtual void WaitForBuildFinish() = 0;
  virtual void GetBuildHistoryIDs(bool getDeletedBuilds, TStringList& sl, bool ByDateDesc) = 0;
  virtual std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& BuildID) = 0;
  virtual bool ExportBuildLog(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                              const std::string& projectFileName, std::string& outputFileName,
                              TKWLogExportOptions options) = 0;
  virtual bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                                    const std::string& projectFileName, const std::string& targetName,
                                    std::string& outputFileName, TKWLogExportOptions options) = 0;
  virtual bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                                    const std::string& projectFileName, const std::string& actionID, bool recurse,
                                    std::string& outputFileName, TKWLogExportOptions options) = 0;
  virtual std::shared_ptr<IKWBuildHistoryItem> GetLatestBuildHistoryItem() = 0;
  virtual void DeleteBuildLog(const std::string& BuildID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogItems(const std::string& BuildID, int32_t ParentLogID,
                                                            bool IncludeHidden) = 0;
  virtual std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(const std::string& BuildID, int32_t LogID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError(const std::string& BuildID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetActionsInError(const std::string& BuildID, int ALimit) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLastErrorAction(const std::string& BuildID) = 0;
  virtual std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& BuildID, const std::string& ActionID) = 0;
  virtual std::shared_ptr<IKWLogItem> GetLogEntry(const std::string& BuildID, int32_t ActionLogID) = 0;
  virtual void GetBuildSuccessRatio(int& GoodBuilds, int& BadBuilds, TDateTime AFromDate, TDateTime AToDate) = 0;
  virtual std::unique_ptr<TStatsList> GetBuildHistoryStats(TBuildStatsType AStatsType, bool AShowSuccess, bool AShowFail,
                                                           TDateTime AFromDate, TDateTime AToDate) = 0;

  // The writers of a running build (called by the log receiver on its thread).
  virtual void Receiver_StartBuild(const std::string& MessageText, TDateTime ADateTime, bool isRestart,
                                   const std::string& AServerProjectID, bool isAutoStart, const std::string& AStartedBy) = 0;
  virtual void Receiver_EndBuild(bool BuildResult, TDateTime ADateTime, bool AIsStopped,
                                 const std::string& AActionIDInError, int32_t AActionIDInErrorInst) = 0;
  virtual void Receiver_SetLogTitle(const std::string& MessageText) = 0;
  virtual void Receiver_StartActionList(const std::string& ActionListID, const std::string& ParentActionID,
                                        const std::string& MessageText, int32_t AInstance, int32_t AParentInstance,
                                        TDateTime ADateTime) = 0;
  virtual void Receiver_LogTargetMessage(const std::string& AParentActionID, int32_t AParentInstance, TStatusTag ATag,
                                         const std::string& AMessageText) = 0;
  virtual void Receiver_EndActionList(const std::string& ActionListID, int32_t AActionListInstance, TDateTime ADateTime,
                                      bool AResult) = 0;
  virtual void Receiver_StartAction(const std::string& AActionID, const std::string& AOriginalActionID,
                                    const std::string& AParentActionID, const std::string& AActionListID,
                                    const std::string& AActionName, const std::string& AActionType,
                                    const std::string& AMessageText, int32_t AInstance, int32_t AParentInstance,
                                    int32_t AActionListInstance, TKWActionStatus AActionStatus, TDateTime ADateTime,
                                    bool AHidden) = 0;
  virtual void Receiver_EndAction(const std::string& AActionID, const std::string& AActionListID, int32_t AInstance,
                                  int32_t AActionListInstance, bool AActionResult, TKWActionStatus AActionStatus,
                                  TDateTime ADateTime, bool bIsGroup) = 0;
  virtual void Receiver_ActionChildrenDone(const std::string& AActionListID, int32_t AActionListInstance,
                                           const std::string& AActionID, int32_t AInstance, bool AHasChildErrors) = 0;
  virtual void Receiver_LogMessage(const std::string& AActionID, int32_t AInstance, const std::string& AMessageText,
                                   TStatusTag ATag, TDateTime ADateTime) = 0;
  virtual void Receiver_StartMessageGroup(const std::string& AActionID, int32_t AInstance, const std::string& AGroupName,
                                          TMessageGroupType AGroupType, TStatusTag ATag) = 0;
  virtual void Receiver_EndMessageGroup(const std::string& AActionID, int32_t AInstance, TStatusTag ATag) = 0;
  virtual void Receiver_CommitLog() = 0;
  virtual void Receiver_SetActionLogTitle(const std::string& AActionID, int32_t AInstance, const std::string& AMessage) = 0;
  virtual void Receiver_TerminateBuildNOW() = 0;
};

// The history list view of an archive.
struct IKWBuildHistoryCollection : virtual IInterface {
  ORVEL_INTERFACE(IKWBuildHistoryCollection);
  ~IKWBuildHistoryCollection() override;
  virtual std::shared_ptr<IKWLogArchive> GetLogArchive() const = 0;
  virtual void SetLogArchive(const std::shared_ptr<IKWLogArchive>& value) = 0;
  virtual void DeleteBuildLog(const std::string& BuildLogID) = 0;
  virtual int GetCount() = 0;
  virtual std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& index) = 0;
  virtual void ClearHistory() = 0;
};

// Takes the engine's messages off the action channel and writes them into the archive.
struct IKWLogReceiver : virtual IInterface {
  ORVEL_INTERFACE(IKWLogReceiver);
  ~IKWLogReceiver() override;
  virtual void SetArchive(const std::shared_ptr<IKWLogArchive>& value) = 0;
  virtual std::shared_ptr<IKWLogArchive> GetArchive() const = 0;
  virtual bool GetFinished() const = 0;
  // Blocks until the export-log message of ASourceID has been processed, then consumes it.
  virtual void WaitForExportReady(const std::string& ASourceID) = 0;
};

} // namespace Orvel
