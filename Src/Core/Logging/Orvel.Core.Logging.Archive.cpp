/*
 * Guards one build log database with a recursive lock and passes queries and build events on to
 * it. Queries run through Reader, which leaves failures to the caller; events run through Writer,
 * where a failed write sets a latch that drops later events until the next open or build start.
 * When either meets a corrupt database, SetAside renames the file, opens a fresh one under the old
 * name and restarts a running build in it. Receiver_StartBuild and Receiver_EndBuild bracket a
 * build: SaveAs refuses to run in between, and WaitForBuildFinish waits for the end.
 */
#include "Core/Logging/Orvel.Core.Logging.Archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Core/Logging/Orvel.Core.Logging.ArchiveDB.h"
#include "Core/Logging/Orvel.Core.Logging.Utils.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

namespace {

// Guards only the address. SetAside takes it while holding FLock, so code that holds this lock
// must not reach for FLock.
std::mutex gSupportLock;
std::string gSupportAddress = "support@kilnworth.com";

bool PathExists(const std::string& name) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link still counts as a taken name. Any
  // failure of the call reads as "not there".
  return ::lstat(name.c_str(), &st) == 0;
}

std::string BareName(const std::string& fileName) {
  size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

// "build.kwl8" -> "build.<n>.kwl8"
std::string NumberedName(const std::string& fileName, int n) {
  size_t slash = fileName.find_last_of('/');
  size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory, not to an extension: "/logs.d/build" with
  // 1 becomes "/logs.d/build.1".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fileName + "." + std::to_string(n);
  return fileName.substr(0, dot) + "." + std::to_string(n) + fileName.substr(dot);
}

} // namespace

TKWLogArchive::TKWLogArchive() = default;

TKWLogArchive::~TKWLogArchive() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  FreeDatabase();
}

void TKWLogArchive::SetSupportAddress(const std::string& address) {
  std::lock_guard<std::mutex> g(gSupportLock);
  gSupportAddress = address;
}
std::string TKWLogArchive::GetSupportAddress() {
  std::lock_guard<std::mutex> g(gSupportLock);
  return gSupportAddress;
}

void TKWLogArchive::FreeDatabase() {
  try {
    FLogArchiveDBImpl.reset();
  } catch (...) {
    FLogArchiveDBImpl.release();
  }
  // Lets WaitForBuildFinish see without FLock that the archive is closed, which ends its wait.
  FIsOpen.store(false);
}

std::string TKWLogArchive::GetErrorMessage() const {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return FErrorMessage;
}

std::string TKWLogArchive::GetFileName() const {
  std::lock_guard<std::recursive_mutex> g(FLock);
  // With no database open this is the name of the last open attempt, which SetAside relies on when
  // the opening itself found the damage.
  return FLogArchiveDBImpl ? FLogArchiveDBImpl->GetFileName() : FFileName;
}

