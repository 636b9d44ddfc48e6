#include "Core/Orvel.Core.Services.Internal.h"

namespace Orvel {

TIoCRegistrationBase::~TIoCRegistrationBase() = default;

namespace {
std::atomic<TIoCStore*> gStore{nullptr};
}

TIoCStore& IocContainerInfo() {
  TIoCStore* store = gStore.load(std::memory_order_acquire);
  if (store) return *store;
  auto* fresh = new TIoCStore;
  if (gStore.compare_exchange_strong(store, fresh, std::memory_order_acq_rel)) return *fresh;
  delete fresh; // another thread published first
  return *store;
}

void IocContainerCleanUp() {
  TIoCStore* store = gStore.exchange(nullptr, std::memory_order_acq_rel);
  delete store; // frees every registration and the instances they keep
}

std::recursive_mutex& IocContainerLock() {
  static std::recursive_mutex lock;
  return lock;
}

} // namespace Orvel
