#pragma once
// A cast to an interface that many objects lack. A cast that fails walks the object's whole class
// hierarchy (thousands of instructions for an action); whether it fails depends on the object's
// class alone, so each class found to lack the interface is remembered (per thread) and passed by.
// A package whose classes made objects stays loaded, so a remembered type never names another class.
#include <memory>
#include <typeinfo>
#include <unordered_set>

namespace Orvel {

template <class TInterface, class TFrom>
std::shared_ptr<TInterface> CastUnlessKnownToFail(const std::shared_ptr<TFrom>& from) {
  if (!from) return nullptr;
  thread_local std::unordered_set<const std::type_info*> lacking;
  // Objects asked one after another are mostly of one class: the last class found lacking is
  // passed by without a look-up.
  thread_local const std::type_info* lastLacking = nullptr;
  const std::type_info* type = &typeid(*from);
  if (type == lastLacking) return nullptr;
  if (lacking.count(type)) {
    lastLacking = type;
    return nullptr;
  }
  auto to = std::dynamic_pointer_cast<TInterface>(from);
  if (!to) {
    lacking.insert(type);
    lastLacking = type;
  }
  return to;
}

} // namespace Orvel