namespace {

// What went wrong, for the line of a failed write.
std::string ReasonOf(const std::exception_ptr& failure) {
  // Rethrown so that the handlers can pick by type. ELogDatabaseError is a std::exception, so its
  // handler has to come first.
  try {
    std::rethrow_exception(failure);
  } catch (const ELogDatabaseError& e) {
    return e.Reason();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

} // namespace

// Runs `f` on the database under FLock and returns its result, or `fallback` without calling `f`
// when no database is open. After corruption the query is not repeated on the fresh file: the
// caller gets the original exception once the damaged file has been set aside.
template <class R, class F>
R TKWLogArchive::Reader(R fallback, F&& f) {
  std::exception_ptr failure;
  std::string report;
  {
    std::lock_guard<std::recursive_mutex> g(FLock);
    if (!FLogArchiveDBImpl) return fallback;
    // A failed read is its caller's (an export whose query failed, a build not found): the
    // running build goes on being written.
    try {
      return f(*FLogArchiveDBImpl);
    } catch (const ELogDatabaseError& e) {
      if (!e.IsCorrupt()) throw;
      // Keeps the exception alive past its handler, so that it can be rethrown after the lock is
      // released.
      failure = std::current_exception();
      report = SetAside(e, true);
    }
  }
  // Sent after this scope has given up its lock. A caller that already held FLock, as
  // GetBuildHistoryIDs does, still holds it here because the mutex is recursive.
  ReportGlobalError(report);
  std::rethrow_exception(failure);
}

// Runs `f` on the database under FLock. With no database, or once writes are stopped, the event is
// dropped and the call returns normally, so a failed log raises one exception instead of one for
// each later event.
template <class F>
void TKWLogArchive::Writer(F&& f, bool startsBuild) {
  std::exception_ptr failure;
  std::string report;
  {
    std::lock_guard<std::recursive_mutex> g(FLock);
    if (!FLogArchiveDBImpl || FWritesStopped.load()) return;
    try {
      f(*FLogArchiveDBImpl);
      return;
    } catch (const ELogDatabaseError& e) {
      if (!e.IsCorrupt()) {
        NoteWriteFailure(e.Reason());
        throw;
      }
      // SetAside normally restarts the running build in the fresh file. When `f` is itself the
      // build start that must not happen, because `f` runs again below and the build would be
      // started twice.
      report = SetAside(e, !startsBuild);
    } catch (...) {
      NoteWriteFailure(ReasonOf(std::current_exception()));
      throw;
    }
    // The write goes into the fresh archive.
    if (FLogArchiveDBImpl && !FWritesStopped.load()) {
      // This second attempt is not recovered from, even if it reports corruption again: it stops
      // the writes and is rethrown after the report, so files cannot be set aside in a loop.
      try {
        f(*FLogArchiveDBImpl);
      } catch (...) {
        failure = std::current_exception();
        NoteWriteFailure(ReasonOf(failure));
      }
    }
  }
  ReportGlobalError(report);
  if (failure) std::rethrow_exception(failure);
}

// Needs FLock, which guards the plain string FWriteFailure. Only the first reason is kept: at
// count 0 the text is stored and the count becomes 1; a second failure raises it to 2 and leaves
// the text alone.
void TKWLogArchive::NoteWriteFailure(const std::string& reason) {
  FWritesStopped.store(true);
  if (FDBErrorCount.fetch_add(1) == 0 && FWriteFailure.empty()) FWriteFailure = reason;
}

std::string TKWLogArchive::GetWriteFailure() const {
  std::lock_guard<std::recursive_mutex> g(FLock);
  return FWriteFailure;
}

// ---- open, close, save as, recovery -------------------------------------------------------------

bool TKWLogArchive::InnerOpen(const std::string& AFileName, bool AReadOnly, const TDBProgressCallback& progressCallback) {
  // Expects FLock to be held. A wrong extension returns false, while a database that cannot be
  // opened throws, with the text left in FErrorMessage in both cases.
  ORVEL_ASSERT(!AFileName.empty(), "AFileName is blank");
  // The old database is closed before the new name is checked, so a refused name also leaves the
  // archive closed.
  if (FLogArchiveDBImpl) FreeDatabase();
  if (!IsKWLogArchiveDB(AFileName)) {
    FErrorMessage = "The file " + AFileName + " is not a log file (extension .kwl8 or .kwl7)";
    return false;
  }
  // Set before the database is opened, so that after a failed open GetFileName names the file that
  // recovery has to rename.
  FFileName = AFileName;
  try {
    FLogArchiveDBImpl = std::make_unique<TKWLogArchiveDBImpl>(AFileName, progressCallback, AReadOnly);
    FIsOpen.store(true);
    // A newly opened database starts with writes allowed. SetAside depends on this when it
    // reopens: a latch left over from the old file would block the resumed build.
    FDBErrorCount.store(0);
    FWritesStopped.store(false);
    FWriteFailure.clear();
    return true;
  } catch (const std::exception& e) {
    FErrorMessage = e.what();
    FreeDatabase();
    throw;
  }
}

bool TKWLogArchive::Open(const std::string& AFileName, bool AReadOnly, const TDBProgressCallback& progressCallback) {
  {
    std::lock_guard<std::recursive_mutex> g(FLock);
    try {
      return InnerOpen(AFileName, AReadOnly, progressCallback);
    } catch (const ELogDatabaseError& e) {
      // Only a damaged file is set aside; one that another process holds stays where it is.
      if (!e.IsCorrupt()) return false;
      FErrorMessage = e.what();
    } catch (const std::exception& e) {
      return false;
    }
  }
  // Recovery starts after the lock scope above, so that its report is sent without the lock. The
  // caught exception is gone by now, so a new one is built from its text; 11 marks it as
  // corruption, the only kind RecoverFromBrokenLogFile acts on.
  return RecoverFromBrokenLogFile(ELogDatabaseError(FErrorMessage, 11 /* SQLITE_CORRUPT */));
}

void TKWLogArchive::Close() {
  std::lock_guard<std::recursive_mutex> g(FLock);
  FreeDatabase();
}

bool TKWLogArchive::SaveAs(const std::string& AFileName, bool bOverwriteExisting) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  const std::string current = GetFileName();
  // Checked before the database is closed and outside the try block, so a refused save leaves the
  // running build's database open.
  if (FBuildRunning.load()) throw Exception("Can't close log file while running");
  // Closed before the copy, so this archive writes nothing to the file while it is being copied.
  FreeDatabase();
  try {
    if (AFileName != current) {
      if (!PathExists(current)) throw Exception("Error : Original log file " + current + " not found.");
      // The copy is made beside the target and renamed into place, so a failed copy never leaves
      // half an archive under the new name.
      std::error_code ec;
      const std::string partial = AFileName + ".kwcopy";
      // An existing target without permission to overwrite becomes an error code like a failed
      // copy does. The next line then skips the rename, and the single check after it handles all
      // three failures.
      if (!bOverwriteExisting && PathExists(AFileName)) ec = std::make_error_code(std::errc::file_exists);
      else std::filesystem::copy_file(current, partial, std::filesystem::copy_options::overwrite_existing, ec);
      if (!ec && ::rename(partial.c_str(), AFileName.c_str()) != 0) ec = std::error_code(errno, std::generic_category());
      if (ec) {
        ::unlink(partial.c_str());
        throw Exception("Error saving log file as : " + AFileName + "\r\n" + ec.message());
      }
      if (!PathExists(AFileName)) throw Exception("Error saving log file as : " + AFileName + ". File not copied.");
      // A false return, for a name without a log extension, is turned into an exception so that it
      // also reaches the handler below, which goes back to the old file.
      if (!InnerOpen(AFileName, false, nullptr))
        throw Exception("Error opening new log file " + AFileName + " : " + FErrorMessage);
    }
    FFileName = AFileName;
    return true;
  } catch (...) {
    // Reopens the original file so that a failed save leaves the archive usable. A failure to
    // reopen is swallowed, so that the `throw` below passes on the error of the save itself.
    try {
      InnerOpen(current, false, nullptr);
    } catch (...) {
    }
    throw;
  }
}

bool TKWLogArchive::RecoverFromBrokenLogFile(const std::exception& EDBError) {
  // Only storage corruption sets the file aside. Every other failure has already stopped the
  // build's writes (the error latch) and leaves the history where it is.
  auto* dbError = dynamic_cast<const ELogDatabaseError*>(&EDBError);
  if (!dbError || !dbError->IsCorrupt()) return false;
  std::string report;
  bool opened = false;
  {
    std::lock_guard<std::recursive_mutex> g(FLock);
    report = SetAside(EDBError, true);
    // The result tells whether a database is open afterwards, not whether the rename worked: after
    // a failed rename the old file may have been reopened.
    opened = FLogArchiveDBImpl != nullptr;
  }
  ReportGlobalError(report);
  return opened;
}

// Must be called with FLock held. It returns its report instead of sending it, so that the caller
// can do so after unlocking. A failed rename or reopen does not throw but becomes a line of the
// report.
std::string TKWLogArchive::SetAside(const std::exception& damage, bool resume) {
  const std::string fileName = GetFileName();
  std::string lines = "An error occurred while running : " + StringReplace(damage.what(), "\r\n", " ", {rfReplaceAll}) + "\r\n";
  lines += "The log file " + BareName(fileName) + " is corrupt.\r\n";
  lines += "Stack trace :\r\n" + GetStackTrace(false, false, false) + "\r\n";
  // Closed before the rename, since an open handle would follow the file to its new name.
  FreeDatabase();
  std::string target;
  // Looks for the first number whose file and write-ahead log are both free, because rename
  // replaces an existing target. "build.kwl8" becomes "build.1.kwl8", but if "build.1.kwl8-wal" is
  // still there, "build.2.kwl8" is used.
  for (int n = 1;; ++n) {
    target = NumberedName(fileName, n);
    if (!PathExists(target) && !PathExists(target + "-wal")) break;
  }
  lines += "The corrupt log file will be renamed to " + target + "\r\n";
  // If this fails, the damaged file keeps its name and the reopen below is tried on that same
  // file.
  if (::rename(fileName.c_str(), target.c_str()) != 0) {
    lines += "Failed to rename log file : " + std::string(std::strerror(errno)) + "\r\n";
  } else {
    // The write-ahead log belongs to the damaged file; the shared-memory index is rebuilt.
    ::rename((fileName + "-wal").c_str(), (target + "-wal").c_str());
    ::unlink((fileName + "-shm").c_str());
  }
  // InnerOpen does not clear the message when it succeeds, so it is emptied here; any text found
  // afterwards comes from this reopen.
  FErrorMessage.clear();
  try {
    InnerOpen(fileName, false, nullptr);
  } catch (...) {
  }
  if (!FErrorMessage.empty()) lines += "Failed to reopen log file : " + FErrorMessage + "\r\n";
  lines += "Please e-mail the file " + target + ", with a description of the error, to " + GetSupportAddress() + "\r\n";
  if (!FBuildRunning.load()) return lines;
  // A running build cannot be written without a file: that is a failed write.
  if (!FLogArchiveDBImpl) {
    // Writer would drop events without a database anyway; noting the failure lets GetWriteFailure
    // tell why.
    NoteWriteFailure("the log file was corrupt and no fresh one could be made: " + FErrorMessage);
    return lines;
  }
  if (!resume) return lines;
  // Its rows so far stay in the file set aside; the rest of it goes into the fresh one.
  try {
    // Replays what Receiver_StartBuild and Receiver_SetLogTitle stored in FBuildStart. The
    // database is called directly, because going through Writer could lead back into SetAside.
    FLogArchiveDBImpl->Receiver_StartBuild(FBuildStart.Title, FBuildStart.Time, false, FBuildStart.ServerProjectID,
                                           FBuildStart.IsAutoStart, FBuildStart.StartedBy, GetMaxEntries(), true);
    if (!FBuildStart.LogTitle.empty()) FLogArchiveDBImpl->Receiver_SetLogTitle(FBuildStart.LogTitle);
  } catch (...) {
    // The latch also keeps Writer from repeating its write in a file where the build could not be
    // started.
    NoteWriteFailure(ReasonOf(std::current_exception()));
  }
  return lines;
}

// ---- queries ------------------------------------------------------------------------------------

std::shared_ptr<IKWBuildHistoryItemPrivate> TKWLogArchive::ItemOf(const std::string& buildID) {
  // Uses the database pointer unchecked, so it must be called inside a Reader callback, where the
  // pointer has been tested and FLock is held.
  return FLogArchiveDBImpl->GetBuildLogByBuildID(buildID);
}

int TKWLogArchive::GetLogCount() {
  return Reader(0, [](TKWLogArchiveDBImpl& db) { return db.GetBuildCount(); });
}

void TKWLogArchive::Clear() {
  // Goes through Reader although it changes data: the call is not dropped when writes are stopped,
  // and its failure does not stop the writes of a running build. The 0 only gives the template
  // something to return.
  Reader(0, [](TKWLogArchiveDBImpl& db) {
    db.DeleteAllData();
    return 0;
  });
}

int TKWLogArchive::GetActionCountOfLastGoodBuild() {
  return Reader(0, [](TKWLogArchiveDBImpl& db) { return db.GetActionCountOfLastGoodBuild(); });
}

void TKWLogArchive::PackLogfile(const TDBProgressCallback& progressCallback) {
  // FLock is held for the whole packing, so build events from other threads wait until it is done.
  Reader(0, [&](TKWLogArchiveDBImpl& db) {
    db.PackLogfile(progressCallback);
    return 0;
  });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::FindActionsWithDescription(const std::string& buildID,
                                                                                const std::string& searchText) {
  return Reader(std::shared_ptr<IKWLogItemCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(buildID)->FindActionsWithDescription(searchText); });
}

// Polls without FLock, which Receiver_EndBuild needs in order to finish. Both flags are tested
// again after each wait, so an early or missed signal costs at most another round, and closing the
// archive also ends the wait.
void TKWLogArchive::WaitForBuildFinish() {
  while (FBuildRunning.load() && FIsOpen.load()) FEvent.WaitFor(5);
}

void TKWLogArchive::GetBuildHistoryIDs(bool getDeletedBuilds, TStringList& sl, bool ByDateDesc) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  // Once writes have stopped, the list is left as the caller passed it. Reader locks again below,
  // which the recursive mutex allows.
  if (FWritesStopped.load()) return;
  Reader(0, [&](TKWLogArchiveDBImpl& db) {
    db.GetBuildIDs(getDeletedBuilds, sl, true, ByDateDesc);
    return 0;
  });
}

