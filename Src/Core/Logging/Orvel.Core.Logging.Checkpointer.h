#pragma once
// Copies an archive's write-ahead log back into the database file on a thread of its own. SQLite
// would otherwise do that inside the commit that lets the log pass 1000 pages, on the receiver's
// thread: at the end of a large build that copy (with its fsync) is most of the time the log
// needs to catch up. The writer's connection hands its commits to this object instead.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace Orvel {

class TSqliteDatabase;

class TWalCheckpointer {
public:
  // The log size (in pages) at which the connection checkpoints in its own commits when no
  // checkpointer is attached: 16 MB rather than SQLite's 4 MB.
  static constexpr int kPages = 4000;
  // The log size from which a commit asks the checkpointer for a checkpoint: 1 MB, so that every
  // commit of a build (each holds thousands of rows) is copied while the build goes on and its
  // end finds only the last commit's pages to copy and sync; a commit of a few statements leaves
  // the log as it is.
  static constexpr int kRequestPages = 256;

  // Opens a second connection to the archive and starts the thread. Raises ELogDatabaseError
  // when the connection cannot be opened.
  explicit TWalCheckpointer(const std::string& fileName);
  // Ends the thread after the checkpoint it may be running; the writer's connection copies the
  // rest when it closes.
  ~TWalCheckpointer();
  TWalCheckpointer(const TWalCheckpointer&) = delete;
  TWalCheckpointer& operator=(const TWalCheckpointer&) = delete;

  // Takes over the checkpoints of the writer's connection `writer` (which must outlive this
  // object's attachment; Detach or the destructor ends it).
  void Attach(sqlite3* writer);
  void Detach();
  // Asks for a checkpoint; requests that come while one runs make one more.
  void Request();
  // The number of requests served so far.
  uint64_t Completed() const;
  // Waits until every checkpoint asked for before the call has run (maintenance and tests).
  void WaitIdle();

private:
  static int OnCommit(void* self, sqlite3* db, const char* dbName, int pages);
  void Execute();
  void LetGoOfCopiedLog(int frames) const;

  std::unique_ptr<TSqliteDatabase> FDb;
  std::string FLogName;
  int64_t FPageSize = 0;
  sqlite3* FWriter = nullptr;
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  uint64_t FRequested = 0;
  uint64_t FCompleted = 0;
  bool FStop = false;
  std::thread FThread;
};

} // namespace Orvel
