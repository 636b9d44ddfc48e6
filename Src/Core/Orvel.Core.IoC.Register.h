#pragma once
// The registration side of the service container.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Orvel.Core.Services.Internal.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EIoCException, Exception);
ORVEL_DECLARE_EXCEPTION(EIoCRegistrationException, EIoCException);
ORVEL_DECLARE_EXCEPTION(EIoCResolutionException, EIoCException);

template <class TInterface>
using TActivatorDelegate = std::function<std::shared_ptr<TInterface>()>;

template <class TInterface>
struct TIoCRegistration : TIoCRegistrationBase {
  TActivatorDelegate<TInterface> ActivatorDelegate;

  std::function<std::shared_ptr<IInterface>()> Delegate() const override {
    if (!ActivatorDelegate) return {};
    return [d = ActivatorDelegate]() -> std::shared_ptr<IInterface> { return d(); };
  }
};

// The key of a registration: the interface name, then "_" and the name when there is one, lower-cased.
std::string IocKey(std::string_view interfaceName, std::string_view name);

// Changes whenever the set of registrations does (an add, the store freed), so that a lookup
// kept from an earlier resolution knows when it must look again.
std::uint64_t IocGeneration();
void IocRegistrationsChanged();

class TCoreIoCRegister {
public:
  // A class created anew for every resolution.
  template <NamedInterface TInterface, class TImplementation>
  static void RegisterType(std::string_view name = {}) {
    Add<TInterface>(name, false, &TClassActivator::CreateInstance<TImplementation>, nullptr);
  }
  // One instance, created on first resolution and kept until released.
  template <NamedInterface TInterface, class TImplementation>
  static void RegisterSingleton(std::string_view name = {}) {
    Add<TInterface>(name, true, &TClassActivator::CreateInstance<TImplementation>, nullptr);
  }
  // The same two with a delegate that makes the object.
  template <NamedInterface TInterface>
  static void RegisterType(TActivatorDelegate<TInterface> delegate, std::string_view name = {}) {
    Add<TInterface>(name, false, nullptr, std::move(delegate));
  }
  template <NamedInterface TInterface>
  static void RegisterSingleton(TActivatorDelegate<TInterface> delegate, std::string_view name = {}) {
    Add<TInterface>(name, true, nullptr, std::move(delegate));
  }
  // Whether a registration exists for the interface and name.
  template <NamedInterface TInterface>
  static bool IsRegistered(std::string_view name = {}) {
    if (!name.empty()) return IocContainerInfo().count(IocKey(TInterface::kName, name)) != 0;
    // The engine asks this for every action: the answer is kept for as long as the generation of
    // the registrations lasts, as one word (generation and answer) so a reader never pairs one
    // generation with another's answer.
    static std::atomic<std::uint64_t> cached{0};
    const std::uint64_t generation = IocGeneration();
    const std::uint64_t seen = cached.load(std::memory_order_acquire);
    if (seen >> 1 == generation) return (seen & 1) != 0;
    const bool found = IocContainerInfo().count(IocKey(TInterface::kName, {})) != 0;
    cached.store(generation << 1 | (found ? 1 : 0), std::memory_order_release);
    return found;
  }

private:
  // Raises EIoCException "An implementation for type %s with name %s is already registered with IoC"
  // when the key is taken; the first registration stays.
  static void CheckFree(const std::string& key, std::string_view interfaceName, std::string_view name);

  template <class TInterface>
  static void Add(std::string_view name, bool singleton, std::shared_ptr<IInterface> (*impl)(),
                  TActivatorDelegate<TInterface> delegate) {
    std::string key = IocKey(TInterface::kName, name);
    CheckFree(key, TInterface::kName, name);
    auto reg = std::make_unique<TIoCRegistration<TInterface>>();
    reg->InterfaceName = TInterface::kName;
    if (impl) reg->ImplClass = impl;
    reg->ActivatorDelegate = std::move(delegate);
    reg->IsSingleton = singleton;
    IocContainerInfo().emplace(std::move(key), std::move(reg));
    IocRegistrationsChanged();
  }
};

} // namespace Orvel