std::shared_ptr<IKWBuildHistoryItem> TKWLogArchive::GetBuildHistoryItemByID(const std::string& BuildID) {
  return Reader(std::shared_ptr<IKWBuildHistoryItem>(),
                [&](TKWLogArchiveDBImpl&) -> std::shared_ptr<IKWBuildHistoryItem> { return ItemOf(BuildID); });
}

namespace {
[[noreturn]] void NoLogFor(const std::string& buildID) {
  // Not an ELogDatabaseError, so it passes through Reader to the caller and the file is not set
  // aside, in spite of what the text says.
  throw Exception("Unabled to retrieve log for buildid [" + buildID + "] - log file may be corrupted");
}
} // namespace

bool TKWLogArchive::ExportBuildLog(TExportFormat exportFormat, const std::string& buildID, const std::string& logTitle,
                                   const std::string& projectFileName, std::string& outputFileName,
                                   TKWLogExportOptions options) {
  // False means either that no database is open or that the export itself returned false; an
  // unknown build throws instead. The export runs entirely under FLock.
  return Reader(false, [&](TKWLogArchiveDBImpl&) {
    auto item = ItemOf(buildID);
    if (!item) NoLogFor(buildID);
    return item->ExportBuildLog(exportFormat, logTitle, projectFileName, outputFileName, options);
  });
}

