#include "Core/Messaging/Orvel.Core.Messaging.Internal.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"

namespace Orvel {

IMessage::~IMessage() = default;

void SleepOnWord(std::atomic<uint32_t>& word, uint32_t expected, uint32_t timeoutMs) {
  static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the kernel waits on the word itself");
  timespec limit{static_cast<time_t>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000000L};
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
          timeoutMs == INFINITE ? nullptr : &limit, nullptr, 0);
}

void WakeWordSleepers(std::atomic<uint32_t>& word, bool all) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, all ? INT_MAX : 1, nullptr, nullptr, 0);
}

namespace {
std::atomic<int32_t> gQueueDepth{0};
std::atomic<uint32_t> gPushbackTimeout{600000};
std::atomic<uint32_t> gGatherTime{2};
std::atomic<uint32_t> gMainThreadYield{1};
// The gate that holds posters back: 1 while closed. Posters sleep on it; opening it wakes them
// only when some sleep.
std::atomic<uint32_t> gGateClosed{0};
std::atomic<uint32_t> gGateSleepers{0};
void OpenGate() {
  gGateClosed.store(0);
  if (gGateSleepers.load() != 0) WakeWordSleepers(gGateClosed, true);
}
// Orders the gate's changes. Crossing the high water and crossing the low water are told apart
// from the gate's change by a moment, so each change looks at the depth again under this lock: a
// close that came after the drain that should have opened the gate would hold back every poster
// with nothing queued.
std::mutex& GateLock() {
  static std::mutex lock;
  return lock;
}
} // namespace

bool TMessagingControl::IncrementGlobalQueueDepth() {
  if (gQueueDepth.fetch_add(1) + 1 != kHighWater) return false;
  std::lock_guard guard(GateLock());
  if (gQueueDepth.load() < kHighWater) return false;
  gGateClosed.store(1);
  return true;
}

void TMessagingControl::DecrementGlobalQueueDepth(int32_t count) {
  if (count <= 0) return;
  const int32_t before = gQueueDepth.fetch_sub(count);
  // Opened when the depth falls to the low water or passes it.
  if (before <= kLowWater || before - count > kLowWater) return;
  std::lock_guard guard(GateLock());
  if (gQueueDepth.load() <= kLowWater) OpenGate();
}

void TMessagingControl::PushbackIfNeeded() {
  if (gQueueDepth.load() < kHighWater) return;
  if (IsMainThread()) return; // the main thread drains the UI dispatchers: never hold it
  if (gGateClosed.load() == 0) return;
  const uint32_t timeout = gPushbackTimeout.load();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  // Counted before the last look at the gate, which the opener sets before it looks at the count.
  gGateSleepers.fetch_add(1);
  while (gGateClosed.load() != 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      // Held too long: the gate opens for everyone, as the drain would have opened it.
      std::lock_guard guard(GateLock());
      OpenGate();
      break;
    }
    SleepOnWord(gGateClosed, 1, static_cast<uint32_t>(left.count()));
  }
  gGateSleepers.fetch_sub(1);
}

int32_t TMessagingControl::GetGlobalQueueDepth() { return gQueueDepth.load(); }
bool TMessagingControl::GateClosed() { return gGateClosed.load() != 0; }
void TMessagingControl::SetPushbackTimeout(uint32_t ms) { gPushbackTimeout.store(ms); }
uint32_t TMessagingControl::PushbackTimeout() { return gPushbackTimeout.load(); }
void TMessagingControl::SetGatherTime(uint32_t ms) { gGatherTime.store(ms); }
uint32_t TMessagingControl::GatherTime() { return gGatherTime.load(); }
void TMessagingControl::SetMainThreadYield(uint32_t ms) { gMainThreadYield.store(ms); }
uint32_t TMessagingControl::MainThreadYield() { return gMainThreadYield.load(); }

} // namespace Orvel
