#include "Core/Logging/Orvel.Core.Logging.ArchiveDB.h"

#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <utility>

#include "Core/Logging/Orvel.Core.Logging.Checkpointer.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Logging/Orvel.Core.Logging.TableGenerator.h"
#include "Core/Logging/Orvel.Core.Logging.UpgradeScripts.h"
#include "Core/Logging/Orvel.Core.Logging.Utils.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace {

std::atomic<uint32_t> gCommitInterval{2000};

// Asked at every write for a commit interval of seconds: the coarse clock (a few milliseconds
// fine) costs a fraction of the precise one.
uint64_t TickCount() {
  timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

std::string BareName(const std::string& fileName) {
  size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

bool FileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Read-only on Linux: nobody has the write permission.
bool FileIsReadOnly(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::string ToLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// ISO day of the week, Monday = 1 … Sunday = 7 (day 0, 1899-12-30, was a Saturday).
int IsoDayOfWeek(TDateTime dt) {
  int64_t d = static_cast<int64_t>(std::floor(dt));
  int64_t m = ((d + 5) % 7 + 7) % 7;
  return static_cast<int>(m) + 1;
}

// ISO 8601 week number: the week holding the year's first Thursday is week 1.
int IsoWeekOfYear(TDateTime dt) {
  int64_t d = static_cast<int64_t>(std::floor(dt));
  int64_t thursday = d - IsoDayOfWeek(dt) + 4;
  int y, m, dd;
  DecodeDate(static_cast<TDateTime>(thursday), y, m, dd);
  int64_t jan1 = static_cast<int64_t>(EncodeDate(y, 1, 1));
  return static_cast<int>((thursday - jan1) / 7 + 1);
}

// Held rows per multi-row INSERT. A batch goes out at an action's end once it has that many rows,
// so the row mostly goes with its end; an action that writes a long output sends it at four times.
constexpr size_t kRowsPerInsert = 64;
constexpr size_t kMostHeld = 4 * kRowsPerInsert;

// OR FAIL keeps the rows before a failing one, as one statement per row did, and spares SQLite the
// statement journal a multi-row INSERT that may abort needs (a copy of every page it touches).
const char kActionInsert[] = "INSERT OR FAIL INTO KWLog (LogID, BuildID, ActionID, OriginalActionID, Instance, ParentID, LogType, "
                             "Result, StartTime, EndTime, ItemName, ActionName, ActionType, Status, Hidden) VALUES ";
const char kActionValues[] = "(?, ?, ?, ?, ?, ?, 3, ?, ?, ?, ?, ?, ?, ?, ?)";
const char kMessageInsert[] = "INSERT OR FAIL INTO KWMessages (ParentID, Message, Tag) VALUES ";
const char kMessageValues[] = "(?, ?, ?)";

// The texts of one table's INSERTs of 1 to kRowsPerInsert rows, made once and found by address.
class TRowsSql {
public:
  TRowsSql(const char* insert, const char* values) {
    std::string sql = insert;
    for (size_t rows = 1; rows <= kRowsPerInsert; ++rows) {
      if (rows > 1) sql += ", ";
      sql += values;
      FByRows[rows] = sql;
    }
  }
  const std::string& For(size_t rows) const { return FByRows[rows]; }

private:
  std::array<std::string, kRowsPerInsert + 1> FByRows;
};

const TRowsSql& ActionRowsSql() {
  static const TRowsSql sql(kActionInsert, kActionValues);
  return sql;
}

const TRowsSql& MessageRowsSql() {
  static const TRowsSql sql(kMessageInsert, kMessageValues);
  return sql;
}

// Writes rows [done, count) in INSERTs of up to kRowsPerInsert rows; done follows what is written.
template <class R, class B>
void InsertRows(TSqliteDatabase& db, const TRowsSql& sql, const std::vector<R>& rows, size_t count, size_t& done,
                B&& bindRow) {
  while (done < count) {
    const size_t n = std::min(kRowsPerInsert, count - done);
    auto st = db.CachedFixed(sql.For(n));
    TSqliteDatabase::THold hold(db);
    int i = 0;
    for (size_t r = done; r < done + n; ++r) bindRow(st, i, rows[r]);
    st.Execute();
    done += n;
  }
}

} // namespace

void TKWLogArchiveDBImpl::SetCommitInterval(uint32_t ms) { gCommitInterval.store(ms); }
uint32_t TKWLogArchiveDBImpl::GetCommitInterval() { return gCommitInterval.load(); }

TKWLogArchiveDBImpl::TKWLogArchiveDBImpl(const std::string& AFileName, const TDBProgressCallback& progressCallback,
                                         bool AReadOnly)
    : FOpenedReadOnly(AReadOnly), FReadOnly(AReadOnly) {
  // The name as given: a name made from a project's is cleaned where it is made.
  FFileName = AFileName;
  if (!IsKWLogArchiveDB(FFileName)) throw Exception("Log files must have extension : .kwl8");
  FLockFileName = LogLockFileName(FFileName);
  TakeLock();
  try {
    OpenDatabase(progressCallback);
    if (!FOpenedReadOnly && FLockFd >= 0 && !FileIsReadOnly(FFileName)) {
      CloseOffDeadBuilds();
      StartWriteAheadLog();
    }
  } catch (...) {
    FCheckpointer.reset();
    FDb.reset();
    if (FLockFd >= 0) {
      ::unlink(FLockFileName.c_str());
      ::close(FLockFd);
      FLockFd = -1;
    }
    throw;
  }
}

TKWLogArchiveDBImpl::~TKWLogArchiveDBImpl() {
  FBuildItemCache.clear();
  try {
    // A history item may keep the connection: it must no longer call back into this object.
    if (FDb) FDb->SetBeforeRead(nullptr);
    if (FDb) FlushPending();
    if (FDb && FDb->InTransaction()) FDb->Exec("COMMIT");
  } catch (...) {
  }
  StopBatchWriter();
  FCheckpointer.reset();
  FDb.reset();
  if (FLockFd >= 0) {
    // Removed while still held, so a waiting opener that took the old file notices and retries.
    ::unlink(FLockFileName.c_str());
    ::close(FLockFd);
  }
}

void TKWLogArchiveDBImpl::TakeLock() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    int fd = ::open(FLockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      // A reader of a folder it may not write in goes without the lock.
      if (FOpenedReadOnly) return;
      throw Exception("Unable to open log file " + BareName(FFileName) + "\r\n" + std::strerror(errno));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) throw ELogDatabaseError("Log file is locked by another Kilnworth instance", SQLITE_BUSY);
      throw Exception("Unable to open log file " + BareName(FFileName) + "\r\n" + std::strerror(err));
    }
    // The holder before us may have removed the file between our open and our lock.
    struct stat byFd {}, byName {};
    if (::fstat(fd, &byFd) == 0 && ::stat(FLockFileName.c_str(), &byName) == 0 && byFd.st_ino == byName.st_ino &&
        byFd.st_dev == byName.st_dev) {
      FLockFd = fd;
      return;
    }
    ::close(fd);
  }
  throw ELogDatabaseError("Log file is locked by another Kilnworth instance", SQLITE_BUSY);
}