bool TKWLogArchive::ExportBuildLogTarget(TExportFormat exportFormat, const std::string& buildID,
                                         const std::string& logTitle, const std::string& projectFileName,
                                         const std::string& targetName, std::string& outputFileName,
                                         TKWLogExportOptions options) {
  return Reader(false, [&](TKWLogArchiveDBImpl&) {
    auto item = ItemOf(buildID);
    if (!item) NoLogFor(buildID);
    return item->ExportBuildLogTarget(exportFormat, logTitle, projectFileName, targetName, outputFileName, options);
  });
}

bool TKWLogArchive::ExportBuildLogAction(TExportFormat exportFormat, const std::string& buildID,
                                         const std::string& logTitle, const std::string& projectFileName,
                                         const std::string& actionID, bool recurse, std::string& outputFileName,
                                         TKWLogExportOptions options) {
  return Reader(false, [&](TKWLogArchiveDBImpl&) {
    auto item = ItemOf(buildID);
    if (!item) NoLogFor(buildID);
    return item->ExportBuildLogAction(exportFormat, logTitle, projectFileName, actionID, recurse, outputFileName,
                                      options);
  });
}

std::shared_ptr<IKWBuildHistoryItem> TKWLogArchive::GetLatestBuildHistoryItem() {
  return Reader(std::shared_ptr<IKWBuildHistoryItem>(),
                [&](TKWLogArchiveDBImpl& db) -> std::shared_ptr<IKWBuildHistoryItem> {
                  return db.GetLatestBuildHistoryItem();
                });
}

