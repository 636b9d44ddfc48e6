#pragma once
// The resolution side of the service container: any code, in the core or in a package, asks for
// an interface and gets a reference-counted object back.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeinfo>

#include "Core/Orvel.Core.IoC.Register.h"

namespace Orvel {

class TCoreIoC {
public:
  template <NamedInterface TInterface>
  static std::shared_ptr<TInterface> Resolve(std::string_view name = {}) {
    TIoCRegistrationBase& reg = name.empty() ? FindDefault<TInterface>() : Find(TInterface::kName, name);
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

  // The registration without a name, looked up once per generation of the store: building and
  // lower-casing the key on every resolution cost more than the rest of it. The pair is kept as a
  // sequence lock: writers take turns and mark the pair invalid while they change it, and a reader
  // takes the registration only when it saw the same current generation before and after it, so
  // it never pairs one generation's registration with another's.
  template <class TInterface>
  static TIoCRegistrationBase& FindDefault() {
    static std::atomic<TIoCRegistrationBase*> cached{nullptr};
    static std::atomic<std::uint64_t> cachedGeneration{0};
    static std::mutex writing;
    const std::uint64_t generation = IocGeneration();
    if (cachedGeneration.load() == generation) {
      auto* reg = cached.load();
      if (reg && cachedGeneration.load() == generation) return *reg;
    }
    TIoCRegistrationBase& reg = Find(TInterface::kName, {});
    std::lock_guard<std::mutex> lock(writing);
    cachedGeneration.store(0);
    cached.store(&reg);
    cachedGeneration.store(generation);
    return reg;
  }

  // The cast through the virtual base cost more than the rest of a resolution, though its outcome
  // depends only on the object's class and where the interface pointer lies in the object. Each
  // thread keeps the last outcome as a place in the whole object, for as long as the store's
  // generation lasts: a package's classes go only after its registrations do.
  template <class TInterface>
  static std::shared_ptr<TInterface> Query(const std::shared_ptr<IInterface>& obj) {
    struct TCast {
      std::uint64_t Generation = 0;
      const std::type_info* Class = nullptr;
      std::ptrdiff_t From = 0, To = 0;
    };
    static thread_local TCast last;
    if (!obj) NotImplemented(TInterface::kName);
    auto* whole = static_cast<char*>(dynamic_cast<void*>(obj.get()));
    const TCast now{IocGeneration(), &typeid(*obj), reinterpret_cast<char*>(obj.get()) - whole, 0};
    if (now.Generation == last.Generation && now.Class == last.Class && now.From == last.From)
      return std::shared_ptr<TInterface>(obj, reinterpret_cast<TInterface*>(whole + last.To));
    auto result = std::dynamic_pointer_cast<TInterface>(obj);
    if (!result) NotImplemented(TInterface::kName);
    last = now;
    last.To = reinterpret_cast<char*>(result.get()) - whole;
    return result;
  }
};

} // namespace Orvel
