// The archive's file layer gathers the write-ahead log's frames: what a commit wrote must be in
// the file once COMMIT returns (for other connections, other programs and a process that dies
// right after), a write that fails must fail its commit, and rolled-back or rewritten frames must
// leave a sound file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
