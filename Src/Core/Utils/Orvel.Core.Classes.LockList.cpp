/*
 * Maps each name to a shared record, on which a thread waits until the record has no owner.
 * AcquireLock gives up the table lock before it waits, since ReleaseLock needs that lock to free
 * the name. ReleaseLock takes the table lock and then the record's guard, while AcquireLock never
 * holds both, so the two cannot deadlock on them.
 */
#include "Core/Utils/Orvel.Core.Classes.LockList.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ELockListError);

IKWLockList::~IKWLockList() = default;
TKWLockList::~TKWLockList() = default;

void TKWLockList::AcquireLock(std::string_view name) {
  std::shared_ptr<TLockRecord> record;
  {
    // The table lock covers the bookkeeping only, so other names stay available while one
    // name is contended.
    std::lock_guard grab(FGrabLock);
    auto it = FLockList.find(name);
    if (it == FLockList.end()) it = FLockList.emplace(std::string(name), std::make_shared<TLockRecord>()).first;
    record = it->second;
    // Counted before the wait, so the record stays in the table meanwhile. Nested acquires count
    // too: one thread holding the name twice and one waiting give 3.
    ++record->Count;
  }
  const auto me = std::this_thread::get_id();
  std::unique_lock lk(record->Guard);
  if (record->Owner == me) {
    ++record->Recursion;
    return;
  }
  record->Freed.wait(lk, [&] { return record->Owner == std::thread::id(); });
  record->Owner = me;
  record->Recursion = 1;
}

void TKWLockList::ReleaseLock(std::string_view name) {
  std::lock_guard grab(FGrabLock);
  auto it = FLockList.find(name);
  if (it == FLockList.end()) return;
  auto record = it->second;
  {
    std::lock_guard lk(record->Guard);
    if (record->Owner != std::this_thread::get_id())
      throw ELockListError(Format("Lock [%s] is not held by this thread", {name}));
    if (--record->Recursion == 0) {
      record->Owner = {};
      record->Freed.notify_one();
    }
  }
  if (--record->Count == 0) FLockList.erase(it);
}

int TKWLockList::Count() const {
  std::lock_guard grab(FGrabLock);
  return static_cast<int>(FLockList.size());
}

std::shared_ptr<IKWLockList> LockList() {
  static const std::shared_ptr<IKWLockList> list = std::make_shared<TKWLockList>();
  return list;
}

} // namespace Orvel