void TKWLogArchiveDBImpl::OpenDatabase(const TDBProgressCallback& progressCallback) {
  const std::string name = BareName(FFileName);
  const bool exists = FileExists(FFileName);
  const bool readOnly = FOpenedReadOnly && exists;
  int tables = 0;
  try {
    FDb = std::make_shared<TSqliteDatabase>(FFileName, readOnly, !exists);
    // Reading the schema is where SQLite finds a file that is not a database.
    {
      auto st = FDb->Prepare("SELECT count(*) FROM sqlite_master");
      if (st.Step()) tables = static_cast<int>(st.Int(0));
    }
    if (!readOnly) {
      // WAL keeps every committed transaction through a crash of the writing process.
      FDb->Exec("PRAGMA journal_mode = WAL");
      FDb->Exec("PRAGMA synchronous = NORMAL");
      FDb->Exec("PRAGMA cache_size = -" + std::to_string(kCacheKB));
      FDb->Exec("PRAGMA wal_autocheckpoint = " + std::to_string(TWalCheckpointer::kPages));
    }
  } catch (const ELogDatabaseError& e) {
    throw ELogDatabaseError("Unable to open log file " + name + "\r\n" + e.what(), e.Code());
  }
  if (tables == 0) {
    BuildDatabase(*FDb);
    if (!FileExists(FFileName)) throw Exception("Error creating log file!");
  }
  if (!FDb->TableExists(cLogTable)) throw ELogDatabaseError("Table does not exist", 0);
  int version = GetTableVersion();
  if (version < cLatestLogVersion) {
    if (progressCallback) progressCallback("Upgrading Log File...", 0, false);
    UpgradeDatabase(version, *FDb, progressCallback);
    if (progressCallback) progressCallback("Upgrading Log File...", 100, true);
  }
  if (!readOnly) {
    FDb->SetBeforeRead([this] {
      // A reader's query must not fail for the writer: a failed write is kept for the receiver,
      // whose next write reports it.
      FlushPending(true);
    });
    try {
      FCheckpointer = std::make_unique<TWalCheckpointer>(FFileName);
      FCheckpointer->Attach(FDb->Handle());
    } catch (const ELogDatabaseError&) {
      FCheckpointer.reset(); // the connection keeps checkpointing in its own commits
    }
    TakeCacheMisses(); // the open's own reads are no build's
  }
}

int TKWLogArchiveDBImpl::GetTableVersion() { return Orvel::GetTableVersion(*FDb); }

void TKWLogArchiveDBImpl::StartWriteAheadLog() {
  // The first frame written into a new (or emptied) write-ahead log syncs the log's header and,
  // for a file just made, its folder: 25-90 ms that a build's first spill or commit would spend
  // on the receiver's thread while the engine waits at the channel's gate. The header's user
  // version is written back as it is, so nothing else changes.
  int64_t version = 0;
  {
    auto st = FDb->Prepare("PRAGMA user_version");
    if (st.Step()) version = st.Int(0);
  }
  FDb->Exec("PRAGMA user_version = " + std::to_string(version));
}

// ---- transactions -------------------------------------------------------------------------------

void TKWLogArchiveDBImpl::Commit() {
  FlushPending();
  if (!FDb->InTransaction()) return;
  CommitNow();
  FWrittenSinceCommit.store(0, std::memory_order_relaxed);
}

void TKWLogArchiveDBImpl::CommitNow() {
  try {
    FDb->Exec("COMMIT");
  } catch (const ELogDatabaseError& e) {
    throw EKWLogErrorException(e.what(), e.Code(), e.Reason());
  }
  GrowCacheIfMissed();
}

int TKWLogArchiveDBImpl::TakeCacheMisses() {
  int missed = 0, most = 0;
  return sqlite3_db_status(FDb->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &missed, &most, 1) == SQLITE_OK ? missed : 0;
}

void TKWLogArchiveDBImpl::GrowCacheIfMissed() {
  if (FCacheGrown.load(std::memory_order_relaxed)) return;
  if (TakeCacheMisses() - FTrimMisses.exchange(0, std::memory_order_relaxed) < kMissesToGrow) return;
  FDb->Exec("PRAGMA cache_size = -" + std::to_string(kLargeCacheKB));
  FCacheGrown.store(true, std::memory_order_relaxed);
}

int TKWLogArchiveDBImpl::CacheKB() {
  auto st = FDb->Prepare("PRAGMA cache_size");
  return st.Step() ? static_cast<int>(-st.Int(0)) : 0;
}

void TKWLogArchiveDBImpl::CheckTransaction() {
  if (FReadOnly) return;
  RaiseKeptFailure();
  uint64_t now = TickCount();
  if (now - FLastTickCount < GetCommitInterval() &&
      FWrittenSinceCommit.load(std::memory_order_relaxed) < kRowsPerCommit)
    return;
  // The commit of the rows so far goes to the batch writer after them: the receiver goes on
  // holding the next transaction's rows meanwhile.
  std::lock_guard<std::mutex> g(FPendingLock);
  if (!InTransactionNow()) return;
  HandOver(true);
  FLastTickCount = now;
}

void TKWLogArchiveDBImpl::ForceCommit(uint64_t tickCount) {
  if (FReadOnly || !FDb->InTransaction()) return;
  Commit();
  FDb->Exec("BEGIN");
  FLastTickCount = tickCount ? tickCount : TickCount();
}

void TKWLogArchiveDBImpl::Receiver_CommitLog() { Commit(); }

void TKWLogArchiveDBImpl::WaitForCheckpoints() {
  if (FCheckpointer) FCheckpointer->WaitIdle();
}

// ---- held rows ----------------------------------------------------------------------------------

void TKWLogArchiveDBImpl::WriteRows(const TRowBatch& batch, const std::string& buildID, size_t& doneActions,
                                    size_t& doneMessages) {
  InsertRows(*FDb, ActionRowsSql(), batch.Actions, batch.HeldActions, doneActions,
             [&buildID](TSqliteStatement& st, int& i, const TPendingAction& a) {
               st.BindInPlaceAfter(i, a.LogID, buildID, a.ActionID, a.OriginalActionID, a.Instance, a.ParentID, a.Result,
                                   a.StartTime, a.Ended ? SqlValue(a.EndTime) : SqlValue(nullptr), a.ItemName,
                                   a.ActionName, a.ActionType, a.Status, a.Hidden);
             });
  InsertRows(*FDb, MessageRowsSql(), batch.Messages, batch.HeldMessages, doneMessages,
             [](TSqliteStatement& st, int& i, const TPendingMessage& m) {
               st.BindInPlaceAfter(i, m.ParentID, m.Message, m.Tag);
             });
}

void TKWLogArchiveDBImpl::RaiseKeptFailure() {
  if (!FHasFailure.load(std::memory_order_acquire)) return;
  // The batches handed before the report are dropped with the failed one, as the rest of a
  // failed flush is.
  WaitForBatchWriter();
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> g(FWriterLock);
    failure = std::exchange(FFlushFailure, nullptr);
    FHasFailure.store(false, std::memory_order_relaxed);
  }
  if (!failure) return;
  // The next LogID is the receiver's alone, so its next flush reads it again.
  FNextLogID = 0;
  std::rethrow_exception(failure);
}

