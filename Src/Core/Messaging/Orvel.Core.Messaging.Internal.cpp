#include "Core/Messaging/Orvel.Core.Messaging.Internal.h"

#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"

namespace Orvel {

IMessage::~IMessage() = default;

namespace {
std::atomic<int32_t> gQueueDepth{0};
std::atomic<uint32_t> gPushbackTimeout{600000};
std::atomic<uint32_t> gGatherTime{2};
std::atomic<uint32_t> gMainThreadYield{1};
TEvent& Gate() {
  static TEvent gate(true, true); // manual reset, open
  return gate;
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

void TMessagingControl::IncrementGlobalQueueDepth() {
  if (gQueueDepth.fetch_add(1) + 1 != kHighWater) return;
  std::lock_guard guard(GateLock());
  if (gQueueDepth.load() >= kHighWater) Gate().ResetEvent();
}

void TMessagingControl::DecrementGlobalQueueDepth(int32_t count) {
  if (count <= 0) return;
  const int32_t before = gQueueDepth.fetch_sub(count);
  // Opened when the depth falls to the low water or passes it.
  if (before <= kLowWater || before - count > kLowWater) return;
  std::lock_guard guard(GateLock());
  if (gQueueDepth.load() <= kLowWater) Gate().SetEvent();
}

void TMessagingControl::PushbackIfNeeded() {
  if (gQueueDepth.load() < kHighWater) return;
  if (IsMainThread()) return; // the main thread drains the UI dispatchers: never hold it
  if (Gate().WaitFor(gPushbackTimeout.load()) == TWaitResult::wrTimeout) Gate().SetEvent();
}

int32_t TMessagingControl::GetGlobalQueueDepth() { return gQueueDepth.load(); }
void TMessagingControl::SetPushbackTimeout(uint32_t ms) { gPushbackTimeout.store(ms); }
uint32_t TMessagingControl::PushbackTimeout() { return gPushbackTimeout.load(); }
void TMessagingControl::SetGatherTime(uint32_t ms) { gGatherTime.store(ms); }
uint32_t TMessagingControl::GatherTime() { return gGatherTime.load(); }
void TMessagingControl::SetMainThreadYield(uint32_t ms) { gMainThreadYield.store(ms); }
uint32_t TMessagingControl::MainThreadYield() { return gMainThreadYield.load(); }

} // namespace Orvel
