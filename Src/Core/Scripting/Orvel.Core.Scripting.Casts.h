#pragma once
// A cast across the class hierarchy of objects that reach scripts over and over (an action, its
// automation wrapper). It walks the whole hierarchy each time (thousands of instructions for an
// action) though its outcome depends only on the object's class and on where the source lies in
// the whole object, so each outcome is kept (per thread) as a place in the whole. A package whose
// classes made objects stays loaded, so a kept type never names another class.
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <typeinfo>
#include <unordered_map>

namespace Orvel {

template <class TTo, class TFrom>
std::shared_ptr<TTo> RememberedCast(const std::shared_ptr<TFrom>& from) {
  if (!from) return nullptr;
  struct TKey {
    const std::type_info* Type;
    std::ptrdiff_t From; // the source's place in the whole object
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& k) const { return std::hash<const void*>()(k.Type) ^ static_cast<size_t>(k.From); }
  };
  constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
  thread_local std::unordered_map<TKey, std::ptrdiff_t, THash> known;
  auto* whole = static_cast<const char*>(dynamic_cast<const void*>(from.get()));
  const TKey key{&typeid(*from), reinterpret_cast<const char*>(from.get()) - whole};
  if (auto it = known.find(key); it != known.end()) {
    if (it->second == kNone) return nullptr;
    return std::shared_ptr<TTo>(from, reinterpret_cast<TTo*>(const_cast<char*>(whole) + it->second));
  }
  auto to = std::dynamic_pointer_cast<TTo>(from);
  known.emplace(key, to ? reinterpret_cast<const char*>(to.get()) - whole : kNone);
  return to;
}

} // namespace Orvel
