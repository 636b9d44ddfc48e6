#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ENamedMutexError);

struct TNamedLockEntry {
  std::string Key; // the lock file
  int Fd = -1;
  int Handles = 0;
  std::thread::id Owner; // no thread while free
  int Count = 0;         // recursion of the owner; 0 while the owner still waits for the file
  bool Abandoned = false;
  std::condition_variable Released;
};

namespace {

using TClock = std::chrono::steady_clock;

struct TLockTable {
  std::mutex Mutex;
  std::unordered_map<std::string, std::shared_ptr<TNamedLockEntry>> Entries;
};

void ForkPrepare();
void ForkParent();
void ForkChild();

// Never destroyed: threads that end after static destruction still release through it.
TLockTable& Table() {
  static TLockTable* table = [] {
    auto* t = new TLockTable;
    pthread_atfork(ForkPrepare, ForkParent, ForkChild);
    return t;
  }();
  return *table;
}

void ForkPrepare() { Table().Mutex.lock(); }
void ForkParent() { Table().Mutex.unlock(); }
// A forked child owns nothing: the locks belong to the parent's threads. Its copies of the lock
// files are closed (the parent's flocks stay, since the parent keeps its descriptors) and the
// entries are forgotten without being destroyed, as their condition variables may have waiters
// that do not exist in the child.
void ForkChild() {
  auto& t = Table();
  static auto* forgotten = new std::vector<std::shared_ptr<TNamedLockEntry>>;
  for (auto& [key, e] : t.Entries) {
    if (e->Fd >= 0) ::close(e->Fd);
    e->Fd = -1;
    e->Owner = {};
    e->Count = 0;
    e->Handles = 0;
    forgotten->push_back(e);
  }
  t.Entries.clear();
  t.Mutex.unlock();
}

// Called with the table locked.
void CloseIfUnused(TLockTable& t, const std::shared_ptr<TNamedLockEntry>& e) {
  if (e->Handles > 0 || e->Owner != std::thread::id()) return;
  if (e->Fd >= 0) ::close(e->Fd);
  e->Fd = -1;
  auto it = t.Entries.find(e->Key);
  if (it != t.Entries.end() && it->second == e) t.Entries.erase(it);
}

// Called with the table locked, by the owner: the file is emptied before the flock is dropped,
// so the next owner can tell a normal release from a holder that died.
void GiveUp(TLockTable& t, const std::shared_ptr<TNamedLockEntry>& e, bool abandoned) {
  if (e->Fd >= 0) {
    // Should emptying fail, the next owner merely reports the lock abandoned.
    bool emptied = abandoned || ::ftruncate(e->Fd, 0) == 0;
    (void)emptied;
    ::flock(e->Fd, LOCK_UN);
  }
  e->Owner = {};
  e->Count = 0;
  e->Abandoned = abandoned;
  e->Released.notify_all();
  CloseIfUnused(t, e);
}

// What a thread owns when it ends is abandoned, as the system does with mutexes.
struct TThreadOwnedLocks {
  std::vector<std::weak_ptr<TNamedLockEntry>> Entries;
  ~TThreadOwnedLocks() {
    auto& t = Table();
    std::lock_guard lk(t.Mutex);
    const auto me = std::this_thread::get_id();
    for (auto& w : Entries)
      if (auto e = w.lock(); e && e->Owner == me) GiveUp(t, e, true);
  }
  void Add(const std::shared_ptr<TNamedLockEntry>& e) {
    std::erase_if(Entries, [](const auto& w) { return w.expired(); });
    Entries.push_back(e);
  }
};

TThreadOwnedLocks& OwnedByThisThread() {
  thread_local TThreadOwnedLocks owned;
  return owned;
}

// 0 once the flock is held, ETIMEDOUT, or the error of flock.
int LockFile(int fd, std::optional<TClock::time_point> deadline) {
  if (fd < 0) return EBADF;
  if (!deadline) {
    while (::flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return errno;
    return 0;
  }
  // flock has no time-out: poll with a short, growing pause.
  auto pause = std::chrono::microseconds(500);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    auto now = TClock::now();
    if (now >= *deadline) return ETIMEDOUT;
    std::this_thread::sleep_for(std::min<TClock::duration>(pause, *deadline - now));
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

uint64_t Fnv1a64(std::string_view s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

} // namespace

std::string TNamedMutex::LockFileName(std::string_view name) {
  std::string folder = TXdgFolders::EnsureLockDir();
  std::string hex = IntToHex(Fnv1a64(name), 16);
  return folder + "/" + LowerCase(hex) + ".lock";
}

TNamedMutex::TNamedMutex(std::string_view name) : FName(name) {
  std::string key;
  try {
    key = LockFileName(name);
  } catch (const Exception& e) {
    throw ENamedMutexError(e.Message());
  }
  auto& t = Table();
  std::lock_guard lk(t.Mutex);
  auto& slot = t.Entries[key];
  if (!slot) {
    int fd = ::open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      int err = errno;
      t.Entries.erase(key);
      throw ENamedMutexError(SysErrorMessage(err));
    }
    slot = std::make_shared<TNamedLockEntry>();
    slot->Key = key;
    slot->Fd = fd;
  }
  ++slot->Handles;
  FEntry = slot;
}

TNamedMutex::~TNamedMutex() {
  auto& t = Table();
  std::lock_guard lk(t.Mutex);
  --FEntry->Handles;
  CloseIfUnused(t, FEntry);
}

TWaitResult TNamedMutex::WaitFor(uint32_t timeoutMs) {
  auto& t = Table();
  auto& e = FEntry;
  const auto me = std::this_thread::get_id();
  std::optional<TClock::time_point> deadline;
  if (timeoutMs != INFINITE) deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);

  std::unique_lock lk(t.Mutex);
  if (e->Owner == me && e->Count > 0) {
    ++e->Count;
    return TWaitResult::wrSignaled;
  }
  while (e->Owner != std::thread::id()) {
    if (!deadline) {
      e->Released.wait(lk);
    } else if (e->Released.wait_until(lk, *deadline) == std::cv_status::timeout && e->Owner != std::thread::id()) {
      return TWaitResult::wrTimeout;
    }
  }
  // Ours within the process; now the other processes.
  e->Owner = me;
  e->Count = 0;
  const int fd = e->Fd;
  lk.unlock();
  const int err = LockFile(fd, deadline);
  lk.lock();
  if (err != 0) {
    e->Owner = {};
    e->Released.notify_all();
    if (err == ETIMEDOUT) return TWaitResult::wrTimeout;
    errno = err;
    return TWaitResult::wrError;
  }
  struct stat st{};
  bool abandoned = e->Abandoned || (::fstat(fd, &st) == 0 && st.st_size > 0);
  e->Abandoned = false;
  std::string pid = std::to_string(::getpid()) + "\n";
  // The owner mark only tells the next owner that we died holding the lock.
  bool marked = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
  (void)marked;
  e->Count = 1;
  OwnedByThisThread().Add(e);
  return abandoned ? TWaitResult::wrAbandoned : TWaitResult::wrSignaled;
}

bool TNamedMutex::Release() {
  auto& t = Table();
  std::lock_guard lk(t.Mutex);
  if (FEntry->Owner != std::this_thread::get_id() || FEntry->Count == 0) return false;
  if (--FEntry->Count == 0) GiveUp(t, FEntry, false);
  return true;
}

bool TNamedMutex::OwnedByCurrentThread() const {
  auto& t = Table();
  std::lock_guard lk(t.Mutex);
  return FEntry->Owner == std::this_thread::get_id() && FEntry->Count > 0;
}

} // namespace Orvel
