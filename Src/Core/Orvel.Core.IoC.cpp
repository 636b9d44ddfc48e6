/*
 * Finds registrations, creates their objects and drops kept singletons for the templates in the
 * header. Resolve gets a registration from Find, an object from Create and casts it; a failed
 * lookup, a null delegate result or a failed cast raises EIoCResolutionException. The store owns
 * the registrations, so a reference from Find dies with ReleaseSingletons.
 */
#include "Core/Orvel.Core.IoC.h"

namespace Orvel {

TIoCRegistrationBase& TCoreIoC::Find(std::string_view interfaceName, std::string_view name) {
  auto& store = IocContainerInfo();
  auto it = store.find(IocKey(interfaceName, name));
  if (it == store.end()) throw EIoCResolutionException(Format("No implementation registered for type %s", {interfaceName}));
  return *it->second;
}

std::shared_ptr<IInterface> TCoreIoC::Create(TIoCRegistrationBase& reg) {
  if (reg.ImplClass) return reg.ImplClass();
  auto delegate = reg.Delegate();
  std::shared_ptr<IInterface> obj = delegate ? delegate() : nullptr;
  if (!obj)
    throw EIoCResolutionException(
        Format("The Activator Delegate registered for type %s did not instantiate an instance", {reg.InterfaceName}));
  return obj;
}

void TCoreIoC::NotImplemented(std::string_view interfaceName) {
  throw EIoCResolutionException(
      Format("The Implementation registered for type %s does not actually implement %s", {interfaceName, interfaceName}));
}

void TCoreIoC::ReleaseSingletonOf(std::string_view interfaceName) {
  TIoCRegistrationBase& reg = Find(interfaceName, {});
  if (!reg.IsSingleton) return;
  std::shared_ptr<IInterface> dropped;
  {
    // Resolve checks and stores the instance under this same lock, so a release cannot fall
    // between the two.
    std::lock_guard<std::recursive_mutex> guard(IocContainerLock());
    dropped = reg.Instance.exchange(nullptr, std::memory_order_acq_rel);
  }
  // The instance goes outside the lock, so a destructor that resolves services cannot deadlock.
}

void TCoreIoC::ReleaseSingletons() {
  IocContainerCleanUp();
  // FindDefault caches pointers into the store just deleted; this must follow before anything
  // resolves again.
  IocRegistrationsChanged();
}

} // namespace Orvel
