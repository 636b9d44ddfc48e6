#include "Core/Orvel.Core.IoC.Register.h"

#include <atomic>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EIoCException);
ORVEL_DEFINE_EXCEPTION(EIoCRegistrationException);
ORVEL_DEFINE_EXCEPTION(EIoCResolutionException);

namespace {
std::atomic<std::uint64_t> gGeneration{1};
}

std::uint64_t IocGeneration() { return gGeneration.load(std::memory_order_acquire); }

void IocRegistrationsChanged() { gGeneration.fetch_add(1, std::memory_order_acq_rel); }

std::string IocKey(std::string_view interfaceName, std::string_view name) {
  std::string key(interfaceName);
  if (!name.empty()) {
    key += '_';
    key += name;
  }
  return LowerCase(key);
}

void TCoreIoCRegister::CheckFree(const std::string& key, std::string_view interfaceName, std::string_view name) {
  if (IocContainerInfo().count(key))
    throw EIoCException(
        Format("An implementation for type %s with name %s is already registered with IoC", {interfaceName, name}));
}

} // namespace Orvel
