#pragma once
// The root of every interface. Interfaces are abstract classes held by std::shared_ptr; each
// derives virtually from IInterface (so one object can implement many) and names itself with
// ORVEL_INTERFACE, the name the service container keys it by. Supports/QueryInterface is
// std::dynamic_pointer_cast.
#include <concepts>
#include <memory>

namespace Orvel {

struct IInterface {
  virtual ~IInterface();
};

#define ORVEL_INTERFACE(Name) static constexpr const char* kName = #Name

template <class T>
concept NamedInterface = std::derived_from<T, IInterface> && requires {
  { T::kName } -> std::convertible_to<const char*>;
};

template <class T, class U>
std::shared_ptr<T> Supports(const std::shared_ptr<U>& p) {
  return std::dynamic_pointer_cast<T>(p);
}

// Makes an object and runs its second construction phase: classes whose set-up hands out
// shared_from_this() or calls virtual methods do it in Init(), after make_shared.
template <class T, class... Args>
std::shared_ptr<T> MakeObject(Args&&... args) {
  auto obj = std::make_shared<T>(std::forward<Args>(args)...);
  if constexpr (requires { obj->Init(); }) obj->Init();
  return obj;
}

} // namespace Orvel
