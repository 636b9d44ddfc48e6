#pragma once
// The log archive service: the one thread-safe shell through which the system uses a log file. It
// serialises every call, latches a failed write so that a broken build stops writing (a failed
// read fails only itself), tracks whether a build runs, and sets a file that any statement finds
// damaged aside for a fresh one, in which a running build goes on.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

class TKWLogArchiveDBImpl;

class TKWLogArchive : public virtual IKWLogArchive {
public:
  TKWLogArchive();
  ~TKWLogArchive() override;

  // The address the recovery report asks the user to send a damaged log file to.
  static void SetSupportAddress(const std::string& address);
  static std::string GetSupportAddress();

  std::string GetErrorMessage() const override;
  std::string GetWriteFailure() const override;
  std::string GetFileName() const override;
  int GetLogCount() override;
  int GetMaxEntries() const override { return FMaxEntries.load(); }
  void SetMaxEntries(int value) override { FMaxEntries.store(value <= 0 ? 1 : value); }
  bool Open(const std::string& AFileName, bool AReadOnly, const TDBProgressCallback& progressCallback) override;
  void Close() override;
  void Clear() override;
  bool SaveAs(const std::string& AFileName, bool bOverwriteExisting) override;
  bool GetIsOpen() const override { return FIsOpen.load(); }
  int GetActionCountOfLastGoodBuild() override;
  void PackLogfile(const TDBProgressCallback& progressCallback) override;
  bool RecoverFromBrokenLogFile(const std::exception& EDBError) override;
  std::shared_ptr<IKWLogItemCollection> FindActionsWithDescription(const std::string& buildID,
                                                                   const std::string& searchText) override;
  void WaitForBuildFinish() override;
  void GetBuildHistoryIDs(bool getDeletedBuilds, TStringList& sl, bool ByDateDesc) override;
  std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& BuildID) override;
  bool ExportBuildLog(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                      const std::string& projectFileName, std::string& outputFileName,
                      TKWLogExportOptions options) override;
  bool ExportBuildLogTarget(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                            const std::string& projectFileName, const std::string& targetName,
                            std::string& outputFileName, TKWLogExportOptions options) override;
  bool ExportBuildLogAction(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                            const std::string& projectFileName, const std::string& actionID, bool recurse,
                            std::string& outputFileName, TKWLogExportOptions options) override;
  std::shared_ptr<IKWBuildHistoryItem> GetLatestBuildHistoryItem() override;
  void DeleteBuildLog(const std::string& BuildID) override;
  std::shared_ptr<IKWLogItemCollection> GetLogItems(const std::string& BuildID, int32_t ParentLogID,
                                                    bool IncludeHidden) override;
  std::shared_ptr<IKWLogMessagesCollection> GetMessagesForLogItem(const std::string& BuildID, int32_t LogID) override;
  std::shared_ptr<IKWLogItemCollection> GetIgnoredActionsInError(const std::string& BuildID) override;
  std::shared_ptr<IKWLogItemCollection> GetActionsInError(const std::string& BuildID, int ALimit) override;
  std::shared_ptr<IKWLogItemCollection> GetLastErrorAction(const std::string& BuildID) override;
  std::shared_ptr<IKWLogItemCollection> GetLogsForAction(const std::string& BuildID, const std::string& ActionID) override;
  std::shared_ptr<IKWLogItem> GetLogEntry(const std::string& BuildID, int32_t ActionLogID) override;
  void GetBuildSuccessRatio(int& GoodBuilds, int& BadBuilds, TDateTime AFromDate, TDateTime AToDate) override;
  std::unique_ptr<TStatsList> GetBuildHistoryStats(TBuildStatsType AStatsType, bool AShowSuccess, bool AShowFail,
                                                   TDateTime AFromDate, TDateTime AToDate) override;

  void Receiver_StartBuild(const std::string& MessageText, TDateTime ADateTime, bool isRestart,
                           const std::string& AServerProjectID, bool isAutoStart, const std::string& AStartedBy) override;
  void Receiver_EndBuild(bool BuildResult, TDateTime ADateTime, bool AIsStopped, const std::string& AActionIDInError,
                         int32_t AActionIDInErrorInst) override;
  void Receiver_SetLogTitle(const std::string& MessageText) override;
  void Receiver_StartActionList(const std::string& ActionListID, const std::string& ParentActionID,
                                const std::string& MessageText, int32_t AInstance, int32_t AParentInstance,
                                TDateTime ADateTime) override;
  void Receiver_LogTargetMessage(const std::string& AParentActionID, int32_t AParentInstance, TStatusTag ATag,
                                 const std::string& AMessageText) override;
  void Receiver_EndActionList(const std::string& ActionListID, int32_t AActionListInstance, TDateTime ADateTime,
                              bool AResult) override;
  void Receiver_StartAction(const std::string& AActionID, const std::string& AOriginalActionID,
                            const std::string& AParentActionID, const std::string& AActionListID,
                            const std::string& AActionName, const std::string& AActionType,
                            const std::string& AMessageText, int32_t AInstance, int32_t AParentInstance,
                            int32_t AActionListInstance, TKWActionStatus AActionStatus, TDateTime ADateTime,
                            bool AHidden) override;
  void Receiver_EndAction(const std::string& AActionID, const std::string& AActionListID, int32_t AInstance,
                          int32_t AActionListInstance, bool AActionResult, TKWActionStatus AActionStatus,
                          TDateTime ADateTime, bool bIsGroup) override;
  void Receiver_ActionChildrenDone(const std::string& AActionListID, int32_t AActionListInstance,
                                   const std::string& AActionID, int32_t AInstance, bool AHasChildErrors) override;
  void Receiver_LogMessage(const std::string& AActionID, int32_t AInstance, const std::string& AMessageText,
                           TStatusTag ATag, TDateTime ADateTime) override;
  void Receiver_StartMessageGroup(const std::string& AActionID, int32_t AInstance, const std::string& AGroupName,
                                  TMessageGroupType AGroupType, TStatusTag ATag) override;
  void Receiver_EndMessageGroup(const std::string& AActionID, int32_t AInstance, TStatusTag ATag) override;
  void Receiver_CommitLog() override;
  void Receiver_SetActionLogTitle(const std::string& AActionID, int32_t AInstance, const std::string& AMessage) override;
  void Receiver_TerminateBuildNOW() override;

  // Failed writes since the current build started (or the last open).
  uint32_t GetDBErrorCount() const { return FDBErrorCount.load(); }

