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

} // namespace

TEST(CompactMutexTest, KeepsThreadsOutWhileHeldAndWakesThemOnRelease) {
  ExpectExclusiveUnderContention<TCompactMutex>();
  ExpectExclusiveUnderContention<TCompactRecursiveMutex>();

  TCompactMutex lock;
  lock.lock();
  EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.try_lock(); }).get());
  // A waiter blocked in lock() gets in once the holder lets go.
  std::promise<void> started;
  auto waiter = std::async(std::launch::async, [&] {
    started.set_value();
    lock.lock();
    lock.unlock();
  });
  started.get_future().wait();
  lock.unlock();
  waiter.get();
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
