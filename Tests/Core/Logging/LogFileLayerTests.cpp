// The archive's file layer gathers the write-ahead log's frames: what a commit wrote must be in
// the file once COMMIT returns (for other connections, other programs and a process that dies
// right after), a write that fails must fail its commit, and rolled-back or rewritten frames must
// leave a sound file. A log SQLite is done with stays for the next one to write over, and must
// never be read again, whatever moment of the close a kill hits.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "Core/Logging/Orvel.Core.Logging.SqliteLogVfs.h"
#include "LogTestSupport.h"

using namespace Orvel;
using namespace LogTest;

namespace {

// A connection through the archive's layer, in the archive's journal settings.
class TLayerDb {
public:
  explicit TLayerDb(const std::string& file, int cacheKB = 16384) {
    if (sqlite3_open_v2(file.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, ArchiveVfsName()) != SQLITE_OK)
      ADD_FAILURE() << "open: " << sqlite3_errmsg(FDb);
    Exec("PRAGMA journal_mode = WAL");
    Exec("PRAGMA synchronous = NORMAL");
    Exec("PRAGMA cache_size = -" + std::to_string(cacheKB));
    Exec("CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, body TEXT)");
    Exec("CREATE INDEX IF NOT EXISTS t_body ON t (body)");
  }
  ~TLayerDb() {
    if (FDb) sqlite3_close(FDb);
  }
  int Run(const std::string& sql) { return sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr); }
  void Exec(const std::string& sql) {
    if (int rc = Run(sql); rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << rc << " " << sqlite3_errmsg(FDb);
  }
  // A transaction of `rows` rows of about `bytes` bytes each; answers COMMIT's code.
  int Insert(int rows, int bytes = 200) {
    Exec("BEGIN");
    for (int i = 0; i < rows; ++i)
      Exec("INSERT INTO t (body) VALUES (printf('%." + std::to_string(bytes) + "c-%d', 'x', random()))");
    return Run("COMMIT");
  }
  // Leaves without closing, as a process that dies does.
  void Abandon() { FDb = nullptr; }
  int Close() { return sqlite3_close(std::exchange(FDb, nullptr)); }
  sqlite3* Handle() const { return FDb; }

private:
  sqlite3* FDb = nullptr;
};

// Runs `body` in a child process; answers its exit code.
template <class F>
int InChild(F&& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The system's layer with a gate on syncs: a sync made on the gated thread waits until the gate
// opens. Installed as the default before the archive's layer first looks for the default, so the
// archive's layer sits on it.
namespace Gate {
std::mutex Lock;
std::condition_variable Changed;
std::thread::id Thread;
bool Entered = false, Open = false;
sqlite3_vfs Vfs;
sqlite3_vfs* Real = nullptr;
// The system's methods of each kind of file, and ours in their place with the gated sync.
std::map<const sqlite3_io_methods*, std::unique_ptr<sqlite3_io_methods>> Ours;
std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> Theirs;
std::set<sqlite3_file*> Logs;

int Sync(sqlite3_file* file, int flags) {
  int (*sync)(sqlite3_file*, int) = nullptr;
  {
    std::unique_lock g(Lock);
    sync = Theirs.at(file->pMethods)->xSync;
    if (Logs.count(file) && std::this_thread::get_id() == Thread) {
      Entered = true;
      Changed.notify_all();
      Changed.wait(g, [] { return Open; });
    }
  }
  return sync(file, flags);
}

int OpenFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  const int rc = Real->xOpen(Real, name, file, flags, outFlags);
  if (rc != SQLITE_OK || !file->pMethods) return rc;
  std::lock_guard g(Lock);
  auto& ours = Ours[file->pMethods];
  if (!ours) {
    ours = std::make_unique<sqlite3_io_methods>(*file->pMethods);
    ours->xSync = Sync;
    Theirs[ours.get()] = file->pMethods;
  }
  file->pMethods = ours.get();
  if (flags & SQLITE_OPEN_WAL) Logs.insert(file);
  return rc;
}

// False when the archive's layer was set up earlier in this process: it sits on another layer then.
bool Install() {
  if (sqlite3_vfs_find("kwlog")) return false;
  Real = sqlite3_vfs_find(nullptr);
  Vfs = *Real;
  Vfs.zName = "gated";
  Vfs.xOpen = OpenFile;
  sqlite3_vfs_register(&Vfs, 1);
  return true;
}
} // namespace Gate

// The system's layer with its changes to files counted (writes, truncations, removals): once
// armed, the process is killed just before the change it was armed for, as a kill at that
// moment would leave the files. For a child process only.
namespace KillAt {
int Target = 0, Count = 0;
using TWrite = ssize_t (*)(int, const void*, size_t);
using TPwrite = ssize_t (*)(int, const void*, size_t, off_t);
using TTruncate = int (*)(int, off_t);
using TUnlink = int (*)(const char*);
TWrite RealWrite;
TPwrite RealPwrite, RealPwrite64;
TTruncate RealTruncate;
TUnlink RealUnlink;

void Change() {
  if (Target > 0 && ++Count == Target) raise(SIGKILL);
}
ssize_t Write(int fd, const void* data, size_t n) { return Change(), RealWrite(fd, data, n); }
ssize_t Pwrite(int fd, const void* data, size_t n, off_t at) { return Change(), RealPwrite(fd, data, n, at); }
ssize_t Pwrite64(int fd, const void* data, size_t n, off_t at) { return Change(), RealPwrite64(fd, data, n, at); }
int Truncate(int fd, off_t size) { return Change(), RealTruncate(fd, size); }
int Unlink(const char* name) { return Change(), RealUnlink(name); }

template <class F>
void Hook(sqlite3_vfs* unix, const char* name, F& real, F ours) {
  real = reinterpret_cast<F>(unix->xGetSystemCall(unix, name));
  if (real) unix->xSetSystemCall(unix, name, reinterpret_cast<sqlite3_syscall_ptr>(ours));
}

// Counts from here; the change `target` (1 for the first) is never made.
void Arm(int target) {
  sqlite3_vfs* unix = sqlite3_vfs_find("unix");
  Hook(unix, "write", RealWrite, &Write);
  Hook(unix, "pwrite", RealPwrite, &Pwrite);
  Hook(unix, "pwrite64", RealPwrite64, &Pwrite64);
  Hook(unix, "ftruncate", RealTruncate, &Truncate);
  Hook(unix, "unlink", RealUnlink, &Unlink);
  Target = target;
  Count = 0;
}
} // namespace KillAt

class LogFileLayer : public ::testing::Test {
protected:
  std::string FileName() const { return Dir.File("layer.kwl8"); }
  std::string Rows() {
    TRawDb raw(FileName());
    return raw.One("SELECT count(*) FROM t");
  }
  std::string Check() {
    TRawDb raw(FileName());
    return raw.One("PRAGMA integrity_check");
  }
  // Both with one connection, which reads the log once.
  std::string RowsAndCheck() {
    TRawDb raw(FileName());
    return raw.One("SELECT (SELECT count(*) FROM t) || ' ' || (SELECT group_concat(integrity_check, '; ') FROM pragma_integrity_check)");
  }
  TTempFolder Dir;
};

} // namespace