void TKWLogArchive::DeleteBuildLog(const std::string& BuildID) {
  Reader(0, [&](TKWLogArchiveDBImpl& db) {
    db.DeleteBuildLog(BuildID);
    return 0;
  });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetLogItems(const std::string& BuildID, int32_t ParentLogID,
                                                                 bool IncludeHidden) {
  return Reader(std::shared_ptr<IKWLogItemCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetLogItems(ParentLogID, IncludeHidden); });
}

std::shared_ptr<IKWLogMessagesCollection> TKWLogArchive::GetMessagesForLogItem(const std::string& BuildID, int32_t LogID) {
  return Reader(std::shared_ptr<IKWLogMessagesCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetMessagesForLogItem(LogID); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetIgnoredActionsInError(const std::string& BuildID) {
  return Reader(std::shared_ptr<IKWLogItemCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetIgnoredActionsInError(); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetActionsInError(const std::string& BuildID, int ALimit) {
  return Reader(std::shared_ptr<IKWLogItemCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetActionsInError(ALimit); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetLastErrorAction(const std::string& BuildID) {
  return Reader(std::shared_ptr<IKWLogItemCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetLastErrorAction(); });
}

std::shared_ptr<IKWLogItemCollection> TKWLogArchive::GetLogsForAction(const std::string& BuildID,
                                                                      const std::string& ActionID) {
  return Reader(std::shared_ptr<IKWLogItemCollection>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetLogsForAction(ActionID); });
}

std::shared_ptr<IKWLogItem> TKWLogArchive::GetLogEntry(const std::string& BuildID, int32_t ActionLogID) {
  return Reader(std::shared_ptr<IKWLogItem>(),
                [&](TKWLogArchiveDBImpl&) { return ItemOf(BuildID)->GetLogItem(ActionLogID); });
}

void TKWLogArchive::GetBuildSuccessRatio(int& GoodBuilds, int& BadBuilds, TDateTime AFromDate, TDateTime AToDate) {
  // With no database open, both counters keep the values the caller gave them.
  Reader(0, [&](TKWLogArchiveDBImpl& db) {
    db.GetBuildSuccessRatio(GoodBuilds, BadBuilds, AFromDate, AToDate);
    return 0;
  });
}

std::unique_ptr<TStatsList> TKWLogArchive::GetBuildHistoryStats(TBuildStatsType AStatsType, bool AShowSuccess,
                                                                bool AShowFail, TDateTime AFromDate, TDateTime AToDate) {
  // The unique_ptr cannot be copied; Reader returns its fallback by name, which moves it.
  return Reader(std::unique_ptr<TStatsList>(), [&](TKWLogArchiveDBImpl& db) {
    return db.GetBuildHistoryStats(AStatsType, AShowSuccess, AShowFail, AFromDate, AToDate);
  });
}

// ---- writers ------------------------------------------------------------------------------------

void TKWLogArchive::Receiver_StartBuild(const std::string& MessageText, TDateTime ADateTime, bool isRestart,
                                        const std::string& AServerProjectID, bool isAutoStart,
                                        const std::string& AStartedBy) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  // Set before the database is looked at, so a build without a log still counts as running.
  FBuildRunning.store(true);
  // Kept for SetAside, which restarts the build from it. The empty second field clears the
  // previous build's log title, so that it is not replayed into this one.
  FBuildStart = {MessageText, "", AServerProjectID, AStartedBy, ADateTime, isAutoStart};
  if (!FLogArchiveDBImpl) return;
  // The latch of an earlier build has to be cleared before Writer is called, or Writer would drop
  // the start of this one.
  FDBErrorCount.store(0);
  FWritesStopped.store(false);
  FWriteFailure.clear();
  Writer(
      [&](TKWLogArchiveDBImpl& db) {
        db.Receiver_StartBuild(MessageText, ADateTime, isRestart, AServerProjectID, isAutoStart, AStartedBy,
                               GetMaxEntries());
      },
      true);
}

void TKWLogArchive::Receiver_EndBuild(bool BuildResult, TDateTime ADateTime, bool AIsStopped,
                                      const std::string& AActionIDInError, int32_t AActionIDInErrorInst) {
  // Ends the build in a destructor so that this also happens when the write throws; otherwise
  // WaitForBuildFinish would go on waiting while the archive is open.
  struct TFinish {
    TKWLogArchive& a;
    ~TFinish() {
      a.FBuildRunning.store(false);
      a.FEvent.SetEvent();
    }
  };
  std::lock_guard<std::recursive_mutex> g(FLock);
  // Declared after the lock guard and so destroyed before it: the flag and the event change under
  // FLock. The build still counts as running during the write, so if that finds corruption,
  // SetAside restarts the build in the fresh file before its end is written there.
  TFinish finish{*this};
  Writer([&](TKWLogArchiveDBImpl& db) {
    db.Receiver_EndBuild(BuildResult, ADateTime, GetMaxEntries(), AIsStopped, AActionIDInError, AActionIDInErrorInst);
  });
}

void TKWLogArchive::Receiver_SetLogTitle(const std::string& MessageText) {
  {
    std::lock_guard<std::recursive_mutex> g(FLock);
    // Stored before the write, so that a recovery during it replays the new title. Writer then
    // sets the same title once more.
    FBuildStart.LogTitle = MessageText;
  }
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_SetLogTitle(MessageText); });
}

void TKWLogArchive::Receiver_StartActionList(const std::string& ActionListID, const std::string& ParentActionID,
                                             const std::string& MessageText, int32_t AInstance, int32_t AParentInstance,
                                             TDateTime ADateTime) {
  // The lambda may run twice, the second time on a fresh database, so it must not move from or
  // change its arguments. Capturing by reference works because Writer does not keep it after
  // returning.
  Writer([&](TKWLogArchiveDBImpl& db) {
    db.Receiver_StartActionList(ActionListID, ParentActionID, MessageText, AInstance, AParentInstance, ADateTime);
  });
}

void TKWLogArchive::Receiver_LogTargetMessage(const std::string& AParentActionID, int32_t AParentInstance,
                                              TStatusTag ATag, const std::string& AMessageText) {
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_LogTargetMessage(AParentActionID, AParentInstance, ATag, AMessageText); });
}