void TKWLogArchiveDBImpl::FlushPending(bool fromReader) {
  std::lock_guard<std::mutex> g(FPendingLock);
  WaitForBatchWriter();
  // A failed write of another thread: the receiver reports it as its own.
  if (!fromReader) RaiseKeptFailure();
  if (FHeld.Rows() == 0) return;
  size_t doneActions = 0, doneMessages = 0;
  std::exception_ptr failure;
  try {
    WriteRows(FHeld, FCurrentBuildID, doneActions, doneMessages);
  } catch (...) {
    failure = std::current_exception();
  }
  FWrittenSinceCommit.fetch_add(doneActions + doneMessages, std::memory_order_relaxed);
  FHeld.HeldActions = FHeld.HeldMessages = 0;
  if (!failure) return;
  // As with one statement per row, the rows before the failing one stay written.
  if (fromReader) {
    std::lock_guard<std::mutex> w(FWriterLock);
    FFlushFailure = failure;
    FHasFailure.store(true, std::memory_order_release);
    return;
  }
  FNextLogID = 0;
  std::rethrow_exception(failure);
}

bool TKWLogArchiveDBImpl::InTransactionNow() const {
  // With no batch in flight the batch writer touches nothing, so the connection's state is settled.
  return FInFlight.load(std::memory_order_acquire) > 0 || FDb->InTransaction();
}

void TKWLogArchiveDBImpl::FlushIfDue(size_t held, bool atActionEnd) {
  if (!InTransactionNow()) {
    FlushPending();
    return;
  }
  if (held < (atActionEnd ? kRowsPerInsert : kMostHeld)) {
    LetTrimmingRun();
    return;
  }
  RaiseKeptFailure();
  std::lock_guard<std::mutex> g(FPendingLock);
  HandOver();
}

