#include "Core/Logging/Orvel.Core.Logging.Checkpointer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteLogVfs.h"

namespace Orvel {

TWalCheckpointer::TWalCheckpointer(const std::string& fileName)
    : FDb(std::make_unique<TSqliteDatabase>(fileName, false, false)), FLogName(fileName + "-wal") {
  // A connection finds the write-ahead log when it first reads the file; until then it has
  // nothing to checkpoint.
  FDb->Exec("PRAGMA schema_version");
  auto st = FDb->Prepare("PRAGMA page_size");
  if (st.Step()) FPageSize = st.Int(0);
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

void TWalCheckpointer::LetGoOfCopiedLog(int frames) const {
  // The frames copied are in the file and synced, and the writer appends after them. The log's
  // file stays after the build, up to the size the file layer keeps, for the next build to write
  // over: a write into part of a page the system's cache dropped reads the page back first, so
  // those pages stay cached. A log past that size is deleted when it is let go of; its pages past
  // that size, dropped here, on this thread while the build goes on, are not dropped at its end,
  // on the host's way out. The page that holds the end of the last frame copied stays: the
  // writer's next frame begins in it.
  if (frames <= 0 || FPageSize <= 0) return;
  const long systemPage = sysconf(_SC_PAGESIZE);
  if (systemPage <= 0) return;
  constexpr int64_t kLogHeader = 32, kFrameHeader = 24;
  const int64_t copiedEnd = kLogHeader + int64_t(frames) * (kFrameHeader + FPageSize);
  const int64_t whole = copiedEnd / systemPage * systemPage;
  const auto kept = static_cast<int64_t>(KeptLogBytes());
  if (whole <= kept) return;
  const int fd = ::open(FLogName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::posix_fadvise(fd, kept, whole - kept, POSIX_FADV_DONTNEED);
  ::close(fd);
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
    int frames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(FDb->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied) == SQLITE_OK)
      LetGoOfCopiedLog(copied);
    g.lock();
    FCompleted = upTo;
    FChanged.notify_all();
  }
  FChanged.notify_all();
}

} // namespace Orvel