void TKWLogArchive::Receiver_EndActionList(const std::string& ActionListID, int32_t AActionListInstance,
                                           TDateTime ADateTime, bool AResult) {
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_EndActionList(ActionListID, AActionListInstance, ADateTime, AResult); });
}

void TKWLogArchive::Receiver_StartAction(const std::string& AActionID, const std::string& AOriginalActionID,
                                         const std::string& AParentActionID, const std::string& AActionListID,
                                         const std::string& AActionName, const std::string& AActionType,
                                         const std::string& AMessageText, int32_t AInstance, int32_t AParentInstance,
                                         int32_t AActionListInstance, TKWActionStatus AActionStatus,
                                         TDateTime ADateTime, bool AHidden) {
  Writer([&](TKWLogArchiveDBImpl& db) {
    db.Receiver_StartAction(AActionID, AOriginalActionID, AParentActionID, AActionListID, AActionName, AActionType,
                            AMessageText, AInstance, AParentInstance, AActionListInstance, AActionStatus, ADateTime,
                            AHidden);
  });
}

void TKWLogArchive::Receiver_EndAction(const std::string& AActionID, const std::string& AActionListID,
                                       int32_t AInstance, int32_t AActionListInstance, bool AActionResult,
                                       TKWActionStatus AActionStatus, TDateTime ADateTime, bool bIsGroup) {
  // The end of an action can reach a fresh database that never saw its start, because only the
  // build start and the log title are replayed after a file is set aside.
  Writer([&](TKWLogArchiveDBImpl& db) {
    db.Receiver_EndAction(AActionID, AActionListID, AInstance, AActionListInstance, AActionResult, AActionStatus,
                          ADateTime, bIsGroup);
  });
}

