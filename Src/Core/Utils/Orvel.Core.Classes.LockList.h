#pragma once
// The process-wide table of named locks: actions running in parallel branches serialise on a
// lock name. Names compare without regard to case; a thread may take a name it holds again and
// releases it as often; only the holder may release.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(ELockListError, Exception);

struct IKWLockList : virtual IInterface {
  ORVEL_INTERFACE(IKWLockList);
  static constexpr const char* kGUID = "{BBEC0620-6834-48A5-A7DF-17F9806CB9F8}";
  ~IKWLockList() override;
  // Blocks until the calling thread holds the lock of that name.
  virtual void AcquireLock(std::string_view name) = 0;
  // Gives it up; a name not in the table does nothing. A name held by another thread raises
  // ELockListError "Lock [<name>] is not held by this thread" and stays held.
  virtual void ReleaseLock(std::string_view name) = 0;
};

// One name's lock: its holder, how often the holder took it, and how many threads hold it or
// wait for it (the record goes when that reaches 0).
struct TLockRecord {
  std::mutex Guard;
  std::condition_variable Freed;
  std::thread::id Owner;
  int Recursion = 0;
  int Count = 0; // guarded by the table's lock
};

class TKWLockList : public virtual IKWLockList {
public:
  ~TKWLockList() override;
  void AcquireLock(std::string_view name) override;
  void ReleaseLock(std::string_view name) override;
  // Names in the table (held or waited for).
  int Count() const;

private:
  mutable std::mutex FGrabLock;
  std::unordered_map<std::string, std::shared_ptr<TLockRecord>, TTextHash, TTextEqual> FLockList;
};

// The process-wide table, created on first use.
std::shared_ptr<IKWLockList> LockList();

} // namespace Orvel
