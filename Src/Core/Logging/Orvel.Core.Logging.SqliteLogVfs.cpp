#include "Core/Logging/Orvel.Core.Logging.SqliteLogVfs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvel {

namespace {

constexpr int kFrameHeaderBytes = 24;
constexpr int kLogHeaderBytes = 32;
constexpr size_t kMostPerWrite = 64 * 1024;

sqlite3_vfs* gReal = nullptr;
std::atomic<size_t> gKeptLogBytes{kKeptLogBytes};

// What an open file of this layer holds besides the system's file, which follows it in the
// memory SQLite gives the open.
struct TFileState {
  bool Log = false;
  // A database file: the name of its log. A log: its own name.
  std::string LogName;
  // A log's gathered writes: Length bytes from offset Start.
  std::mutex Lock;
  std::unique_ptr<char[]> Gathered;
  sqlite3_int64 Start = 0;
  size_t Length = 0;
  // Whether Length is above zero, for a look from another connection that takes no lock: the
  // checkpointer's handle holds its lock through a sync of the log, which the writer's commit
  // must not wait for when that handle has nothing gathered.
  std::atomic<bool> Pending{false};
  // After a commit frame's header the frame's page goes straight to the file.
  bool Through = false;
  // A failed write made on another connection's behalf, reported by this file's next call.
  int Kept = SQLITE_OK;
};

struct TFile {
  sqlite3_file Base;
  TFileState* State;
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + RealOffset()); }
  static constexpr size_t RealOffset() { return (sizeof(TFile) + 15) & ~size_t(15); }
};

TFile* Cast(sqlite3_file* f) { return reinterpret_cast<TFile*>(f); }
const sqlite3_io_methods* RealMethods(sqlite3_file* f) { return Cast(f)->Real()->pMethods; }

// The open logs of the process, by name, for the barrier of a connection that publishes one. The
// registry is never destroyed: an archive let go of on a dispatcher's thread may close while the
// process exits, after the statics are gone.
std::mutex& gLogsLock = *new std::mutex;
std::unordered_multimap<std::string, TFile*>& gLogs = *new std::unordered_multimap<std::string, TFile*>;
std::atomic<size_t> gLogCount{0};

// ---- a log's gathered writes (called with the state's lock held) ----------------------------------

int WriteGathered(TFile* f) {
  TFileState& s = *f->State;
  if (s.Length == 0) return SQLITE_OK;
  const size_t length = s.Length;
  s.Length = 0;
  s.Pending.store(false, std::memory_order_release);
  // The system's layer takes at most a page (64 KB) a write: larger ones lose their high bits.
  // The pieces end where the file's 64 KB pages do: a write into part of a page the system's
  // cache does not hold reads the page first, and a kept log's pages may be gone from the cache
  // by the next build; only the first and the last page of what is gathered are written in part.
  for (size_t done = 0; done < length;) {
    const sqlite3_int64 at = s.Start + static_cast<sqlite3_int64>(done);
    const size_t piece = std::min(kMostPerWrite - static_cast<size_t>(at % kMostPerWrite), length - done);
    const int rc = RealMethods(&f->Base)->xWrite(f->Real(), s.Gathered.get() + done, static_cast<int>(piece), at);
    if (rc != SQLITE_OK) return rc;
    done += piece;
  }
  return SQLITE_OK;
}

// The failure kept from a write on another's behalf, once; else the gathered writes written.
int Settle(TFile* f) {
  TFileState& s = *f->State;
  if (s.Kept != SQLITE_OK) {
    const int kept = s.Kept;
    s.Kept = SQLITE_OK;
    s.Length = 0;
    s.Pending.store(false, std::memory_order_release);
    return kept;
  }
  return WriteGathered(f);
}

