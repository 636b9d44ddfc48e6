#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

#include <algorithm>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ICoreScriptingService::~ICoreScriptingService() = default;
TCoreScriptingService::~TCoreScriptingService() = default;

void TCoreScriptingService::WrapObject(const std::shared_ptr<IInterface>& obj, bool /*owned*/, Variant& result) {
  result = obj ? Variant(obj) : Variant();
}

Variant TCoreScriptingService::GetDispatchWrapper(const std::shared_ptr<TObject>& instance, bool ownsObject) {
  return GetDispatchWrapper2(instance, ownsObject);
}

Variant TCoreScriptingService::GetDispatchWrapper2(const std::shared_ptr<TObject>& instance, bool) {
  auto intf = std::dynamic_pointer_cast<IInterface>(instance);
  return intf ? Variant(intf) : Variant();
}

Variant TCoreScriptingService::GetDispatchWrapper3(const std::shared_ptr<TObject>& instance, bool ownsObject) {
  return GetDispatchWrapper2(instance, ownsObject);
}

std::shared_ptr<TObject> TCoreScriptingService::ObjectFromVar(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.IsEmptyOrNull()) return nullptr;
  if (!v.IsInterface()) throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)",
                                                           {VarTypeAsText(v.VarType()), VarTypeAsText(varDispatch)}));
  return std::dynamic_pointer_cast<TObject>(v.AsInterface());
}

void TCoreScriptingService::RegisterEnumConstants(const TEnumInfo& enumeration) {
  for (int i = 0; i < enumeration.Count(); ++i) RegisterConstant(enumeration.Name(i), Variant(i));
}

void TCoreScriptingService::RegisterSetConstants(const TEnumInfo& enumeration) {
  for (int i = 0; i < enumeration.Count(); ++i)
    RegisterConstant(enumeration.Name(i), Variant(static_cast<int>(1u << (static_cast<unsigned>(i) % 32))));
}

void TCoreScriptingService::RegisterScriptProc(const TClassInfo* cls, const std::string& methodName, const std::string& alias) {
  RegisterAMethod(cls, methodName, alias);
}

void TCoreScriptingService::RegisterScriptFunction(const TClassInfo* cls, const std::string& methodName,
                                                   const std::string& alias) {
  RegisterAMethod(cls, methodName, alias);
}

void TCoreScriptingService::RegisterGlobalWrapper(const TClassInfo* wrapperClass) {
  std::lock_guard guard(FLock);
  if (std::find(FGlobalWrappers.begin(), FGlobalWrappers.end(), wrapperClass) == FGlobalWrappers.end())
    FGlobalWrappers.push_back(wrapperClass);
}

void TCoreScriptingService::RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& object) {
  std::lock_guard guard(FLock);
  FGlobalObjects.try_emplace(name, object);
}

void TCoreScriptingService::RegisterConstant(const std::string& name, const Variant& value) {
  std::lock_guard guard(FLock);
  FConstants[LowerCase(name)] = value;
}

bool TCoreScriptingService::FindConstant(const std::string& name, Variant& value) const {
  std::lock_guard guard(FLock);
  auto it = FConstants.find(LowerCase(name));
  if (it == FConstants.end()) return false;
  value = it->second;
  return true;
}

void TCoreScriptingService::RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) {
  RegisterAMethod(cls, methodName, alias);
}

void TCoreScriptingService::RegisterAMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) {
  if (!cls) throw Exception("No RTTI for class ");
  const TMethodInfo* method = cls->FindMethod(methodName);
  if (!method) throw Exception("No RTTI for method : " + methodName);
  std::lock_guard guard(FLock);
  FMethods[cls].try_emplace(LowerCase(alias.empty() ? methodName : alias), method);
}

const TMethodInfo* TCoreScriptingService::FindMethod(const TClassInfo* cls, const std::string& scriptName) const {
  const std::string key = LowerCase(scriptName);
  std::lock_guard guard(FLock);
  for (const TClassInfo* c = cls; c; c = c->Parent()) {
    auto it = FMethods.find(c);
    if (it == FMethods.end()) continue;
    if (auto m = it->second.find(key); m != it->second.end()) return m->second;
  }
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