private:
  bool InnerOpen(const std::string& AFileName, bool AReadOnly, const TDBProgressCallback& progressCallback);
  void FreeDatabase();
  // Runs the read f on the open database under the lock; `fallback` when closed. A failure is
  // the caller's to report and stops nothing; one that finds the file damaged sets it aside first.
  template <class R, class F>
  R Reader(R fallback, F&& f);
  // Runs the write f; a failure latches the build's writes, except damage: the file is set aside
  // and f runs again on the fresh one (after the build's start there, unless f starts the build).
  template <class F>
  void Writer(F&& f, bool startsBuild = false);
  // Latches the build's writes; the first failure's reason is kept for GetWriteFailure.
  void NoteWriteFailure(const std::string& reason);
  // Under the lock: moves the damaged file aside (NAME.1.kwl8, ...) and opens a fresh one, where a
  // running build starts again when `resume`. Answers the lines of the report, for
  // ReportGlobalError once the lock is let go of.
  std::string SetAside(const std::exception& damage, bool resume);
  std::shared_ptr<IKWBuildHistoryItemPrivate> ItemOf(const std::string& buildID);

  // The running build's start and title, for a fresh archive it goes on in.
  struct TBuildStart {
    std::string Title, LogTitle, ServerProjectID, StartedBy;
    TDateTime Time = 0;
    bool IsAutoStart = false;
  };
  TBuildStart FBuildStart;

  std::string FFileName;
  std::string FErrorMessage;
  std::string FWriteFailure;
  std::atomic<int> FMaxEntries{25};
  mutable std::recursive_mutex FLock;
  std::unique_ptr<TKWLogArchiveDBImpl> FLogArchiveDBImpl;
  std::atomic<bool> FIsOpen{false};
  TEvent FEvent{false, false};
  std::atomic<bool> FBuildRunning{false};
  std::atomic<uint32_t> FDBErrorCount{0};
  std::atomic<bool> FWritesStopped{false};
};

namespace Logging::Archive {
// Registers TKWLogArchive for IKWLogArchive (a new one per resolve).
void UnitInitialization();
} // namespace Logging::Archive

} // namespace Orvel
