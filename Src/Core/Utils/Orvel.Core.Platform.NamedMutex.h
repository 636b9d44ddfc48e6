#pragma once
// Named mutexes shared by every process of the user, standing in for the system's "Global\…"
// mutexes. Within the process a table keeps each name's owner thread and recursion count, so a
// thread may take a name again and only the owner can release it; across processes the owner
// holds an flock on a lock file named by a hash of the name, in a per-user 0700 folder
// (TXdgFolders::LockDir). The kernel drops the flock of a process that dies, so a killed holder
// frees the lock; the next owner learns that it was abandoned.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(ENamedMutexError, Exception);

struct TNamedLockEntry;

// One handle on a named mutex (the system's CreateMutex without initial ownership). Handles of
// one name share ownership state; ownership belongs to a thread, not to a handle.
class TNamedMutex {
public:
  // Raises ENamedMutexError with the system's message when the lock file cannot be made.
  explicit TNamedMutex(std::string_view name);
  ~TNamedMutex();
  TNamedMutex(const TNamedMutex&) = delete;
  TNamedMutex& operator=(const TNamedMutex&) = delete;

  // wrSignaled or wrAbandoned once the calling thread owns the mutex (again); wrTimeout;
  // wrError with errno set when the lock file fails.
  TWaitResult WaitFor(uint32_t timeoutMs);
  // False (and nothing changes) when the calling thread does not own the mutex.
  bool Release();
  bool OwnedByCurrentThread() const;
  const std::string& Name() const { return FName; }

  // The lock file of a name: <lock folder>/<64-bit FNV-1a of the name in hexadecimal>.lock.
  static std::string LockFileName(std::string_view name);

private:
  std::string FName;
  std::shared_ptr<TNamedLockEntry> FEntry;
};

} // namespace Orvel
