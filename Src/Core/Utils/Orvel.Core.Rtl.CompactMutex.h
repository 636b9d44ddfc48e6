#pragma once
// Locks for objects that exist by the hundred thousand (the actions of a large project): a
// std::mutex takes 40 bytes and a std::recursive_mutex as many, these take 4 and 12. Both wait
// in the kernel (a futex, through std::atomic's wait) when the lock is taken, never spin long,
// and meet the standard Lockable requirements, so std::lock_guard and std::unique_lock take them.
#include <atomic>
#include <cstdint>

namespace Orvel {

// A non-recursive lock: 0 free, 1 held, 2 held with (possibly) waiters.
class TCompactMutex {
public:
  TCompactMutex() = default;
  TCompactMutex(const TCompactMutex&) = delete;
  TCompactMutex& operator=(const TCompactMutex&) = delete;

  void lock() noexcept {
    uint32_t state = 0;
    if (FState.compare_exchange_strong(state, 1, std::memory_order_acquire, std::memory_order_relaxed)) return;
    // Marked as waited for before sleeping, so the holder's unlock wakes someone.
    if (state != 2) state = FState.exchange(2, std::memory_order_acquire);
    while (state != 0) {
      if (const TWaitHook hook = FWaitHook.load(std::memory_order_acquire)) hook(*this);
      FState.wait(2, std::memory_order_relaxed);
      state = FState.exchange(2, std::memory_order_acquire);
    }
  }
  bool try_lock() noexcept {
    uint32_t state = 0;
    return FState.compare_exchange_strong(state, 1, std::memory_order_acquire, std::memory_order_relaxed);
  }
  void unlock() noexcept {
    if (FState.exchange(0, std::memory_order_release) == 2) FState.notify_one();
  }

  // Tests: run by a thread in lock() that found the lock held and marked it waited for, just
  // before it sleeps (so an unlock from then on wakes it); none is set outside tests.
  using TWaitHook = void (*)(const TCompactMutex& lock);
  static void SetWaitHook(TWaitHook hook) noexcept { FWaitHook.store(hook, std::memory_order_release); }

private:
  std::atomic<uint32_t> FState{0};
  static inline std::atomic<TWaitHook> FWaitHook{nullptr};
};

// A lock its holder may take again; each lock needs its unlock.
class TCompactRecursiveMutex {
public:
  TCompactRecursiveMutex() = default;
  TCompactRecursiveMutex(const TCompactRecursiveMutex&) = delete;
  TCompactRecursiveMutex& operator=(const TCompactRecursiveMutex&) = delete;

  void lock() noexcept {
    const uint32_t me = ThreadToken();
    // Only this thread ever stores its own token, so a relaxed read that sees it is exact.
    if (FOwner.load(std::memory_order_relaxed) == me) {
      ++FDepth;
      return;
    }
    FLock.lock();
    FOwner.store(me, std::memory_order_relaxed);
    FDepth = 1;
  }
  bool try_lock() noexcept {
    const uint32_t me = ThreadToken();
    if (FOwner.load(std::memory_order_relaxed) == me) {
      ++FDepth;
      return true;
    }
    if (!FLock.try_lock()) return false;
    FOwner.store(me, std::memory_order_relaxed);
    FDepth = 1;
    return true;
  }
  void unlock() noexcept {
    if (--FDepth > 0) return;
    FOwner.store(0, std::memory_order_relaxed);
    FLock.unlock();
  }

private:
  // A number of the calling thread's own, never 0 (which stands for no owner). Made in the core
  // library alone: inlined into a package (built with hidden inline functions) it would count
  // with a counter of the package's own, and two threads could hold one number.
  static uint32_t ThreadToken() noexcept;
  TCompactMutex FLock;
  std::atomic<uint32_t> FOwner{0};
  uint32_t FDepth = 0;
};

} // namespace Orvel