void TKWLogArchiveDBImpl::LetTrimmingRun() {
  // A held row means the receiver is done with the connection for now, as a hand-over does.
  if (FTrimAllowed.load(std::memory_order_relaxed) || !FTrimWaiting.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> p(FPendingLock);
  {
    std::lock_guard<std::mutex> g(FWriterLock);
    StartBatchWriter();
    FTrimAllowed.store(true, std::memory_order_relaxed);
  }
  FWriterChanged.notify_all();
}

void TKWLogArchiveDBImpl::StartBatchWriter() {
  if (!FBatchWriter.joinable()) FBatchWriter = std::thread([this] { RunBatchWriter(); });
}

// ---- batch writer -------------------------------------------------------------------------------
// SQLite's inserts (the five index updates of an action's row above all) and the commits that
// write their pages are most of what a build's log costs; on a thread of their own they run
// beside the receiver, which goes on holding the next rows. A commit goes after the rows held
// before it, so each transaction holds the rows it held before; everything else that touches the
// connection waits for the handed batches first (FlushPending), so the statements run in the
// order of one thread.

void TKWLogArchiveDBImpl::HandOver(bool commitAfter) {
  if (FHeld.Rows() == 0 && !commitAfter) return;
  if (commitAfter) FWrittenSinceCommit.store(0, std::memory_order_relaxed);
  else FWrittenSinceCommit.fetch_add(FHeld.Rows(), std::memory_order_relaxed);
  std::unique_lock<std::mutex> g(FWriterLock);
  StartBatchWriter();
  FWriterChanged.wait(g, [&] {
    return FQueued.size() < kMostQueued && (FCommitsQueued == 0 || FRowsPastCommit < kMostRowsPastCommit);
  });
  if (commitAfter) {
    ++FCommitsQueued;
    FRowsPastCommit = 0;
  } else {
    FRowsPastCommit += FHeld.Rows();
  }
  TRowBatch next;
  if (!FSpare.empty()) {
    next = std::move(FSpare.back());
    FSpare.pop_back();
  }
  FHeld.BuildID.assign(FCurrentBuildID);
  FHeld.CommitAfter = commitAfter;
  FQueued.push_back(std::exchange(FHeld, std::move(next)));
  FHeld.HeldActions = FHeld.HeldMessages = 0;
  FHeld.CommitAfter = false;
  FInFlight.fetch_add(1, std::memory_order_release);
  // The receiver streams rows now and leaves the connection to the batch writer.
  FTrimAllowed.store(true, std::memory_order_relaxed);
  g.unlock();
  FWriterChanged.notify_all();
}

void TKWLogArchiveDBImpl::WaitForBatchWriter() {
  // Hand-overs and these waits come under FPendingLock, so the trimming is not let go meanwhile.
  if (FInFlight.load(std::memory_order_acquire) == 0 && !FTrimAllowed.load(std::memory_order_relaxed)) return;
  std::unique_lock<std::mutex> g(FWriterLock);
  FTrimAllowed.store(false, std::memory_order_relaxed);
  FWriterChanged.wait(g, [&] { return FQueued.empty() && !FTrimRunning; });
}

void TKWLogArchiveDBImpl::WaitForTrimming() {
  std::unique_lock<std::mutex> g(FWriterLock);
  FWriterChanged.wait(g, [&] { return !FTrimRunning && (!TrimDue() || FWriterStop); });
}

namespace {
// The first rows of an old build in the order they were written, with their messages first, so
// that no message outlives its row; a piece is small, as the build's rows wait for it.
const char kTrimMessages[] = "DELETE FROM KWMessages WHERE ParentID IN "
                             "(SELECT LogID FROM KWLog WHERE BuildID = ? ORDER BY LogID LIMIT ?)";
const char kTrimRows[] = "DELETE FROM KWLog WHERE LogID IN (SELECT LogID FROM KWLog WHERE BuildID = ? ORDER BY LogID LIMIT ?)";
// A build whose rows are gone, in the history.
const char kMarkBuildDeleted[] = "UPDATE KWBuildHistory SET Deleted = 1, LogID = 0 WHERE BuildID = ?";
} // namespace

bool TKWLogArchiveDBImpl::TrimPiece(const std::string& buildID) {
  int before = 0, after = 0, most = 0;
  sqlite3_db_status(FDb->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &before, &most, 0);
  const int64_t rows = FTrimPieceRows;
  FDb->Run(kTrimMessages, buildID, rows);
  const bool gone = FDb->Run(kTrimRows, buildID, rows) < rows;
  if (gone) FDb->Run(kMarkBuildDeleted, buildID);
  sqlite3_db_status(FDb->Handle(), SQLITE_DBSTATUS_CACHE_MISS, &after, &most, 0);
  FTrimMisses.fetch_add(after - before, std::memory_order_relaxed);
  return gone;
}

void TKWLogArchiveDBImpl::RunBatchWriter() {
  pthread_setname_np(pthread_self(), "LogWriter");
  std::unique_lock<std::mutex> g(FWriterLock);
  for (;;) {
    FWriterChanged.wait(g, [&] { return FWriterStop || !FQueued.empty() || TrimDue(); });
    if (FQueued.empty()) {
      if (FWriterStop) break;
      // Nothing handed: a piece of an old build goes. A failure is kept as a failed write's is.
      const std::string buildID = FTrimIDs.back();
      FTrimRunning = true;
      FInFlight.fetch_add(1, std::memory_order_release);
      g.unlock();
      std::exception_ptr failure;
      bool gone = false;
      try {
        gone = TrimPiece(buildID);
      } catch (...) {
        failure = std::current_exception();
      }
      g.lock();
      FTrimRunning = false;
      if (failure && !FFlushFailure) {
        FFlushFailure = failure;
        FHasFailure.store(true, std::memory_order_release);
      }
      if (gone && !FTrimIDs.empty() && FTrimIDs.back() == buildID) {
        FTrimIDs.pop_back();
        FTrimmedIDs.push_back(buildID);
        FTrimWaiting.store(!FTrimIDs.empty(), std::memory_order_relaxed);
      }
      FInFlight.fetch_sub(1, std::memory_order_release);
      FWriterChanged.notify_all();
      continue;
    }
    TRowBatch& batch = FQueued.front();
    // After a failure nothing more is written: the receiver's next write reports it, and the
    // archive writes nothing else of the build.
    const bool skip = FFlushFailure != nullptr;
    g.unlock();
    std::exception_ptr failure;
    if (!skip) {
      size_t doneActions = 0, doneMessages = 0;
      try {
        WriteRows(batch, batch.BuildID, doneActions, doneMessages);
        if (batch.CommitAfter) {
          CommitNow();
          FDb->Exec("BEGIN");
        }
      } catch (...) {
        failure = std::current_exception();
      }
    }
    batch.HeldActions = batch.HeldMessages = 0;
    g.lock();
    if (failure && !FFlushFailure) {
      FFlushFailure = failure;
      FHasFailure.store(true, std::memory_order_release);
    }
    if (batch.CommitAfter) --FCommitsQueued;
    FSpare.push_back(std::move(batch));
    FQueued.pop_front();
    FInFlight.fetch_sub(1, std::memory_order_release);
    FWriterChanged.notify_all();
  }
}

void TKWLogArchiveDBImpl::StopBatchWriter() {
  {
    std::lock_guard<std::mutex> g(FWriterLock);
    FWriterStop = true;
  }
  FWriterChanged.notify_all();
  if (FBatchWriter.joinable()) FBatchWriter.join();
}

void TKWLogArchiveDBImpl::HoldMessage(int64_t parent, const std::string& text, TStatusTag tag) {
  size_t held;
  {
    std::lock_guard<std::mutex> g(FPendingLock);
    if (FHeld.HeldMessages == FHeld.Messages.size()) FHeld.Messages.emplace_back();
    TPendingMessage& m = FHeld.Messages[FHeld.HeldMessages++];
    m.ParentID = parent;
    m.Message.assign(text);
    m.Tag = int(tag);
    held = FHeld.Rows();
  }
  FlushIfDue(held);
}

TKWLogArchiveDBImpl::TPendingAction* TKWLogArchiveDBImpl::HeldAction(int64_t logID) {
  // The row asked for is nearly always the latest one.
  for (size_t i = FHeld.HeldActions; i-- > 0;)
    if (FHeld.Actions[i].LogID == logID) return &FHeld.Actions[i];
  return nullptr;
}

int64_t TKWLogArchiveDBImpl::NextLogID() {
  // What AUTOINCREMENT gives the next row; read only when no action row is held.
  if (FNextLogID <= 0) {
    FlushPending();
    auto st = FDb->Cached("SELECT max(IFNULL((SELECT seq FROM sqlite_sequence WHERE name = 'KWLog'), 0), "
                          "IFNULL((SELECT max(LogID) FROM KWLog), 0)) + 1");
    FNextLogID = st.Step() ? st.Int(0) : 1;
  }
  return FNextLogID++;
}

void TKWLogArchiveDBImpl::DropCachedBuild(const std::string& buildID) { FBuildItemCache.erase(ToLower(buildID)); }

void TKWLogArchiveDBImpl::ClearGroupStacks() {
  std::lock_guard<std::mutex> g(FMessageGroupStackLock);
  FMessageGroupStacks.clear();
}

// ---- row lookup ---------------------------------------------------------------------------------

int64_t TKWLogArchiveDBImpl::GetLogIDofAction(const std::string& ActionID, int32_t InstanceID) {
  int64_t hit = FLogIDCache.TestCache(ActionID, InstanceID);
  if (hit >= 0) return hit;
  if (InstanceID < 0) return -1;
  FlushPending();
  auto st = FDb->Cached("SELECT LogID FROM KWLog WHERE BuildID = ? AND ActionID = ? AND Instance = ? LIMIT 1");
  st.BindAll(FCurrentBuildID, ActionID, InstanceID);
  if (!st.Step()) return -1;
  int64_t logID = st.Int(0);
  FLogIDCache.Add(ActionID, InstanceID, logID);
  return logID;
}

int64_t TKWLogArchiveDBImpl::FindRow(const std::string& ActionID, int32_t InstanceID) {
  int64_t id = GetLogIDofAction(ActionID, InstanceID);
  if (id < 0) {
    CheckTransaction();
    id = GetLogIDofAction(ActionID, InstanceID);
  }
  return id;
}

// ---- build bracket ------------------------------------------------------------------------------

void TKWLogArchiveDBImpl::Receiver_StartBuild(const std::string& MessageText, TDateTime ADateTime, bool isRestart,
                                              const std::string& AServerProjectID, bool isAutoStart,
                                              const std::string& AStartedBy, int maxBuilds, bool resumed) {
  FReadOnly = FOpenedReadOnly || FileIsReadOnly(FFileName);
  if (FReadOnly) return;
  // A build whose end never came is closed off as it stands.
  Commit();
  FNextLogID = 0;
  std::string buildID;
  if (isRestart) {
    auto latest = GetLatestBuildHistoryItem();
    if (!latest) throw Exception("Unable to restart the build: the log holds no earlier build");
    buildID = latest->GetBuildID();
    FBuildItemCache.clear();
  } else {
    // Time-ordered, so a new build's rows go at the end of the indexes keyed on the build.
    buildID = GUIDToString(CreateOrderedGUID());
  }
  FServerProjectID = AServerProjectID;
  FLogIDCache.Clear();
  FCounts = {};
  ClearGroupStacks();
  FDb->Exec("BEGIN");
  try {
    int64_t logID = -1;
    if (isRestart) {
      auto st = FDb->Prepare("SELECT LogID FROM KWLog WHERE BuildID = ? AND LogType = 1");
      st.BindAll(buildID);
      int rows = 0;
      while (st.Step()) {
        ++rows;
        logID = st.Int(0);
      }
      if (rows != 1) throw Exception("Unable to find LogID of inserted record in StartBuild");
    } else {
      FDb->Run("INSERT INTO KWLog (BuildID, LogType, StartTime, ItemName, Result) VALUES (?, 1, ?, ?, 1)", buildID,
               ADateTime, MessageText);
      logID = FDb->LastInsertRowId();
      FDb->Run("INSERT INTO KWBuildHistory (BuildID, LogID, StartTime, BuildTitle, BuildAutoStarted, Deleted, StartedBy, "
               "Result) VALUES (?, ?, ?, ?, ?, 0, ?, 1)",
               buildID, logID, ADateTime, MessageText, isAutoStart, AStartedBy);
    }
    FCurrentBuildID = buildID;
    FCurrentBuildLogID = logID;
    FResumed = resumed;
    FLastTickCount = TickCount();
    if (maxBuilds > 0) {
      // Deleting an old build costs about what writing it did: done at the build's end it nearly
      // doubled the end of every build once the history was full. The batch writer deletes them
      // now, while it waits for the build's rows.
      std::vector<std::string> past = BuildsPast(maxBuilds); // the oldest last, taken first
      std::lock_guard<std::mutex> g(FWriterLock);
      FTrimIDs = std::move(past);
      FTrimWaiting.store(!FTrimIDs.empty(), std::memory_order_relaxed);
    }
  } catch (...) {
    FDb->Exec("ROLLBACK");
    throw;
  }
}

void TKWLogArchiveDBImpl::UpdateHistoryAtEnd(const std::string& buildID, const TActionCounts& counts,
                                             TDateTime endTime, bool result, bool stopped,
                                             const std::string* errorActionID, const std::string& lastError) {
  std::string sql = "UPDATE KWBuildHistory SET EndTime = ?, Result = ?, BuildStopped = ?, TotalActions = ?, "
                    "SuccessfulActions = ?, SkippedActions = ?, ErrorActions = ?, IgnoredActions = ?, LastError = ?, "
                    "ErrorActionID = ";
  sql += errorActionID ? "?" : "ErrorActionID";
  sql += " WHERE BuildID = ?";
  auto st = FDb->Cached(sql);
  st.BindAll(endTime, result, stopped, counts.Total, counts.Successful, counts.Skipped, counts.Errors, counts.Ignored,
             lastError);
  int next = 10;
  if (errorActionID) st.Bind(next++, SqlValue(*errorActionID));
  st.Bind(next, SqlValue(buildID));
  ORVEL_ASSERT(st.Execute() > 0, "Orvel.Core.Logging.ArchiveDB: the history row of the build is missing");
}

void TKWLogArchiveDBImpl::CloseOffAsTerminated(const std::string& buildID, const TActionCounts& counts) {
  FDb->Run("UPDATE KWLog SET EndTime = ?, Result = 0 WHERE BuildID = ? AND LogType = 1", 0.0, buildID);
  const std::string none;
  UpdateHistoryAtEnd(buildID, counts, kBuildEndUnknown, false, true, &none, "BUILD TERMINATED");
  DropCachedBuild(buildID);
}

// Opening for writing holds the lock file, so no other process writes this archive, and this
// connection has started no build yet: a build that recorded no end belongs to a process that
// died (killed, or the machine went down) and will never end it.
void TKWLogArchiveDBImpl::CloseOffDeadBuilds() {
  std::vector<std::string> dead;
  {
    auto st = FDb->Prepare("SELECT BuildID FROM KWBuildHistory WHERE EndTime IS NULL");
    while (st.Step()) dead.push_back(st.Text(0));
  }
  if (dead.empty()) return;
  FDb->Exec("BEGIN IMMEDIATE");
  try {
    for (const auto& buildID : dead) {
      // The counts the receiver would have kept: actions that reached an end with a final status.
      auto st = FDb->Prepare(
          "SELECT count(*), IFNULL(SUM(Status = 5), 0), IFNULL(SUM(Status IN (4, 9)), 0), IFNULL(SUM(Status = 6), 0), "
          "IFNULL(SUM(Status = 7), 0) FROM KWLog WHERE BuildID = ? AND LogType = 3 AND EndTime IS NOT NULL "
          "AND Status IN (4, 5, 6, 7, 9)");
      st.BindAll(buildID);
      TActionCounts counts;
      if (st.Step())
        counts = {static_cast<int32_t>(st.Int(0)), static_cast<int32_t>(st.Int(1)), static_cast<int32_t>(st.Int(2)),
                  static_cast<int32_t>(st.Int(3)), static_cast<int32_t>(st.Int(4))};
      CloseOffAsTerminated(buildID, counts);
    }
    FDb->Exec("COMMIT");
  } catch (...) {
    if (FDb->InTransaction()) FDb->Exec("ROLLBACK");
    throw;
  }
}

void TKWLogArchiveDBImpl::Receiver_EndBuild(bool ABuildResult, TDateTime ADateTime, int maxBuilds, bool AIsStopped,
                                            const std::string& AActionIDInError, int32_t AActionIDInErrorInst) {
  // A build end without its start (an empty start list) has nothing to close.
  if (FReadOnly || FCurrentBuildID.empty()) return;
  FlushPending();
  // By its row: the BuildID index would visit every row of the build to find the one of type 1.
  FDb->Run("UPDATE KWLog SET EndTime = ?, Result = ? WHERE LogID = ? AND LogType = 1", ADateTime, ABuildResult,
           FCurrentBuildLogID);
  std::string lastError = GetLastActionErrorText(AActionIDInError, AActionIDInErrorInst);
  UpdateHistoryAtEnd(FCurrentBuildID, FCounts, ADateTime, ABuildResult, AIsStopped,
                     AActionIDInError.empty() ? nullptr : &AActionIDInError, lastError);
  DropCachedBuild(FCurrentBuildID);
  Commit();
  ClearGroupStacks();
  FCurrentBuildID.clear();
  FCurrentBuildLogID = -1;
  CheckMaximumBuilds(maxBuilds);
  // The build's log is copied into the file now, on the checkpointer's thread, while the host
  // finishes its run: the close then finds nothing left to copy and sync.
  if (FCheckpointer) FCheckpointer->Request();
}

void TKWLogArchiveDBImpl::Receiver_TerminateBuildNOW() {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  FlushPending();
  FLogIDCache.Clear();
  CloseOffAsTerminated(FCurrentBuildID, FCounts);
  FCurrentBuildID.clear();
  FCurrentBuildLogID = -1;
  Commit();
  ClearGroupStacks();
}

void TKWLogArchiveDBImpl::Receiver_SetLogTitle(const std::string& MessageText) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  const std::string title = SafeSQLString(MessageText);
  FlushPending();
  FDb->Run("UPDATE KWLog SET ItemName = ? WHERE LogID = ? AND LogType = 1", title, FCurrentBuildLogID);
  FDb->Run("UPDATE KWBuildHistory SET BuildTitle = ? WHERE BuildID = ?", title, FCurrentBuildID);
  DropCachedBuild(FCurrentBuildID);
}

