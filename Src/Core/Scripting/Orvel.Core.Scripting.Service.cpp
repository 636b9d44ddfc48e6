/*
 * Registers what scripts may see and turns native objects into script values and back, by passing
 * nearly every call on to the static stores of TDispatchWrapperRegistry and TDispatchWrapperData.
 * The service keeps no fields, so each instance would answer alike; the shared state lies in those
 * stores. What this code adds itself is small: the choice of dispatch object in WrapObject, the
 * numbering of enum and set constants, and the alias search of FindMethod. UnitInitialization has
 * to run before CoreScriptingService, which resolves the service from the container on each call.
 */
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.Casts.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ICoreScriptingService::~ICoreScriptingService() = default;
TCoreScriptingService::~TCoreScriptingService() = default;

namespace {

Variant AsDispatchVariant(const std::shared_ptr<IDispatch>& d) {
  // A null pointer becomes an Empty variant, not a variant that holds a null object, so WrapObject
  // can test for failure with IsEmpty.
  return d ? Variant(std::static_pointer_cast<IInterface>(d)) : Variant();
}

} // namespace

// Tries three forms in turn: the object's own IDispatch, a bridge wrapper for its TObject, and the
// bare interface. The owned flag reaches the wrapper only, so it has no effect on an object that
// answers with its own IDispatch. With a null obj the last step is skipped.
void TCoreScriptingService::WrapObject(const std::shared_ptr<IInterface>& obj, bool owned, Variant& result) {
  if (auto own = RememberedCast<IDispatch>(obj)) {
    result = AsDispatchVariant(own);
    return;
  }
  result = GetDispatchWrapper(RememberedCast<TObject>(obj), owned);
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
  // The bit is the ordinal modulo 32: ordinals 0, 1, 2 give 1, 2, 4, and ordinal 32 gives 1 again.
  // The shift is done unsigned, so that ordinal 31 reaches the top bit without signed overflow; as
  // an int it reads -2147483648.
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

// Compares aliases without regard to case and returns the first match, so the order in which the
// store lists the methods of the class decides between equal aliases.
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
