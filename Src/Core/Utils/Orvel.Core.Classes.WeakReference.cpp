#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

TWeakReferencedObject::~TWeakReferencedObject() { delete FMonitor.load(std::memory_order_acquire); }

int TWeakReferencedObject::GetRefCount() const { return static_cast<int>(weak_from_this().use_count()); }

std::recursive_mutex& TWeakReferencedObject::Monitor() const {
  auto* m = FMonitor.load(std::memory_order_acquire);
  if (m) return *m;
  auto* fresh = new std::recursive_mutex;
  if (FMonitor.compare_exchange_strong(m, fresh, std::memory_order_acq_rel)) return *fresh;
  delete fresh; // another thread published first
  return *m;
}

bool SafeMonitorTryEnter(const TWeakReferencedObject* obj) { return obj && obj->Monitor().try_lock(); }
void MonitorEnter(const TWeakReferencedObject* obj) { obj->Monitor().lock(); }
void MonitorExit(const TWeakReferencedObject* obj) { obj->Monitor().unlock(); }

} // namespace Orvel