// ---- action lists and actions -------------------------------------------------------------------

void TKWLogArchiveDBImpl::Receiver_StartActionList(const std::string& ActionListID, const std::string& ParentActionID,
                                                   const std::string& MessageText, int32_t AInstance,
                                                   int32_t AParentInstance, TDateTime ADateTime) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  int64_t parent = -1;
  if (!ParentActionID.empty()) parent = GetLogIDofAction(ParentActionID, AParentInstance);
  if (parent < 0) parent = FCurrentBuildLogID;
  FlushPending();
  FDb->Run("INSERT INTO KWLog (BuildID, ActionID, ParentID, LogType, StartTime, ItemName, Instance, Result) "
           "VALUES (?, ?, ?, 2, ?, ?, ?, 1)",
           FCurrentBuildID, ActionListID, parent, ADateTime, MessageText, AInstance);
  FNextLogID = 0;
  CheckTransaction();
}

void TKWLogArchiveDBImpl::Receiver_EndActionList(const std::string& ActionListID, int32_t AActionListInstance,
                                                 TDateTime ADateTime, bool AResult) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  int64_t row = GetLogIDofAction(ActionListID, AActionListInstance);
  FlushPending();
  FDb->Run("UPDATE KWLog SET EndTime = ?, Result = ? WHERE LogID = ? AND LogType = 2", ADateTime, AResult, row);
}

