#pragma once
// A lock that is not owned by a thread: one thread may take it and another release it. The engine
// runs each build on a new thread while a runner keeps holding the lock between builds, which a
// mutex (owned by the thread that locked it) does not allow.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(ETerminateLockError, Exception);

class TTerminateLock {
public:
  // Waits up to `timeoutMs` (INFINITE: no limit); true when the lock was taken.
  bool Acquire(uint32_t timeoutMs = INFINITE);
  // Takes the lock only when it is free at once.
  bool TryAcquire() { return Acquire(0); }
  // Raises ETerminateLockError "Terminate lock released while it is not held" when free.
  void Release();
  bool IsHeld() const;

private:
  mutable std::mutex FLock;
  std::condition_variable FReleased;
  bool FHeld = false;
};

} // namespace Orvel