void TKWLogArchive::Receiver_ActionChildrenDone(const std::string& AActionListID, int32_t AActionListInstance,
                                                const std::string& AActionID, int32_t AInstance, bool AHasChildErrors) {
  Writer([&](TKWLogArchiveDBImpl& db) {
    db.Receiver_ActionChildrenDone(AActionListID, AActionListInstance, AActionID, AInstance, AHasChildErrors);
  });
}

void TKWLogArchive::Receiver_LogMessage(const std::string& AActionID, int32_t AInstance, const std::string& AMessageText,
                                        TStatusTag ATag, TDateTime ADateTime) {
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_LogMessage(AActionID, AInstance, AMessageText, ATag, ADateTime); });
}

void TKWLogArchive::Receiver_StartMessageGroup(const std::string& AActionID, int32_t AInstance,
                                               const std::string& AGroupName, TMessageGroupType AGroupType,
                                               TStatusTag ATag) {
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_StartMessageGroup(AActionID, AInstance, AGroupName, AGroupType, ATag); });
}

void TKWLogArchive::Receiver_EndMessageGroup(const std::string& AActionID, int32_t AInstance, TStatusTag ATag) {
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_EndMessageGroup(AActionID, AInstance, ATag); });
}

void TKWLogArchive::Receiver_CommitLog() {
  // If the commit itself finds corruption, the repeated call commits the fresh file.
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_CommitLog(); });
}

void TKWLogArchive::Receiver_SetActionLogTitle(const std::string& AActionID, int32_t AInstance,
                                               const std::string& AMessage) {
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_SetActionLogTitle(AActionID, AInstance, AMessage); });
}

void TKWLogArchive::Receiver_TerminateBuildNOW() {
  // Only passes the event on: FBuildRunning stays set and waiting threads are not woken until
  // Receiver_EndBuild.
  Writer([&](TKWLogArchiveDBImpl& db) { db.Receiver_TerminateBuildNOW(); });
}

namespace Logging::Archive {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Logging.Archive.UnitInitialization");
  // Has to run before IKWLogArchive is first asked for. The factory makes a closed archive, and
  // the caller opens a file on it.
  TCoreIoCRegister::RegisterType<IKWLogArchive>([] { return std::static_pointer_cast<IKWLogArchive>(MakeObject<TKWLogArchive>()); });
}

} // namespace Logging::Archive

} // namespace Orvel