void TKWLogArchiveDBImpl::Receiver_StartAction(const std::string& AActionID, const std::string& AOriginalActionID,
                                               const std::string& AParentActionID, const std::string& AActionListID,
                                               const std::string& AActionName, const std::string& AActionType,
                                               const std::string& AMessageText, int32_t AInstance,
                                               int32_t AParentInstance, int32_t AActionListInstance,
                                               TKWActionStatus AActionStatus, TDateTime ADateTime, bool AHidden) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  auto findParent = [&]() -> int64_t {
    if (!AParentActionID.empty()) {
      int64_t p = GetLogIDofAction(AParentActionID, AParentInstance);
      if (p >= 0) return p;
    }
    if (!AActionListID.empty()) return GetLogIDofAction(AActionListID, AActionListInstance);
    return -1;
  };
  int64_t parent;
  if (AParentActionID.empty()) {
    ORVEL_ASSERT(!AActionListID.empty(), "Orvel.Core.Logging.ArchiveDB: an action needs a parent or an action list");
    parent = FindRow(AActionListID, AActionListInstance);
    if (parent < 0) parent = FCurrentBuildLogID;
  } else {
    parent = findParent();
    if (parent < 0) {
      CheckTransaction();
      parent = ParentOrBuild(findParent());
    }
    if (parent < 0)
      throw Exception("Unable to find parent id of action. ActionID: " + AActionID + " ActionListID: " + AActionListID +
                      " ParentActionID: " + AParentActionID + " ActionName: " + AActionName +
                      " ActionType: " + AActionType + " ActionStatus: " + std::to_string(int(AActionStatus)) +
                      " Instance: " + std::to_string(AInstance) + " Parent Instance: " + std::to_string(AParentInstance) +
                      " ActionList Instance: " + std::to_string(AActionListInstance) + " Message: " + AMessageText +
                      " DateTime: " + DateTimeToStr(ADateTime) +
                      " PLEASE REPORT THIS ERROR WITH AS MUCH INFORMATION AS POSSIBLE");
  }
  const int64_t logID = NextLogID();
  size_t held;
  {
    std::lock_guard<std::mutex> g(FPendingLock);
    if (FHeld.HeldActions == FHeld.Actions.size()) FHeld.Actions.emplace_back();
    TPendingAction& a = FHeld.Actions[FHeld.HeldActions++];
    a.LogID = logID;
    a.ParentID = parent;
    a.ActionID.assign(AActionID);
    a.OriginalActionID.assign(AOriginalActionID);
    a.ItemName.assign(AMessageText);
    a.ActionName.assign(AActionName);
    a.ActionType.assign(AActionType);
    a.Instance = AInstance;
    a.StartTime = ADateTime;
    a.Status = int(AActionStatus);
    a.Hidden = AHidden;
    a.Ended = false;
    a.Result = true;
    held = FHeld.Rows();
  }
  FlushIfDue(held);
  CheckTransaction();
  if (logID != 0) FLogIDCache.Add(AActionID, AInstance, logID);
}

void TKWLogArchiveDBImpl::Receiver_EndAction(const std::string& AActionID, const std::string& AActionListID,
                                             int32_t AInstance, int32_t AActionListInstance, bool AActionResult,
                                             TKWActionStatus AActionStatus, TDateTime ADateTime, bool bIsGroup) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  if (!bIsGroup) {
    ++FCounts.Total;
    switch (AActionStatus) {
    case bsSkipped:
    case bsCompletedSkipped: ++FCounts.Skipped; break;
    case bsCompleted: ++FCounts.Successful; break;
    case bsError: ++FCounts.Errors; break;
    case bsErrorIgnored: ++FCounts.Ignored; break;
    default: break;
    }
  }
  int64_t row = GetLogIDofAction(AActionID, AInstance);
  bool isHeld = false;
  size_t held;
  {
    std::lock_guard<std::mutex> g(FPendingLock);
    held = FHeld.Rows();
    if (TPendingAction* a = HeldAction(row)) {
      isHeld = true;
      a->Ended = true;
      a->EndTime = ADateTime;
      if (!bIsGroup) {
        a->Result = AActionResult;
        a->Status = int(AActionStatus);
      }
    }
  }
  if (!isHeld) {
    // Its row may be in a batch the batch writer has yet to write.
    FlushPending();
    if (bIsGroup)
      FDb->Run("UPDATE KWLog SET EndTime = ? WHERE LogID = ? AND LogType = 3", ADateTime, row);
    else
      FDb->Run("UPDATE KWLog SET EndTime = ?, Result = ?, Status = ? WHERE LogID = ? AND LogType = 3", ADateTime,
               AActionResult, int(AActionStatus), row);
  }
  if (!AActionResult && !bIsGroup) {
    int64_t list = GetLogIDofAction(AActionListID, AActionListInstance);
    FlushPending();
    FDb->Run("UPDATE KWLog SET Result = 0 WHERE LogID = ? AND LogType = 2", list);
  }
  FlushIfDue(held, true);
  CheckTransaction();
  std::lock_guard<std::mutex> g(FMessageGroupStackLock);
  FMessageGroupStacks.erase(row);
}

void TKWLogArchiveDBImpl::Receiver_ActionChildrenDone(const std::string& AActionListID, int32_t AActionListInstance,
                                                      const std::string& AActionID, int32_t AInstance,
                                                      bool AHasChildErrors) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  if (AHasChildErrors) {
    FlushPending();
    FDb->Run("UPDATE KWLog SET HasChildErrors = 1 WHERE LogID = ?", GetLogIDofAction(AActionID, AInstance));
    FDb->Run("UPDATE KWLog SET HasChildErrors = 1 WHERE LogID = ?", GetLogIDofAction(AActionListID, AActionListInstance));
  }
  CheckTransaction();
}

// ---- messages -----------------------------------------------------------------------------------

void TKWLogArchiveDBImpl::Receiver_LogMessage(const std::string& AActionID, int32_t AInstance,
                                              const std::string& AMessageText, TStatusTag ATag, TDateTime ADateTime) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  int64_t parent = ParentOrBuild(FindRow(AActionID, AInstance));
  if (parent < 0)
    throw Exception("Unable to find parent id of action. ActionID: " + AActionID + " Instance: " + std::to_string(AInstance) +
                    " Message: " + AMessageText + " DateTime: " + DateTimeToStr(ADateTime) +
                    " PLEASE REPORT THIS ERROR WITH AS MUCH INFORMATION AS POSSIBLE");
  HoldMessage(parent, AMessageText, ATag);
  CheckTransaction();
}

