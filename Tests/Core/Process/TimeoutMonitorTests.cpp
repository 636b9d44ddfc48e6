#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "Core/Process/Orvel.Core.TimeoutMonitorThread.h"
#include "ProcessTestSupport.h"

using namespace Orvel;
using namespace std::chrono_literals;

namespace {

class TTarget : public IKWTimeoutTarget {
public:
  explicit TTarget(int32_t minutes) : Minutes(minutes) {}
  int32_t GetTimeoutMinutes() override { return Minutes; }
  void TimeoutExpired() override { ++Expired; }
  int32_t Minutes;
  std::atomic<int> Expired{0};
};

TEST(TimeoutMonitorTest, ZeroMinutesExpiresAtOnce) {
  auto target = std::make_shared<TTarget>(0);
  TTimeoutMonitorThread monitor(target);
  EXPECT_TRUE(ProcessTest::WaitUntil([&] { return target->Expired.load() == 1; }, 2s));
}

TEST(TimeoutMonitorTest, ExpiresOnceAfterItsMinutes) {
  auto target = std::make_shared<TTarget>(2);
  {
    TTimeoutMonitorThread monitor(target, 20); // a minute of 20 ms
    EXPECT_TRUE(ProcessTest::WaitUntil([&] { return target->Expired.load() == 1; }, 2s));
    std::this_thread::sleep_for(60ms);
  }
  EXPECT_EQ(target->Expired.load(), 1);
  EXPECT_EQ(target.use_count(), 1); // the thread let its target go
}

TEST(TimeoutMonitorTest, FreeingEarlyReturnsAtOnceAndNeverExpires) {
  // Minutes whose product with 60000 overflows 32 bits must still be a long wait.
  for (int32_t minutes : {5, 40000, -1}) {
    auto target = std::make_shared<TTarget>(minutes);
    auto start = std::chrono::steady_clock::now();
    {
      TTimeoutMonitorThread monitor(target);
      std::this_thread::sleep_for(30ms);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << minutes;
    EXPECT_EQ(target->Expired.load(), 0) << minutes;
  }
}

} // namespace
