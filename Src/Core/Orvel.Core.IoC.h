#pragma once
// The resolution side of the service container: any code, in the core or in a package, asks for
// an interface and gets a reference-counted object back.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Orvel.Core.IoC.Register.h"

namespace Orvel {

class TCoreIoC {
public:
  template <NamedInterface TInterface>
  static std::shared_ptr<TInterface> Resolve(std::string_view name = {}) {
    TIoCRegistrationBase& reg = Find(TInterface::kName, name);
    // A new instance per resolution needs no lock: registrations are never removed while the
    // core runs, and constructors that take locks of their own (a namespace creating its
    // variables) must not do so under the container's lock.
    if (!reg.IsSingleton) return Query<TInterface>(Create(reg));
    if (auto existing = reg.Instance.load(std::memory_order_acquire)) return Query<TInterface>(existing);
    std::lock_guard<std::recursive_mutex> guard(IocContainerLock());
    auto instance = reg.Instance.load(std::memory_order_acquire);
    if (!instance) {
      instance = Create(reg);
      reg.Instance.store(instance, std::memory_order_release);
    }
    // An instance that fails the query stays stored, as it was created.
    return Query<TInterface>(instance);
  }

  // Drops the kept instance of a singleton registration; the registration stays.
  template <NamedInterface TInterface>
  static void ReleaseSingleton() {
    ReleaseSingletonOf(TInterface::kName);
  }

  // Frees every registration (IocContainerCleanUp).
  static void ReleaseSingletons();

private:
  // Raises EIoCResolutionException "No implementation registered for type %s".
  static TIoCRegistrationBase& Find(std::string_view interfaceName, std::string_view name);
  // Creates through the class, else the delegate ("The Activator Delegate registered for type %s
  // did not instantiate an instance").
  static std::shared_ptr<IInterface> Create(TIoCRegistrationBase& reg);
  static void ReleaseSingletonOf(std::string_view interfaceName);
  [[noreturn]] static void NotImplemented(std::string_view interfaceName);

  template <class TInterface>
  static std::shared_ptr<TInterface> Query(const std::shared_ptr<IInterface>& obj) {
    auto result = std::dynamic_pointer_cast<TInterface>(obj);
    if (!result) NotImplemented(TInterface::kName);
    return result;
  }
};

} // namespace Orvel
