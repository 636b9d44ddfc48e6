#pragma once
// A re-entrant lock that fills a cache line of its own (128 bytes), so locks placed next to each
// other in memory do not contend for one line.
#include <mutex>

namespace Orvel {

class alignas(128) TCriticalSection {
public:
  void Enter() { FLock.lock(); }
  void Leave() { FLock.unlock(); }
  bool TryEnter() { return FLock.try_lock(); }
  // BasicLockable, for std::lock_guard and std::scoped_lock.
  void lock() { FLock.lock(); }
  void unlock() { FLock.unlock(); }
  bool try_lock() { return FLock.try_lock(); }

private:
  std::recursive_mutex FLock;
};

static_assert(sizeof(TCriticalSection) == 128, "a critical section fills one 128-byte line");

} // namespace Orvel