TEST_F(LogFileLayer, ACommitIsInTheFileForEveryReaderWhenItReturns) {
  ASSERT_NE(ArchiveVfsName(), nullptr);
  TLayerDb db(FileName());
  // A row, a page, several pages, and more than the layer gathers at once.
  int total = 0;
  for (int rows : {1, 20, 600, 12000}) {
    ASSERT_EQ(db.Insert(rows), SQLITE_OK) << rows;
    total += rows;
    // Another connection of the system's own layer, as another program reads the archive.
    EXPECT_EQ(Rows(), std::to_string(total)) << "after a commit of " << rows << " rows";
  }
  EXPECT_EQ(Check(), "ok");
}

TEST_F(LogFileLayer, AProcessThatDiesRightAfterItsCommitsLosesNoneOfThem) {
  // The child commits and ends at once, without closing: the log is all that holds its rows.
  const int code = InChild([&] {
    TLayerDb db(FileName());
    for (int rows : {5, 300, 3000})
      if (db.Insert(rows) != SQLITE_OK) return 1;
    db.Abandon();
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Rows(), "3305");
  EXPECT_EQ(Check(), "ok");
}

TEST_F(LogFileLayer, AWriteThatFailsFailsItsCommitAndPublishesNothing) {
  {
    TLayerDb db(FileName());
    ASSERT_EQ(db.Insert(10), SQLITE_OK);
  }
  // The child may not grow a file past what is there plus 64 KB: its large commit cannot be
  // written, and COMMIT must say so rather than report a commit readers then cannot read.
  const int code = InChild([&] {
    TLayerDb db(FileName());
    if (db.Insert(1) != SQLITE_OK) return 2;
    signal(SIGXFSZ, SIG_IGN);
    struct stat st {};
    if (stat((FileName() + "-wal").c_str(), &st) != 0) return 3;
    rlimit limit{static_cast<rlim_t>(st.st_size + 64 * 1024), RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    const int rc = db.Insert(400);
    db.Run("ROLLBACK");
    return rc == SQLITE_OK ? 1 : 0;
  });
  ASSERT_EQ(code, 0) << "the commit that could not be written reported success";
  EXPECT_EQ(Rows(), "11");
  EXPECT_EQ(Check(), "ok");
}

TEST_F(LogFileLayer, RolledBackAndRewrittenFramesLeaveASoundFile) {
  // A page cache of 64 KB spills frames into the log in the middle of each transaction.
  TLayerDb db(FileName(), 64);
  ASSERT_EQ(db.Insert(2000), SQLITE_OK);
  db.Exec("BEGIN");
  for (int i = 0; i < 3; ++i) db.Exec("UPDATE t SET body = body || 'y'");
  db.Exec("ROLLBACK");
  EXPECT_EQ(Rows(), "2000");
  // The same pages changed again and again in one transaction: frames of it are rewritten in place.
  db.Exec("BEGIN");
  for (int i = 0; i < 3; ++i) db.Exec("UPDATE t SET body = body || 'z' WHERE id % 7 = 0");
  db.Exec("COMMIT");
  TRawDb raw(FileName());
  EXPECT_EQ(raw.One("SELECT count(*) FROM t WHERE body LIKE '%zzz'"), raw.One("SELECT count(*) FROM t WHERE id % 7 = 0"));
  EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
}

// The writer's commit makes sure that what every connection of the process gathered for the log
// is in the file. Another connection busy syncing the log (the checkpointer, before it copies)
// has nothing gathered: the commit must not wait for that sync, a disk's wait of milliseconds.
TEST_F(LogFileLayer, ACommitDoesNotWaitForAnotherConnectionSyncingTheLog) {
  if (!Gate::Install()) GTEST_SKIP() << "needs a process of its own: the layer was set up earlier";
  ASSERT_NE(ArchiveVfsName(), nullptr);
  TLayerDb writer(FileName());
  ASSERT_EQ(writer.Insert(50), SQLITE_OK);
  TLayerDb checkpointer(FileName());
  std::thread copying([&] {
    {
      std::lock_guard g(Gate::Lock);
      Gate::Thread = std::this_thread::get_id();
    }
    sqlite3_wal_checkpoint_v2(checkpointer.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  });
  bool entered = false, committed = false;
  {
    std::unique_lock g(Gate::Lock);
    entered = Gate::Changed.wait_for(g, std::chrono::seconds(20), [] { return Gate::Entered; });
  }
  std::future<int> commit;
  if (entered) {
    commit = std::async(std::launch::async, [&] { return writer.Insert(5); });
    committed = commit.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }
  {
    std::lock_guard g(Gate::Lock);
    Gate::Open = true;
  }
  Gate::Changed.notify_all();
  copying.join();
  ASSERT_TRUE(entered) << "the checkpoint never synced the log";
  EXPECT_TRUE(committed) << "the commit waited for the other connection's sync of the log";
  EXPECT_EQ(commit.get(), SQLITE_OK);
  EXPECT_EQ(Rows(), "55");
  EXPECT_EQ(Check(), "ok");
}

// A closed log stays, cleared, for the next connection to write over from its start; the file
// alone holds every row. A process that dies after its commit into the kept file leaves that
// commit readable, and none of the old frames behind it are read as the log's.
TEST_F(LogFileLayer, AClosedLogStaysClearedAndIsWrittenOverFromItsStart) {
  {
    TLayerDb db(FileName());
    ASSERT_EQ(db.Insert(3000), SQLITE_OK);
  }
  const std::string log = FileName() + "-wal";
  ASSERT_TRUE(std::filesystem::exists(log));
  const auto kept = std::filesystem::file_size(log);
  EXPECT_GT(kept, 100'000u);
  EXPECT_FALSE(HasLiveLog(FileName()));
  EXPECT_EQ(AloneOne(FileName(), "SELECT count(*) FROM t"), "3000");

  const int code = InChild([&] {
    TLayerDb db(FileName());
    if (db.Insert(5) != SQLITE_OK) return 1;
    db.Exec("DELETE FROM t WHERE id <= 10");
    db.Abandon();
    return 0;
  });
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(HasLiveLog(FileName()));
  EXPECT_EQ(std::filesystem::file_size(log), kept) << "the new log is written over the old from its start";
  EXPECT_EQ(Rows(), "2995");
  EXPECT_EQ(Check(), "ok");
}

// The close copies the log into the file and lets go of the log, which the layer keeps or deletes.
// A kill before any change it makes to the files (the copy's writes, the removal of the
// shared-memory index, the layer's own changes to the log) must leave every commit readable: a
// log that stays with its header must still hold every frame it held, or the next opener reads
// the commits it still holds as the latest, over the newer pages of the file.
TEST_F(LogFileLayer, AProcessKilledAnywhereInItsCloseLosesNoCommit) {
  constexpr int kCommits = 8, kRowsEach = 2;
  const std::string expected = std::to_string(kCommits * kRowsEach);
  // The log kept whole, and a log larger than the layer keeps.
  for (size_t keptBytes : {kKeptLogBytes, size_t(16) * 1024}) {
    for (int killAt = 1;; ++killAt) {
      for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(FileName() + ext);
      const int code = InChild([&] {
        SetKeptLogBytes(keptBytes);
        TLayerDb db(FileName());
        // The same rows every time, so that every child makes the same changes in its close.
        for (int i = 0; i < kCommits; ++i) {
          db.Exec("BEGIN");
          for (int r = 0; r < kRowsEach; ++r)
            db.Exec("INSERT INTO t (body) VALUES (printf('%.1000c-%d', 'x', " + std::to_string(i * kRowsEach + r) + "))");
          if (db.Run("COMMIT") != SQLITE_OK) return 1;
        }
        KillAt::Arm(killAt);
        return db.Close() == SQLITE_OK ? 0 : 2;
      });
      ASSERT_TRUE(code == 0 || code == 100 + SIGKILL) << code;
      const std::string where = "killed before change " + std::to_string(killAt) + " of the close, keeping " +
                                std::to_string(keptBytes) + " bytes";
      EXPECT_EQ(RowsAndCheck(), expected + " ok") << where;
      if (code == 0 || HasFailure()) break;
    }
  }
}

// A log larger than the layer keeps is deleted when it is let go of, as SQLite asks: no file
// beside the archive outgrows that size once the archive is closed.
TEST_F(LogFileLayer, ALogLargerThanTheSizeKeptIsDeleted) {
  const size_t before = KeptLogBytes();
  struct TRestore {
    size_t Bytes;
    ~TRestore() { SetKeptLogBytes(Bytes); }
  } restore{before};
  SetKeptLogBytes(64 * 1024);
  {
    TLayerDb db(FileName());
    ASSERT_EQ(db.Insert(3000), SQLITE_OK);
    ASSERT_GT(std::filesystem::file_size(FileName() + "-wal"), 64u * 1024);
  }
  EXPECT_FALSE(std::filesystem::exists(FileName() + "-wal"));
  EXPECT_EQ(AloneOne(FileName(), "SELECT count(*) FROM t"), "3000");
}