void TKWLogArchiveDBImpl::Receiver_LogTargetMessage(const std::string& AParentActionID, int32_t AParentInstance,
                                                    TStatusTag ATag, const std::string& AMessageText) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  int64_t parent = -1;
  if (!AParentActionID.empty()) parent = GetLogIDofAction(AParentActionID, AParentInstance);
  if (parent < 0) parent = FCurrentBuildLogID;
  HoldMessage(parent, AMessageText, ATag);
}

void TKWLogArchiveDBImpl::Receiver_StartMessageGroup(const std::string& AActionID, int32_t AInstance,
                                                     const std::string& AGroupName, TMessageGroupType AGroupType,
                                                     TStatusTag ATag) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  int64_t parent = ParentOrBuild(FindRow(AActionID, AInstance));
  if (parent < 0)
    throw Exception("Unable to find parent id of action. ActionID: " + AActionID + " Instance: " + std::to_string(AInstance) +
                    " Group: " + AGroupName + " PLEASE REPORT THIS ERROR WITH AS MUCH INFORMATION AS POSSIBLE");
  // Its ID is needed now, and it comes after the held messages.
  FlushPending();
  FDb->Run("INSERT INTO KWMessages (ParentID, Message, Tag) VALUES (?, ?, ?)", parent,
           "@STARTGROUP@" + std::to_string(int(AGroupType)) + "@" + AGroupName, int(ATag));
  int64_t messageID = FDb->LastInsertRowId();
  CheckTransaction();
  std::lock_guard<std::mutex> g(FMessageGroupStackLock);
  FMessageGroupStacks[parent].push_back(messageID);
}

void TKWLogArchiveDBImpl::Receiver_EndMessageGroup(const std::string& AActionID, int32_t AInstance, TStatusTag ATag) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  int64_t parent = ParentOrBuild(FindRow(AActionID, AInstance));
  if (parent < 0)
    throw Exception("Unable to find parent id of action. ActionID: " + AActionID + " Instance: " + std::to_string(AInstance) +
                    " PLEASE REPORT THIS ERROR WITH AS MUCH INFORMATION AS POSSIBLE");
  FlushPending();
  FDb->Run("INSERT INTO KWMessages (ParentID, Message, Tag) VALUES (?, ?, ?)", parent, std::string("@ENDGROUP"), int(ATag));
  int64_t startID = -1;
  {
    std::lock_guard<std::mutex> g(FMessageGroupStackLock);
    auto it = FMessageGroupStacks.find(parent);
    if (it != FMessageGroupStacks.end() && !it->second.empty()) {
      startID = it->second.back();
      it->second.pop_back();
    }
  }
  if (startID >= 0) FDb->Run("UPDATE KWMessages SET Tag = ? WHERE MessageID = ?", int(ATag), startID);
  CheckTransaction();
}

void TKWLogArchiveDBImpl::Receiver_SetActionLogTitle(const std::string& AActionID, int32_t AInstance,
                                                     const std::string& AMessage) {
  if (FReadOnly || FCurrentBuildID.empty()) return;
  const std::string title = SafeSQLString(AMessage);
  FlushPending();
  if (AInstance >= 0)
    FDb->Run("UPDATE KWLog SET ItemName = ? WHERE BuildID = ? AND ActionID = ? AND LogType = 3 AND Instance = ?", title,
             FCurrentBuildID, AActionID, AInstance);
  else
    FDb->Run("UPDATE KWLog SET ItemName = ? WHERE BuildID = ? AND ActionID = ? AND LogType = 3", title, FCurrentBuildID,
             AActionID);
}

std::string TKWLogArchiveDBImpl::GetLastActionErrorText(const std::string& ActionID, int32_t Instance) {
  if (ActionID.empty()) return {};
  int64_t row = GetLogIDofAction(ActionID, Instance);
  if (row <= 0) return {};
  std::vector<std::string> lines;
  {
    auto st = FDb->Prepare("SELECT Message FROM KWMessages WHERE ParentID = ? ORDER BY MessageID DESC LIMIT 20");
    st.BindAll(row);
    while (st.Step()) lines.push_back(st.Text(0));
  }
  std::string text;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!text.empty()) text += "\r\n";
    text += *it;
  }
  auto st = FDb->Prepare("SELECT ItemName, ActionName FROM KWLog WHERE LogID = ?");
  st.BindAll(row);
  if (st.Step()) text = "Action \"" + st.Text(0) + "\" [" + st.Text(1) + "] failed.\r\n" + text;
  return text;
}

// ---- queries ------------------------------------------------------------------------------------