int GatherWrite(TFile* f, const void* data, int amount, sqlite3_int64 offset) {
  TFileState& s = *f->State;
  if (s.Kept != SQLITE_OK) return Settle(f);
  const auto* bytes = static_cast<const unsigned char*>(data);
  const bool frameHeader = amount == kFrameHeaderBytes && offset >= kLogHeaderBytes;
  // A frame header holds the database size (bytes 4 to 7) only when its frame ends a commit.
  const bool commit = frameHeader && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
  if (frameHeader) s.Through = false;
  const auto size = static_cast<size_t>(amount);
  const bool joins = s.Length > 0 && offset >= s.Start && offset <= s.Start + static_cast<sqlite3_int64>(s.Length) &&
                     static_cast<size_t>(offset - s.Start) + size <= kGatherBytes;
  if (s.Length > 0 && !joins) {
    if (int rc = WriteGathered(f); rc != SQLITE_OK) return rc;
  }
  if (!s.Gathered && !s.Through) s.Gathered.reset(new (std::nothrow) char[kGatherBytes]);
  if (s.Through || size > kGatherBytes || !s.Gathered)
    return RealMethods(&f->Base)->xWrite(f->Real(), data, amount, offset);
  if (s.Length == 0) s.Start = offset;
  const auto at = static_cast<size_t>(offset - s.Start);
  std::memcpy(s.Gathered.get() + at, data, size);
  s.Length = std::max(s.Length, at + size);
  s.Pending.store(true, std::memory_order_release);
  if (!commit) return SQLITE_OK;
  // The commit is published once this returns: its frames are in the file before that.
  s.Through = true;
  return WriteGathered(f);
}

// Writes what any connection gathered for the log `name`, before a connection publishes it.
void WriteLogsNamed(const std::string& name) {
  if (gLogCount.load(std::memory_order_acquire) == 0) return;
  std::lock_guard registry(gLogsLock);
  auto [from, to] = gLogs.equal_range(name);
  for (auto it = from; it != to; ++it) {
    TFileState& s = *it->second->State;
    if (!s.Pending.load(std::memory_order_acquire)) continue;
    std::lock_guard guard(s.Lock);
    if (s.Kept != SQLITE_OK) continue;
    if (int rc = WriteGathered(it->second); rc != SQLITE_OK) s.Kept = rc;
  }
}

// ---- the methods of an open file ------------------------------------------------------------------

template <class F>
int OnLog(sqlite3_file* file, F&& call) {
  TFile* f = Cast(file);
  if (!f->State->Log) return call();
  std::lock_guard guard(f->State->Lock);
  if (int rc = Settle(f); rc != SQLITE_OK) return rc;
  return call();
}

int Close(sqlite3_file* file) {
  TFile* f = Cast(file);
  int rc = SQLITE_OK;
  if (f->State->Log) {
    {
      std::lock_guard registry(gLogsLock);
      auto [from, to] = gLogs.equal_range(f->State->LogName);
      for (auto it = from; it != to; ++it)
        if (it->second == f) {
          gLogs.erase(it);
          gLogCount.fetch_sub(1, std::memory_order_release);
          break;
        }
    }
    std::lock_guard guard(f->State->Lock);
    rc = Settle(f);
  }
  const int closed = RealMethods(file)->xClose(f->Real());
  delete f->State;
  f->State = nullptr;
  return rc != SQLITE_OK ? rc : closed;
}

int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return OnLog(file, [&] { return RealMethods(file)->xRead(Cast(file)->Real(), data, amount, offset); });
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  TFile* f = Cast(file);
  if (!f->State->Log) return RealMethods(file)->xWrite(f->Real(), data, amount, offset);
  std::lock_guard guard(f->State->Lock);
  return GatherWrite(f, data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return OnLog(file, [&] { return RealMethods(file)->xTruncate(Cast(file)->Real(), size); });
}

int Sync(sqlite3_file* file, int flags) {
  return OnLog(file, [&] { return RealMethods(file)->xSync(Cast(file)->Real(), flags); });
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return OnLog(file, [&] { return RealMethods(file)->xFileSize(Cast(file)->Real(), size); });
}

