#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

using namespace Orvel;

namespace {

// Threads adding to a plain counter under the lock: a lock that let two in at once loses adds
// (and shows under the thread sanitizer); one that lost a wake-up hangs.
template <class TLock>
void ExpectExclusiveUnderContention() {
  TLock lock;
  long counter = 0;
  constexpr int kThreads = 6, kRounds = 40000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        std::lock_guard guard(lock);
        ++counter;
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(counter, long(kThreads) * kRounds);
}

// Tells when a thread is about to sleep in lock() on the one lock watched.
struct TWaiterWatch {
  static inline std::atomic<const TCompactMutex*> Watched{nullptr};
  static inline std::promise<void>* Blocked = nullptr;
  static void Hook(const TCompactMutex& lock) {
    const TCompactMutex* expected = &lock;
    if (Watched.compare_exchange_strong(expected, nullptr)) Blocked->set_value();
  }
};

} // namespace

TEST(CompactMutexTest, KeepsThreadsOutWhileHeldAndWakesThemOnRelease) {
  ExpectExclusiveUnderContention<TCompactMutex>();
  ExpectExclusiveUnderContention<TCompactRecursiveMutex>();

  TCompactMutex lock;
  lock.lock();
  EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.try_lock(); }).get());
  // A waiter blocked in lock() gets in once the holder lets go: the lock is let go only after the
  // waiter has found it held and is about to sleep.
  std::promise<void> blocked;
  TWaiterWatch::Blocked = &blocked;
  TWaiterWatch::Watched = &lock;
  TCompactMutex::SetWaitHook(&TWaiterWatch::Hook);
  auto waiter = std::async(std::launch::async, [&] {
    lock.lock();
    lock.unlock();
  });
  blocked.get_future().wait();
  lock.unlock();
  waiter.get();
  TCompactMutex::SetWaitHook(nullptr);
  EXPECT_TRUE(lock.try_lock());
  lock.unlock();
}

TEST(CompactMutexTest, RecursiveLockIsReenteredByItsHolderOnlyAndFreedByTheLastUnlock) {
  TCompactRecursiveMutex lock;
  auto otherThreadGetsIn = [&] {
    return std::async(std::launch::async, [&] {
      if (!lock.try_lock()) return false;
      lock.unlock();
      return true;
    }).get();
  };
  lock.lock();
  EXPECT_TRUE(lock.try_lock());
  lock.lock();
  lock.unlock();
  lock.unlock();
  EXPECT_FALSE(otherThreadGetsIn()); // still held once
  lock.unlock();
  EXPECT_TRUE(otherThreadGetsIn());
}