int TKWLogArchiveDBImpl::GetBuildCount() {
  auto st = FDb->Prepare("SELECT count(*) FROM KWLog WHERE LogType = 1");
  return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

void TKWLogArchiveDBImpl::GetBuildIDs(bool alsoGetDeletedBuilds, TStringList& list, bool addToCache, bool byDateDesc) {
  list.Clear();
  std::string sql = std::string("SELECT ") + BuildHistoryColumns() + " FROM KWBuildHistory";
  if (!alsoGetDeletedBuilds) sql += " WHERE IFNULL(Deleted, 0) = 0";
  sql += byDateDesc ? " ORDER BY StartTime DESC, rowid DESC" : " ORDER BY StartTime ASC, rowid ASC";
  auto st = FDb->Prepare(sql);
  while (st.Step()) {
    auto row = ReadBuildHistoryRow(st);
    list.Add(row.BuildID);
    if (addToCache) {
      auto key = ToLower(row.BuildID);
      if (!FBuildItemCache.count(key)) FBuildItemCache[key] = std::make_shared<TKWBuildHistoryItem>(FDb, row);
    }
  }
}

std::shared_ptr<IKWBuildHistoryItemPrivate> TKWLogArchiveDBImpl::GetBuildLogByBuildID(const std::string& BuildID) {
  auto key = ToLower(BuildID);
  auto it = FBuildItemCache.find(key);
  if (it != FBuildItemCache.end()) return it->second;
  auto item = std::make_shared<TKWBuildHistoryItem>(FDb, BuildID);
  FBuildItemCache[key] = item;
  return item;
}

std::shared_ptr<IKWBuildHistoryItemPrivate> TKWLogArchiveDBImpl::GetLatestBuildHistoryItem() {
  std::string id;
  {
    auto st = FDb->Prepare("SELECT BuildID FROM KWBuildHistory WHERE IFNULL(Deleted, 0) = 0 ORDER BY LogID DESC LIMIT 1");
    if (!st.Step()) return nullptr;
    id = st.Text(0);
  }
  return GetBuildLogByBuildID(id);
}

namespace {
// The date bounds of the statistics: a bound counts when it is above 1.0; the to-day counts whole.
std::string DateFilter(TDateTime from, TDateTime to, std::vector<TSqlValue>& args) {
  std::string sql;
  if (from > 1.0) {
    sql += " AND StartTime > ?";
    args.emplace_back(from);
  }
  if (to > 1.0) {
    sql += " AND StartTime < ?";
    args.emplace_back(to + 1.0);
  }
  return sql;
}
} // namespace

void TKWLogArchiveDBImpl::GetBuildSuccessRatio(int& GoodBuilds, int& BadBuilds, TDateTime AFromDate, TDateTime AToDate) {
  for (int good = 1; good >= 0; --good) {
    std::vector<TSqlValue> args;
    std::string sql = "SELECT Count(*) FROM KWBuildHistory WHERE EndTime IS NOT NULL AND Result IS NOT NULL AND Result = " +
                      std::string(good ? "1" : "0") + DateFilter(AFromDate, AToDate, args);
    auto st = FDb->Prepare(sql);
    for (size_t i = 0; i < args.size(); ++i) st.Bind(static_cast<int>(i) + 1, args[i]);
    if (st.Step()) (good ? GoodBuilds : BadBuilds) = static_cast<int>(st.Int(0));
  }
}

std::unique_ptr<TStatsList> TKWLogArchiveDBImpl::GetBuildHistoryStats(TBuildStatsType AStatsType, bool AShowSuccess,
                                                                      bool AShowFail, TDateTime AFromDate,
                                                                      TDateTime AToDate) {
  std::vector<TSqlValue> args;
  std::string sql = "SELECT StartTime, Result FROM KWBuildHistory WHERE EndTime IS NOT NULL AND Result IS NOT NULL";
  if (AShowSuccess && !AShowFail) sql += " AND Result = 1";
  else if (AShowFail && !AShowSuccess) sql += " AND Result = 0";
  sql += DateFilter(AFromDate, AToDate, args);
  sql += " ORDER BY rowid";
  auto list = std::make_unique<TStatsList>();
  switch (AStatsType) {
  case bsTimeOfDay:
    for (int h = 0; h < 24; ++h) list->AddStatsObject(std::make_unique<TStatsObj>(std::to_string(h) + ":00", 0, 0));
    break;
  case bsDayOfWeek:
    for (const char* d : kDayNames) list->AddStatsObject(std::make_unique<TStatsObj>(d, 0, 0));
    break;
  case bsByWeek:
    for (int w = 1; w <= 53; ++w) list->AddStatsObject(std::make_unique<TStatsObj>(std::to_string(w), 0, 0));
    break;
  case bsByMonth:
    for (const char* m : kMonthNames) list->AddStatsObject(std::make_unique<TStatsObj>(m, 0, 0));
    break;
  case bsByDay: break;
  }
  auto st = FDb->Prepare(sql);
  for (size_t i = 0; i < args.size(); ++i) st.Bind(static_cast<int>(i) + 1, args[i]);
  while (st.Step()) {
    TDateTime start = st.Double(0);
    bool ok = st.Bool(1);
    int index = -1;
    int y, m, d, h, n, s, ms;
    DecodeDateTime(start, y, m, d, h, n, s, ms);
    switch (AStatsType) {
    case bsTimeOfDay: index = h; break;
    case bsDayOfWeek: index = IsoDayOfWeek(start) - 1; break;
    case bsByWeek: index = IsoWeekOfYear(start) - 1; break;
    case bsByMonth: index = m - 1; break;
    case bsByDay: {
      std::string label = DateToStr(start);
      index = list->IndexOf(label);
      if (index < 0) {
        list->AddStatsObject(std::make_unique<TStatsObj>(label, 0, 0));
        index = list->Count() - 1;
      }
      break;
    }
    }
    if (index < 0 || index >= list->Count()) continue;
    auto* bucket = list->GetStatObject(index);
    (ok ? bucket->Success : bucket->Fail) += 1;
  }
  return list;
}

int TKWLogArchiveDBImpl::GetActionCountOfLastGoodBuild() {
  auto st = FDb->Prepare("SELECT TotalActions FROM KWBuildHistory WHERE Result = 1 AND IFNULL(BuildStopped, 0) = 0 "
                         "ORDER BY LogID DESC LIMIT 1");
  return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

// ---- maintenance --------------------------------------------------------------------------------

void TKWLogArchiveDBImpl::DeleteBuildLog(const std::string& BuildID) {
  if (FReadOnly) return;
  FlushPending();
  FDb->Exec("SAVEPOINT DeleteBuildLog");
  try {
    // Messages go by the build's own rows, never by a range of IDs that other builds share.
    FDb->Run("DELETE FROM KWMessages WHERE ParentID IN (SELECT LogID FROM KWLog WHERE BuildID = ?)", BuildID);
    FDb->Run("DELETE FROM KWLog WHERE BuildID = ?", BuildID);
    FDb->Run(kMarkBuildDeleted, BuildID);
    FDb->Exec("RELEASE DeleteBuildLog");
  } catch (...) {
    FDb->Exec("ROLLBACK TO DeleteBuildLog");
    FDb->Exec("RELEASE DeleteBuildLog");
    throw;
  }
  DropCachedBuild(BuildID);
}

void TKWLogArchiveDBImpl::DeleteAllData() {
  if (FReadOnly) return;
  FlushPending();
  FDb->Exec("SAVEPOINT DeleteAllData");
  try {
    FDb->Exec("DELETE FROM KWLog");
    FDb->Exec("DELETE FROM KWMessages");
    FDb->Exec("UPDATE KWBuildHistory SET Deleted = 1, LogID = 0");
    FDb->Exec("RELEASE DeleteAllData");
  } catch (...) {
    FDb->Exec("ROLLBACK TO DeleteAllData");
    FDb->Exec("RELEASE DeleteAllData");
    throw;
  }
  FBuildItemCache.clear();
}

std::vector<std::string> TKWLogArchiveDBImpl::BuildsPast(int maximum) {
  TStringList ids;
  GetBuildIDs(false, ids, false, true);
  std::vector<std::string> past;
  for (int i = maximum; i < ids.Count(); ++i) past.push_back(ids[i]);
  return past;
}

void TKWLogArchiveDBImpl::CheckMaximumBuilds(int maximum) {
  if (FReadOnly) return;
  if (maximum < 1) maximum = 1;
  // What the batch writer has not yet deleted of the builds the start found is deleted here.
  FlushPending();
  std::vector<std::string> trimmed;
  {
    std::lock_guard<std::mutex> g(FWriterLock);
    FTrimIDs.clear();
    FTrimWaiting.store(false, std::memory_order_relaxed);
    trimmed.swap(FTrimmedIDs);
  }
  for (const auto& id : trimmed) DropCachedBuild(id);
  // Each deletion is a transaction of its own (its savepoint the outermost): a savepoint inside a
  // transaction keeps a copy of every page it changes for its rollback, which for a large build
  // outgrows memory into a temporary file. A failed deletion is rolled back, the earlier ones stay.
  const std::vector<std::string> past = BuildsPast(maximum);
  for (const auto& id : past) DeleteBuildLog(id);
  // The pages the deletions read are no build's either.
  if (!past.empty()) TakeCacheMisses();
  FTrimMisses.store(0, std::memory_order_relaxed);
}

void TKWLogArchiveDBImpl::PackLogfile(const TDBProgressCallback& progressCallback) {
  if (progressCallback) progressCallback("Packing Log File...", 0, false);
  if (!FReadOnly) {
    // VACUUM cannot run inside a transaction: a running build's rows are committed first.
    bool building = InTransactionNow();
    Commit();
    FDb->Exec("VACUUM");
    if (building) {
      FDb->Exec("BEGIN");
      FLastTickCount = TickCount();
    }
  }
  FBuildItemCache.clear();
  FLogIDCache.Clear();
  if (progressCallback) progressCallback("", 100, true);
}

} // namespace Orvel
