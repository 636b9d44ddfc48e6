/*
 * Tests a table of named locks under several threads: names match in any case, one thread holds a
 * name at a time, and the holder may take it again. That a thread is blocked is shown by its
 * future still not being ready after 30 milliseconds. A Count of 0 at the end shows that released
 * names leave no entry behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.LockList.h"

using namespace Orvel;

TEST(LockListTest, ThreadsTakingOneNameInAnyCaseRunOneAfterTheOther) {
  TKWLockList locks;
  // inside counts the threads between acquire and release, and most keeps the highest count seen;
  // two holders at once would make it 2.
  std::atomic<int> inside{0}, most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Half of the threads use each spelling and all release with a third, so the name has to
        // be folded in both calls.
        locks.AcquireLock(t % 2 ? "Build" : "bUILD");
        int now = ++inside;
        most = std::max(most.load(), now);
        // Gives the other threads a chance to run while the lock is held.
        std::this_thread::yield();
        --inside;
        locks.ReleaseLock("build");
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(most, 1);
  EXPECT_EQ(locks.Count(), 0);
}

TEST(LockListTest, AThreadWaitingForOneNameDoesNotHoldUpOthers) {
  TKWLockList locks;
  locks.AcquireLock("A");
  auto waiterForA = std::async(std::launch::async, [&] {
    locks.AcquireLock("A");
    locks.ReleaseLock("A");
  });
  EXPECT_EQ(waiterForA.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout);
  // While that thread waits for A, B is free for a third.
  auto takerOfB = std::async(std::launch::async, [&] {
    locks.AcquireLock("B");
    locks.ReleaseLock("B");
  });
  // Five seconds is only the upper limit; the wait ends as soon as B has been taken and released.
  EXPECT_EQ(takerOfB.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  // Has to come before the get below, which would otherwise wait for a thread that is itself
  // waiting for A.
  locks.ReleaseLock("A");
  waiterForA.get();
  EXPECT_EQ(locks.Count(), 0);
}

TEST(LockListTest, ReentryAndReleaseByTheHolderOnly) {
  TKWLockList locks;
  locks.AcquireLock("A");
  locks.AcquireLock("a");
  // Taking a name again deepens the same entry and adds no second one.
  EXPECT_EQ(locks.Count(), 1);

  std::string refused = std::async(std::launch::async, [&] {
                          try {
                            locks.ReleaseLock("A");
                            return std::string();
                          } catch (const ELockListError& e) {
                            return e.Message();
                          }
                        }).get();
  EXPECT_EQ(refused, "Lock [A] is not held by this thread");

  locks.ReleaseLock("A");
  auto other = std::async(std::launch::async, [&] {
    locks.AcquireLock("A");
    locks.ReleaseLock("A");
  });
  EXPECT_EQ(other.wait_for(std::chrono::milliseconds(30)), std::future_status::timeout); // taken twice, released once
  locks.ReleaseLock("A");
  other.get();
  EXPECT_EQ(locks.Count(), 0);
  locks.ReleaseLock("unknown"); // nothing happens
}

TEST(LockListTest, TheProcessWideTableIsOne) {
  // Both calls return the same object, so separate callers share one set of names.
  EXPECT_EQ(LockList(), LockList());
  LockList()->AcquireLock("x");
  LockList()->ReleaseLock("X");
  EXPECT_EQ(std::dynamic_pointer_cast<TKWLockList>(LockList())->Count(), 0);
}
