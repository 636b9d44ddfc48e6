#pragma once
// The log database of one archive file: opening (with the lock that keeps other processes out,
// creation and upgrade), the writers of a running build, and the queries and maintenance the
// archive service offers. Not thread-safe: the archive service serialises every call. A running
// build's held rows and commits are written by a batch writer thread of its own.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.HistoryItem.h"
#include "Core/Logging/Orvel.Core.Logging.IdCache.h"
#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

namespace Orvel {

class TSqliteDatabase;
class TWalCheckpointer;

class TKWLogArchiveDBImpl {
public:
  // Opens the file (or creates it), taking the archive's lock file. Raises with the messages of
  // the log file checks; a file that is not a database raises an ELogDatabaseError that IsCorrupt.
  TKWLogArchiveDBImpl(const std::string& AFileName, const TDBProgressCallback& progressCallback, bool AReadOnly);
  ~TKWLogArchiveDBImpl();
  TKWLogArchiveDBImpl(const TKWLogArchiveDBImpl&) = delete;
  TKWLogArchiveDBImpl& operator=(const TKWLogArchiveDBImpl&) = delete;

  const std::string& GetFileName() const { return FFileName; }
  int GetTableVersion();
  bool GetReadOnly() const { return FReadOnly; }
  const std::string& GetCurrentBuildID() const { return FCurrentBuildID; }

  // How long a running build's writes may stay uncommitted (2000 ms unless changed).
  static void SetCommitInterval(uint32_t ms);
  static uint32_t GetCommitInterval();
  // Rows written after which a running build commits, whatever the interval: the pages of a
  // large build then reach the write-ahead log (and the checkpointer the file) while the build
  // runs, instead of all at its end, on the way to the host's exit, where the close copies and
  // syncs whatever the checkpointer has not: at most the last commit. Every commit writes each
  // index page it touched again; with the engine's time-ordered IDs a build's rows touch little
  // besides the last pages of each index, so 100,000 actions write 124 MB at this bound against
  // 115 MB at 8,192 rows and 108 MB at 32,768, and a walk of 25,000 files ends 8 ms sooner than
  // at 8,192 (the last commit's copy and sync).
  static constexpr size_t kRowsPerCommit = 4096;
  // Rows the receiver may hand the batch writer past a commit it has not yet written, so a large
  // build's committed rows stay this close behind it. While the batch writer writes a commit the
  // engine goes on posting: a commit's rows keep the receiver from waiting for it (at 2,048 past
  // commits of 32,768 rows it waited at every one, 140-190 ms a build).
  static constexpr size_t kMostRowsPastCommit = 4096;
  // The writer's page cache, in KB. A build's rows go to the ends of the tables and indices (the
  // engine's IDs are time-ordered), and the pages they fill are written once and not read again,
  // so a small cache serves: a large one only grew page by page to hold them, a sixth of the log
  // writer's time. A build whose inserts spread over an index (a project's own action IDs, stored
  // in random order) reads pages back: the first commit that read kMissesToGrow pages or more
  // gives the connection the large cache, which holds those of a build of 100,000 actions.
  static constexpr int kCacheKB = 2048;
  static constexpr int kLargeCacheKB = 16384;
  static constexpr int kMissesToGrow = 256;

