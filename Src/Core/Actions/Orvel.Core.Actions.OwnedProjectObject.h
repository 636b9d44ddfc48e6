#pragma once
// Actions that own a project object (a list, a file set, a property set) register it with the
// project under the action's name. A name another object holds is made unique with "Copy_of_"
// prefixes, and only the owned object is ever taken out again.
#include <memory>
#include <string>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"

namespace Orvel {

// Whether `registered` is `owned` (the two are seen through different interfaces).
template <class T>
bool IsSameProjectObject(const std::shared_ptr<IProjectObject>& registered, const std::shared_ptr<T>& owned) {
  return registered && owned && dynamic_cast<const void*>(registered.get()) == dynamic_cast<const void*>(owned.get());
}

// Whether the service holds `owned` under `name` in `category`.
template <class T>
bool IsRegisteredProjectObject(const std::shared_ptr<IProjectObjectService>& service, const std::shared_ptr<T>& owned,
                               const std::string& name, const std::string& category) {
  return service && owned && IsSameProjectObject(service->GetRegisteredObject(name, category), owned);
}

// `name`, or "Copy_of_" + name repeated until no other object of `category` holds it.
template <class T>
std::string FreeProjectObjectName(const std::shared_ptr<IProjectObjectService>& service, const std::shared_ptr<T>& owned,
                                  const std::string& category, std::string name) {
  while (service->IsDuplicateObject(name, category) &&
         !IsSameProjectObject(service->GetRegisteredObject(name, category), owned))
    name = "Copy_of_" + name;
  return name;
}

} // namespace Orvel
