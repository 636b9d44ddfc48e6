/*
 * Runs a one-shot countdown on a thread of its own: the constructor starts Execute, which asks the
 * target for its minutes, sleeps on a condition variable and calls TimeoutExpired if nothing ended
 * the wait first. DoTerminate sets both flags under FLock and wakes the sleeper, and the
 * destructor then joins it. FLock guards the flags and is not held while the target's methods are
 * called.
 */
#include "Core/Process/Orvel.Core.TimeoutMonitorThread.h"

#include <chrono>

namespace Orvel {

IKWTimeoutTarget::~IKWTimeoutTarget() = default;

TTimeoutMonitorThread::TTimeoutMonitorThread(std::shared_ptr<IKWTimeoutTarget> target, uint32_t millisecondsPerMinute)
    : FTarget(std::move(target)), FMillisecondsPerMinute(millisecondsPerMinute) {
  FThread = std::thread([this] { Execute(); });
}

TTimeoutMonitorThread::~TTimeoutMonitorThread() {
  DoTerminate();
  WaitFor();
}

void TTimeoutMonitorThread::DoTerminate() {
  std::lock_guard guard(FLock);
  FTerminated = true;
  FReleased = true;
  FTimeoutSemaphore.notify_all();
}

bool TTimeoutMonitorThread::Terminated() const {
  std::lock_guard guard(FLock);
  return FTerminated;
}

void TTimeoutMonitorThread::WaitFor() {
  // A thread cannot join itself, so a call made from within TimeoutExpired returns at once.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void TTimeoutMonitorThread::Execute() {
  std::shared_ptr<IKWTimeoutTarget> target = FTarget;
  bool expired = false;
  if (target && !Terminated()) {
    // 64-bit: minutes times 60000 overflows 32 bits past 35791 minutes. A negative count waits
    // without limit, as the unsigned wait it once became did in effect.
    int32_t minutes = target->GetTimeoutMinutes();
    std::unique_lock lock(FLock);
    if (minutes < 0) {
      FTimeoutSemaphore.wait(lock, [this] { return FReleased; });
    } else {
      auto limit = std::chrono::milliseconds(static_cast<int64_t>(minutes) * FMillisecondsPerMinute);
      // wait_for returns the predicate, so false means the time ran out unreleased; 0 minutes
      // expires at once.
      expired = !FTimeoutSemaphore.wait_for(lock, limit, [this] { return FReleased; });
    }
    expired = expired && !FTerminated;
  }
  if (expired) target->TimeoutExpired();
  target.reset();
  std::lock_guard guard(FLock);
  FTarget.reset();
}

} // namespace Orvel