  // Writers of a running build. With maxBuilds above 0 the builds past the history's length
  // (the new one counted) are deleted while the build runs, in the batch writer's idle time; the
  // build's end deletes what is left of them (see CheckMaximumBuilds). A build `resumed` here
  // began in an archive that was set aside: rows whose parent stayed there hang under the build.
  void Receiver_StartBuild(const std::string& MessageText, TDateTime ADateTime, bool isRestart,
                           const std::string& AServerProjectID, bool isAutoStart, const std::string& AStartedBy,
                           int maxBuilds = 0, bool resumed = false);
  void Receiver_EndBuild(bool ABuildResult, TDateTime ADateTime, int maxBuilds, bool AIsStopped,
                         const std::string& AActionIDInError, int32_t AActionIDInErrorInst);
  void Receiver_SetLogTitle(const std::string& MessageText);
  void Receiver_StartActionList(const std::string& ActionListID, const std::string& ParentActionID,
                                const std::string& MessageText, int32_t AInstance, int32_t AParentInstance,
                                TDateTime ADateTime);
  void Receiver_EndActionList(const std::string& ActionListID, int32_t AActionListInstance, TDateTime ADateTime,
                              bool AResult);
  void Receiver_LogTargetMessage(const std::string& AParentActionID, int32_t AParentInstance, TStatusTag ATag,
                                 const std::string& AMessageText);
  void Receiver_StartAction(const std::string& AActionID, const std::string& AOriginalActionID,
                            const std::string& AParentActionID, const std::string& AActionListID,
                            const std::string& AActionName, const std::string& AActionType,
                            const std::string& AMessageText, int32_t AInstance, int32_t AParentInstance,
                            int32_t AActionListInstance, TKWActionStatus AActionStatus, TDateTime ADateTime,
                            bool AHidden);
  void Receiver_EndAction(const std::string& AActionID, const std::string& AActionListID, int32_t AInstance,
                          int32_t AActionListInstance, bool AActionResult, TKWActionStatus AActionStatus,
                          TDateTime ADateTime, bool bIsGroup);
  void Receiver_ActionChildrenDone(const std::string& AActionListID, int32_t AActionListInstance,
                                   const std::string& AActionID, int32_t AInstance, bool AHasChildErrors);
  void Receiver_LogMessage(const std::string& AActionID, int32_t AInstance, const std::string& AMessageText,
                           TStatusTag ATag, TDateTime ADateTime);
  void Receiver_StartMessageGroup(const std::string& AActionID, int32_t AInstance, const std::string& AGroupName,
                                  TMessageGroupType AGroupType, TStatusTag ATag);
  void Receiver_EndMessageGroup(const std::string& AActionID, int32_t AInstance, TStatusTag ATag);
  void Receiver_SetActionLogTitle(const std::string& AActionID, int32_t AInstance, const std::string& AMessage);
  void Receiver_CommitLog();
  void Receiver_TerminateBuildNOW();

  // The row of an action run (cache first, then the database); negative when not found.
  int64_t GetLogIDofAction(const std::string& ActionID, int32_t InstanceID);
  std::string GetLastActionErrorText(const std::string& ActionID, int32_t Instance);
  void CheckTransaction();
  void ForceCommit(uint64_t tickCount);