int Lock(sqlite3_file* file, int level) { return RealMethods(file)->xLock(Cast(file)->Real(), level); }
int Unlock(sqlite3_file* file, int level) { return RealMethods(file)->xUnlock(Cast(file)->Real(), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return RealMethods(file)->xCheckReservedLock(Cast(file)->Real(), out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
  return OnLog(file, [&] { return RealMethods(file)->xFileControl(Cast(file)->Real(), op, arg); });
}

int SectorSize(sqlite3_file* file) { return RealMethods(file)->xSectorSize(Cast(file)->Real()); }
int DeviceCharacteristics(sqlite3_file* file) {
  return RealMethods(file)->xDeviceCharacteristics(Cast(file)->Real());
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  const auto* m = RealMethods(file);
  if (m->iVersion < 2 || !m->xShmMap) return SQLITE_IOERR_SHMMAP;
  return m->xShmMap(Cast(file)->Real(), region, size, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  const auto* m = RealMethods(file);
  if (m->iVersion < 2 || !m->xShmLock) return SQLITE_IOERR_SHMLOCK;
  return m->xShmLock(Cast(file)->Real(), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file) {
  TFile* f = Cast(file);
  const auto* m = RealMethods(file);
  // SQLite publishes a commit to readers after this barrier. The commit frame has written its
  // log's gathered frames already; this only covers a way of writing SQLite may take one day.
  if (!f->State->Log) WriteLogsNamed(f->State->LogName);
  if (m->iVersion >= 2 && m->xShmBarrier) m->xShmBarrier(f->Real());
}

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  const auto* m = RealMethods(file);
  if (m->iVersion < 2 || !m->xShmUnmap) return SQLITE_OK;
  return m->xShmUnmap(Cast(file)->Real(), deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  const auto* m = RealMethods(file);
  if (m->iVersion < 3 || !m->xFetch) {
    *out = nullptr;
    return SQLITE_OK;
  }
  return m->xFetch(Cast(file)->Real(), offset, amount, out);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  const auto* m = RealMethods(file);
  if (m->iVersion < 3 || !m->xUnfetch) return SQLITE_OK;
  return m->xUnfetch(Cast(file)->Real(), offset, page);
}

const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

// ---- the layer --------------------------------------------------------------------------------

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  TFile* f = Cast(file);
  f->Base.pMethods = nullptr;
  f->State = nullptr;
  sqlite3_file* real = f->Real();
  std::memset(real, 0, static_cast<size_t>(gReal->szOsFile));
  const int rc = gReal->xOpen(gReal, name, real, flags, outFlags);
  if (rc != SQLITE_OK) {
    // The system's layer may want its close even after a failed open.
    if (real->pMethods) real->pMethods->xClose(real);
    return rc;
  }
  auto* state = new (std::nothrow) TFileState;
  if (!state) {
    real->pMethods->xClose(real);
    return SQLITE_NOMEM;
  }
  f->State = state;
  if (flags & SQLITE_OPEN_WAL) {
    state->Log = true;
    state->LogName = name ? name : "";
    std::lock_guard registry(gLogsLock);
    gLogs.emplace(state->LogName, f);
    gLogCount.fetch_add(1, std::memory_order_release);
  } else if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
    state->LogName = std::string(name) + "-wal";
  }
  f->Base.pMethods = &kMethods;
  return SQLITE_OK;
}

bool IsLogName(const char* name) {
  const size_t length = name ? std::strlen(name) : 0;
  return length > 4 && std::memcmp(name + length - 4, "-wal", 4) == 0;
}

// Keeps a log SQLite is done with as a file without a header (see the header of this file).
// False when it is not kept; it is then deleted as asked. A log larger than the size kept is
// never cut down: until its header is cleared it is a log, and a cut one holds only its first
// commits, which the next opener (after a kill at that moment) would read as the latest, over
// the newer pages of the file. The file's own writes go through the system's layer, as SQLite's do.
bool KeepLog(const char* name) {
  struct stat st {};
  if (::lstat(name, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<size_t>(st.st_size) > gKeptLogBytes.load(std::memory_order_relaxed)) return false;
  std::unique_ptr<char[]> memory(new (std::nothrow) char[static_cast<size_t>(gReal->szOsFile)]());
  if (!memory) return false;
  auto* file = reinterpret_cast<sqlite3_file*>(memory.get());
  int flags = 0;
  if (gReal->xOpen(gReal, name, file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_WAL, &flags) != SQLITE_OK) {
    if (file->pMethods) file->pMethods->xClose(file);
    return false;
  }
  static const char cleared[kLogHeaderBytes] = {};
  const bool kept = file->pMethods->xWrite(file, cleared, kLogHeaderBytes, 0) == SQLITE_OK;
  file->pMethods->xClose(file);
  return kept;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (IsLogName(name) && KeepLog(name)) return SQLITE_OK;
  return gReal->xDelete(gReal, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return gReal->xFullPathname(gReal, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return gReal->xDlOpen(gReal, name); }
void DlError(sqlite3_vfs*, int size, char* out) { gReal->xDlError(gReal, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return gReal->xDlSym(gReal, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { gReal->xDlClose(gReal, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return gReal->xRandomness(gReal, size, out); }
int Sleep(sqlite3_vfs*, int micro) { return gReal->xSleep(gReal, micro); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
  return gReal->xGetLastError ? gReal->xGetLastError(gReal, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  if (gReal->iVersion >= 2 && gReal->xCurrentTimeInt64) return gReal->xCurrentTimeInt64(gReal, out);
  double days = 0;
  const int rc = gReal->xCurrentTime(gReal, &days);
  *out = static_cast<sqlite3_int64>(days * 86400000.0);
  return rc;
}
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return gReal->iVersion >= 3 && gReal->xSetSystemCall ? gReal->xSetSystemCall(gReal, name, call) : SQLITE_NOTFOUND;
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name) {
  return gReal->iVersion >= 3 && gReal->xGetSystemCall ? gReal->xGetSystemCall(gReal, name) : nullptr;
}
const char* NextSystemCall(sqlite3_vfs*, const char* name) {
  return gReal->iVersion >= 3 && gReal->xNextSystemCall ? gReal->xNextSystemCall(gReal, name) : nullptr;
}

sqlite3_vfs gLayer = {};

} // namespace

void SetKeptLogBytes(size_t bytes) { gKeptLogBytes.store(bytes, std::memory_order_relaxed); }
size_t KeptLogBytes() { return gKeptLogBytes.load(std::memory_order_relaxed); }

const char* ArchiveVfsName() {
  static const char* const name = []() -> const char* {
    gReal = sqlite3_vfs_find(nullptr);
    if (!gReal) return nullptr;
    gLayer.iVersion = 3;
    gLayer.szOsFile = static_cast<int>(TFile::RealOffset()) + gReal->szOsFile;
    gLayer.mxPathname = gReal->mxPathname;
    gLayer.zName = "kwlog";
    gLayer.xOpen = Open;
    gLayer.xDelete = Delete;
    gLayer.xAccess = Access;
    gLayer.xFullPathname = FullPathname;
    gLayer.xDlOpen = DlOpen;
    gLayer.xDlError = DlError;
    gLayer.xDlSym = DlSym;
    gLayer.xDlClose = DlClose;
    gLayer.xRandomness = Randomness;
    gLayer.xSleep = Sleep;
    gLayer.xCurrentTime = CurrentTime;
    gLayer.xGetLastError = GetLastError;
    gLayer.xCurrentTimeInt64 = CurrentTimeInt64;
    gLayer.xSetSystemCall = SetSystemCall;
    gLayer.xGetSystemCall = GetSystemCall;
    gLayer.xNextSystemCall = NextSystemCall;
    return sqlite3_vfs_register(&gLayer, 0) == SQLITE_OK ? gLayer.zName : nullptr;
  }();
  return name;
}

} // namespace Orvel
