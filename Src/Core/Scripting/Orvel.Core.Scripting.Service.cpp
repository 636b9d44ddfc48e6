#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

#include <cstddef>
#include <limits>
#include <typeinfo>
#include <unordered_map>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.Casts.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ICoreScriptingService::~ICoreScriptingService() = default;
TCoreScriptingService::~TCoreScriptingService() = default;

namespace {

Variant AsDispatchVariant(const std::shared_ptr<IDispatch>& d) {
  return d ? Variant(std::static_pointer_cast<IInterface>(d)) : Variant();
}

// The object behind an interface. The cast walks the class hierarchy of an action (thousands of
// instructions) though its outcome depends only on the object's class and on where the interface
// lies in it, so each outcome is kept (per thread) as the object's place in the whole. A package
// whose classes made objects stays loaded, so a kept type never names another class.
std::shared_ptr<TObject> ObjectOf(const std::shared_ptr<IInterface>& obj) {
  if (!obj) return nullptr;
  struct TKey {
    const std::type_info* Type;
    std::ptrdiff_t Interface; // from the start of the whole object
    bool operator==(const TKey&) const = default;
  };
  struct THash {
    size_t operator()(const TKey& k) const { return std::hash<const void*>()(k.Type) ^ static_cast<size_t>(k.Interface); }
  };
  constexpr std::ptrdiff_t kNone = std::numeric_limits<std::ptrdiff_t>::min();
  thread_local std::unordered_map<TKey, std::ptrdiff_t, THash> known;
  auto* whole = static_cast<const char*>(dynamic_cast<const void*>(obj.get()));
  const TKey key{&typeid(*obj), reinterpret_cast<const char*>(obj.get()) - whole};
  if (auto it = known.find(key); it != known.end()) {
    if (it->second == kNone) return nullptr;
    return std::shared_ptr<TObject>(obj, reinterpret_cast<TObject*>(const_cast<char*>(whole) + it->second));
  }
  auto object = std::dynamic_pointer_cast<TObject>(obj);
  known.emplace(key, object ? reinterpret_cast<const char*>(object.get()) - whole : kNone);
  return object;
}

} // namespace

void TCoreScriptingService::WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) {
  if (auto own = CastUnlessKnownToFail<IDispatch>(obj)) {
    result = AsDispatchVariant(own);
    return;
  }
  result = GetDispatchWrapper(ObjectOf(obj), owned);
  // An interface of an object the bridge cannot describe reaches scripts as it is.
  if (result.IsEmpty() && obj) result = Variant(obj);
}

Variant TCoreScriptingService::GetDispatchWrapper(const std::shared_ptr<TObject>& instance, bool ownsObject) {
  return AsDispatchVariant(TDispatchWrapperRegistry::GetDispatchWrapper(instance, ownsObject));
}

Variant TCoreScriptingService::GetDispatchWrapper2(const std::shared_ptr<TObject>& instance, bool ownsObject) {
  return AsDispatchVariant(TDispatchWrapperRegistry::GetDispatchWrapper2(instance, false, ownsObject));
}

Variant TCoreScriptingService::GetDispatchWrapper3(const std::shared_ptr<TObject>& instance, bool ownsObject) {
  return AsDispatchVariant(TDispatchWrapperRegistry::GetDispatchWrapper3(instance, false, ownsObject));
}

std::shared_ptr<TObject> TCoreScriptingService::ObjectFromVar(const Variant& value) {
  return TDispatchWrapperRegistry::ObjectFromVar(value);
}

void TCoreScriptingService::RegisterConstant(const std::string& name, const Variant& value) {
  TDispatchWrapperRegistry::RegisterConstant(name, value);
}

void TCoreScriptingService::RegisterEnumConstants(const TEnumInfo& enumeration) {
  for (int i = 0; i < enumeration.Count(); ++i) RegisterConstant(enumeration.Name(i), Variant(i));
}

void TCoreScriptingService::RegisterSetConstants(const TEnumInfo& enumeration) {
  for (int i = 0; i < enumeration.Count(); ++i)
    RegisterConstant(enumeration.Name(i), Variant(static_cast<int>(1u << (static_cast<unsigned>(i) % 32))));
}

void TCoreScriptingService::RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) {
  TDispatchWrapperRegistry::RegisterMethod(cls, methodName, alias);
}

void TCoreScriptingService::RegisterScriptProc(const TClassInfo* cls, const std::string& methodName, const std::string& alias) {
  TDispatchWrapperRegistry::RegisterScriptProc(cls, methodName, alias);
}

void TCoreScriptingService::RegisterScriptFunction(const TClassInfo* cls, const std::string& methodName,
                                                   const std::string& alias) {
  TDispatchWrapperRegistry::RegisterScriptFunction(cls, methodName, alias);
}

void TCoreScriptingService::RegisterGlobalWrapper(const TClassInfo* wrapperClass) {
  TDispatchWrapperRegistry::RegisterGlobalWrapper(wrapperClass);
}

void TCoreScriptingService::RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) {
  TDispatchWrapperRegistry::RegisterGlobalObject(name, object);
}

bool TCoreScriptingService::FindConstant(const std::string& name, Variant& value) const {
  return TDispatchWrapperData::FindConstant(name, value);
}

const TMethodInfo* TCoreScriptingService::FindMethod(const TClassInfo* cls, const std::string& scriptName) const {
  for (const TMemberDataPtr& m : TDispatchWrapperData::GetRegisteredMethodsForClass(cls))
    if (SameText(m->Alias(), scriptName)) return m->Method();
  return nullptr;
}

std::shared_ptr<ICoreScriptingService> CoreScriptingService() { return TCoreIoC::Resolve<ICoreScriptingService>(); }

} // namespace Orvel

namespace Orvel::Scripting::Service {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Scripting.Service.UnitInitialization");
  TCoreIoCRegister::RegisterSingleton<ICoreScriptingService, TCoreScriptingService>();
}

} // namespace Orvel::Scripting::Service