  // Queries and maintenance.
  int GetBuildCount();
  void GetBuildIDs(bool alsoGetDeletedBuilds, TStringList& list, bool addToCache, bool byDateDesc);
  std::shared_ptr<IKWBuildHistoryItemPrivate> GetBuildLogByBuildID(const std::string& BuildID);
  std::shared_ptr<IKWBuildHistoryItemPrivate> GetLatestBuildHistoryItem();
  void GetBuildSuccessRatio(int& GoodBuilds, int& BadBuilds, TDateTime AFromDate, TDateTime AToDate);
  std::unique_ptr<TStatsList> GetBuildHistoryStats(TBuildStatsType AStatsType, bool AShowSuccess, bool AShowFail,
                                                   TDateTime AFromDate, TDateTime AToDate);
  int GetActionCountOfLastGoodBuild();
  void DeleteBuildLog(const std::string& BuildID);
  void DeleteAllData();
  void CheckMaximumBuilds(int maximum);
  // The builds of the history past its first `maximum`, newest first.
  std::vector<std::string> BuildsPast(int maximum);
  void PackLogfile(const TDBProgressCallback& progressCallback);
  void ClearCache() { FBuildItemCache.clear(); }
  // Waits for the checkpoints asked for so far (tests and maintenance).
  void WaitForCheckpoints();
  // Waits until the batch writer has deleted the builds the build's start found past the history's
  // length, or can go no further (tests).
  void WaitForTrimming();
  // Rows of an old build deleted by one piece of the trimming (tests make the pieces small).
  void SetTrimPieceRows(int rows) { FTrimPieceRows = rows; }
  // The writer's page cache now, in KB.
  int CacheKB();

private:
  // Rows held back inside the open transaction and written as one multi-row INSERT per table:
  // an action's row with its end when that comes first, and messages. Nothing outside this
  // connection sees a transaction before its commit, and everything that reads or writes
  // otherwise writes them first, so what any reader sees stays what one statement per message
  // left. An action's row takes its LogID when it starts, the one AUTOINCREMENT would give it.
  struct TPendingAction {
    int64_t LogID = 0, ParentID = 0;
    std::string ActionID, OriginalActionID, ItemName, ActionName, ActionType;
    int32_t Instance = 0;
    TDateTime StartTime = 0, EndTime = 0;
    int Status = 0;
    bool Hidden = false, Ended = false, Result = true;
  };
  struct TPendingMessage {
    int64_t ParentID = 0;
    std::string Message;
    int Tag = 0;
  };
  // Held rows. Only the first HeldActions / HeldMessages entries are held; the rest keep their
  // texts' buffers for the next rows, so holding a row allocates nothing once the batch has filled.
  struct TRowBatch {
    std::vector<TPendingAction> Actions;
    std::vector<TPendingMessage> Messages;
    size_t HeldActions = 0, HeldMessages = 0;
    std::string BuildID; // of the rows handed to the batch writer
    bool CommitAfter = false; // the batch writer commits after the rows and begins the next transaction
    size_t Rows() const { return HeldActions + HeldMessages; }
  };
  // Writes the held rows, after every batch handed to the batch writer. On a reader's thread a
  // failure is kept for the receiver's next write.
  void FlushPending(bool fromReader = false);
  // A full batch goes to the batch writer, and the receiver goes on; outside a transaction every
  // statement commits by itself, so the rows are written at once (the count of held rows is read
  // under FPendingLock by the caller, since a reader's thread may write them).
  void FlushIfDue(size_t held, bool atActionEnd = false);
  void HoldMessage(int64_t parent, const std::string& text, TStatusTag tag);
  // The held row of an action run, or null (under FPendingLock).
  TPendingAction* HeldAction(int64_t logID);
  // Inserts a batch's rows; done follows what is written.
  void WriteRows(const TRowBatch& batch, const std::string& buildID, size_t& doneActions, size_t& doneMessages);
  // ---- batch writer: inserts handed batches on a thread of its own, in the order handed ----
  // Hands the held rows over (under FPendingLock); waits while kMostQueued batches are queued.
  void HandOver(bool commitAfter = false);
  // Waits until every handed batch is written, and holds the trimming back until the next
  // hand-over: the caller uses the connection itself.
  void WaitForBatchWriter();
  // After a held row: the trimming may run (see FTrimIDs).
  void LetTrimmingRun();
  // Under FWriterLock: the thread, when there is none yet.
  void StartBatchWriter();
  // Under FWriterLock: whether the batch writer, with nothing handed, deletes a piece of an old build.
  bool TrimDue() const { return FTrimAllowed.load(std::memory_order_relaxed) && !FTrimIDs.empty() && !FFlushFailure; }
  // Deletes the next rows of `buildID` with their messages, and the build from the history when
  // none are left; whether it is gone.
  bool TrimPiece(const std::string& buildID);
  void RunBatchWriter();
  void StopBatchWriter();
  // Raises a failure kept from another thread's write (the batch writer's, a reader's), after
  // the batch writer has dropped what was handed before it.
  void RaiseKeptFailure();
  // Whether the connection is in a transaction; a batch being written counts as one, since its
  // rows belong to the transaction it was handed in.
  bool InTransactionNow() const;
  int64_t NextLogID();
  void OpenDatabase(const TDBProgressCallback& progressCallback);
  // Makes the write-ahead log's first write now, at the open, instead of in the first build.
  void StartWriteAheadLog();
  void TakeLock();
  void Commit();
  // COMMIT, its failure raised as the archive's; then the cache grown if the commit read back.
  void CommitNow();
  void GrowCacheIfMissed();
  // The pages the writer's connection read in since the last call.
  int TakeCacheMisses();
  void DropCachedBuild(const std::string& buildID);
  void ClearGroupStacks();
  // The row of an action run, looked up again after a commit when the first look misses.
  int64_t FindRow(const std::string& ActionID, int32_t InstanceID);
  // The row a message or an action hangs under: the row found, or for a resumed build the build's.
  int64_t ParentOrBuild(int64_t found) const { return found < 0 && FResumed ? FCurrentBuildLogID : found; }
  // The action counts a history row keeps.
  struct TActionCounts {
    int32_t Total = 0, Successful = 0, Skipped = 0, Errors = 0, Ignored = 0;
  };
  void UpdateHistoryAtEnd(const std::string& buildID, const TActionCounts& counts, TDateTime endTime, bool result,
                          bool stopped, const std::string* errorActionID, const std::string& lastError);
  // Ends a build as terminated and failed, its end time unknown.
  void CloseOffAsTerminated(const std::string& buildID, const TActionCounts& counts);
  // Builds without an end whose process is gone (see the source) are closed off as terminated.
  void CloseOffDeadBuilds();

