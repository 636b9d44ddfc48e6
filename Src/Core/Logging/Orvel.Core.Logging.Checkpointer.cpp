#include "Core/Logging/Orvel.Core.Logging.Checkpointer.h"

#include <sqlite3.h>

#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"

namespace Orvel {

TWalCheckpointer::TWalCheckpointer(const std::string& fileName)
    : FDb(std::make_unique<TSqliteDatabase>(fileName, false, false)) {
  // A connection finds the write-ahead log when it first reads the file; until then it has
  // nothing to checkpoint.
  FDb->Exec("PRAGMA schema_version");
  FThread = std::thread([this] { Execute(); });
}

TWalCheckpointer::~TWalCheckpointer() {
  Detach();
  {
    std::lock_guard g(FLock);
    FStop = true;
  }
  FChanged.notify_all();
  if (FThread.joinable()) FThread.join();
  FDb.reset();
}

void TWalCheckpointer::Attach(sqlite3* writer) {
  Detach();
  FWriter = writer;
  // Replaces the connection's automatic checkpoint (which is a hook of the same kind).
  sqlite3_wal_hook(writer, &TWalCheckpointer::OnCommit, this);
}

void TWalCheckpointer::Detach() {
  if (!FWriter) return;
  sqlite3_wal_autocheckpoint(FWriter, kPages); // the connection's own behaviour again
  FWriter = nullptr;
}

int TWalCheckpointer::OnCommit(void* self, sqlite3*, const char*, int pages) {
  if (pages >= kRequestPages) static_cast<TWalCheckpointer*>(self)->Request();
  return SQLITE_OK;
}

void TWalCheckpointer::Request() {
  {
    std::lock_guard g(FLock);
    ++FRequested;
  }
  FChanged.notify_all();
}

uint64_t TWalCheckpointer::Completed() const {
  std::lock_guard g(FLock);
  return FCompleted;
}

void TWalCheckpointer::WaitIdle() {
  std::unique_lock g(FLock);
  uint64_t target = FRequested;
  FChanged.wait(g, [&] { return FStop || FCompleted >= target; });
}

void TWalCheckpointer::Execute() {
  std::unique_lock g(FLock);
  for (;;) {
    FChanged.wait(g, [&] { return FStop || FRequested > FCompleted; });
    if (FStop) break;
    uint64_t upTo = FRequested;
    g.unlock();
    // Passive: copies what no reader still needs and never waits for the writer, which goes on
    // appending meanwhile. A failure is left for the next request (the writer's connection sees
    // a damaged file itself).
    sqlite3_wal_checkpoint_v2(FDb->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    g.lock();
    FCompleted = upTo;
    FChanged.notify_all();
  }
  FChanged.notify_all();
}

} // namespace Orvel
