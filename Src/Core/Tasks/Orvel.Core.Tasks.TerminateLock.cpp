/*
 * Keeps a held flag under a mutex that is locked only briefly; Acquire waits on a condition until
 * the flag is clear, and Release clears it.
 */
#include "Core/Tasks/Orvel.Core.Tasks.TerminateLock.h"

#include <chrono>

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ETerminateLockError);

bool TTerminateLock::Acquire(uint32_t timeoutMs) {
  std::unique_lock guard(FLock);
  auto free = [this] { return !FHeld; };
  if (timeoutMs == INFINITE)
    FReleased.wait(guard, free);
  else if (!FReleased.wait_for(guard, std::chrono::milliseconds(timeoutMs), free))
    return false;
  FHeld = true;
  return true;
}

void TTerminateLock::Release() {
  {
    std::lock_guard guard(FLock);
    if (!FHeld) throw ETerminateLockError("Terminate lock released while it is not held");
    FHeld = false;
  }
  // Notified after FLock is released, so the woken waiter does not block on it.
  FReleased.notify_one();
}

bool TTerminateLock::IsHeld() const {
  std::lock_guard guard(FLock);
  return FHeld;
}

} // namespace Orvel