  std::string FFileName;
  std::string FLockFileName;
  int FLockFd = -1;
  std::shared_ptr<TSqliteDatabase> FDb;
  // Runs the connection's checkpoints off the writer's thread (none when read-only).
  std::unique_ptr<TWalCheckpointer> FCheckpointer;
  std::unordered_map<std::string, std::shared_ptr<TKWBuildHistoryItem>> FBuildItemCache;
  TLogIdCache FLogIDCache;
  bool FOpenedReadOnly = false;
  bool FReadOnly = false;
  std::string FServerProjectID;
  std::string FCurrentBuildID;
  int64_t FCurrentBuildLogID = -1;
  bool FResumed = false;
  uint64_t FLastTickCount = 0;
  TActionCounts FCounts;
  std::mutex FPendingLock;
  TRowBatch FHeld;
  // Held rows written or handed over since the last commit (a reader's thread may write them too).
  std::atomic<size_t> FWrittenSinceCommit{0};
  // The batch writer: FQueued holds the handed batches, the front one while it is written;
  // FSpare the written ones, whose buffers serve the next batches. The queue holds what the
  // engine posts while a commit is written (kMostRowsPastCommit rows, in batches of 64 rows or
  // more), so the engine does not wait for it; the buffers it keeps are about 2 MB.
  static constexpr size_t kMostQueued = 256;
  std::mutex FWriterLock;
  std::condition_variable FWriterChanged;
  std::deque<TRowBatch> FQueued;
  std::vector<TRowBatch> FSpare;
  std::atomic<size_t> FInFlight{0};
  size_t FCommitsQueued = 0, FRowsPastCommit = 0; // under FWriterLock
  bool FWriterStop = false;
  std::thread FBatchWriter;
  // A failed write of another thread, for the receiver's next write (under FWriterLock).
  std::exception_ptr FFlushFailure;
  std::atomic<bool> FHasFailure{false};
  std::atomic<bool> FCacheGrown{false};
  // Builds past the history's length, oldest last, deleted piece by piece by the batch writer while
  // nothing is handed; FTrimmedIDs those it has deleted, for the receiver's cache (under FWriterLock).
  // The trimming runs from a held row or a hand-over to the next wait for the batch writer: in
  // between the receiver leaves the connection to the batch writer.
  std::vector<std::string> FTrimIDs, FTrimmedIDs;
  std::atomic<bool> FTrimAllowed{false};
  std::atomic<bool> FTrimWaiting{false}; // FTrimIDs holds a build, for a look without the lock
  bool FTrimRunning = false;
  int FTrimPieceRows = 512;
  // Pages the trimming read in: they are not the build's, and tell nothing of the cache it needs.
  std::atomic<int> FTrimMisses{0};
  int64_t FNextLogID = 0; // 0: read from the table before the next held action
  std::unordered_map<int64_t, std::vector<int64_t>> FMessageGroupStacks;
  std::mutex FMessageGroupStackLock;
};

} // namespace Orvel
