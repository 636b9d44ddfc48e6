/*
 * Passes registrations on to the process-wide stores and turns native objects into dispatch
 * objects for scripts. The overloads for objects and string lists end in WrapInstance, which
 * prefers a registered wrapper class and otherwise shows the collected members. Class-level
 * wrappers are made separately, because they have no instance. ObjectFromVar goes the opposite
 * way, from a script value back to the object.
 */
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Classes.h"
#include "Core/Scripting/Orvel.Core.Scripting.Casts.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// Single bits that can be joined with |, as WrapInstance does to let both public and published
// properties through.
constexpr TVisibilitySet kPublic = VisibilityBit(TMemberVisibility::mvPublic);
constexpr TVisibilitySet kPublished = VisibilityBit(TMemberVisibility::mvPublished);

} // namespace

void TDispatchWrapperRegistry::RegisterClass(const TClassInfo* cls, const TMemberListFilter& filter) {
  TDispatchWrapperData::RegisterClassMembers(cls, filter);
}

// This and the two script variants below differ only in the member type they store with the
// method.
void TDispatchWrapperRegistry::RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias) {
  TDispatchWrapperData::RegisterAMethod(cls, methodName, alias, mtRttiMember);
}

void TDispatchWrapperRegistry::RegisterScriptProc(const TClassInfo* cls, const std::string& methodName,
                                                  const std::string& alias) {
  TDispatchWrapperData::RegisterAMethod(cls, methodName, alias, mtScriptProc);
}

void TDispatchWrapperRegistry::RegisterScriptFunction(const TClassInfo* cls, const std::string& methodName,
                                                      const std::string& alias) {
  TDispatchWrapperData::RegisterAMethod(cls, methodName, alias, mtScriptFunc);
}

void TDispatchWrapperRegistry::RegisterWrapper(const TClassInfo* cls, const TClassInfo* wrapperClass) {
  TDispatchWrapperData::RegisterWrapper(cls, wrapperClass);
}

void TDispatchWrapperRegistry::RegisterGlobalWrapper(const TClassInfo* wrapperClass) {
  TDispatchWrapperData::RegisterGlobalWrapper(wrapperClass);
}

void TDispatchWrapperRegistry::RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& value) {
  TDispatchWrapperData::RegisterGlobalObject(name, value);
}

void TDispatchWrapperRegistry::RegisterConstant(const std::string& name, const Variant& value) {
  TDispatchWrapperData::RegisterConstant(name, value);
}

void TDispatchWrapperRegistry::RegisterIndexedPropertyAccessor(const TClassInfo* cls, const std::string& propName,
                                                               TIndexedPropertyAccessorClass accessorClass) {
  TDispatchWrapperData::RegisterIndexedPropertyAccessor(cls, propName, std::move(accessorClass));
}

// Of the two flags, ownsObject matters only with a wrapper class, to which it is handed, and wide
// only without one, where it widens the member filter. An instance without a class record gives
// null, since both lookups start from the class.
std::shared_ptr<IDispatch> TDispatchWrapperRegistry::WrapInstance(const TInstanceRef& instance, bool ownsObject, bool wide) {
  if (!instance || !instance.Class) return nullptr;
  if (const TClassInfo* wrapperClass = TDispatchWrapperData::GetWrapperClass(instance.Class)) {
    // The wrapper object is created from its class record at run time, so its type can be checked
    // only now. A registered class that does not derive from TBaseWrapper raises here, at the
    // first wrapping, and not when it was registered.
    auto wrapper = std::dynamic_pointer_cast<TBaseWrapper>(wrapperClass->CreateInstance());
    if (!wrapper) throw Exception("Cannot create wrapper class " + wrapperClass->Name());
    wrapper->CreateWrapper(instance, VisibilityFilter(kPublic, kPublic | kPublished), ownsObject);
    return std::dynamic_pointer_cast<IDispatch>(wrapper);
  }
  // Without a wrapper class only reflectable objects can be shown.
  if (!instance.Object) return nullptr;
  // The wide form asks for public methods and published properties; without it a null filter is
  // passed, which leaves the choice to the stores.
  auto members = TDispatchWrapperData::GetMemberListForClass(instance.Class, wide ? VisibilityFilter(kPublic, kPublished) : nullptr);
  return std::make_shared<TDispatchWrapper>(instance, std::move(members), false);
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper(const std::shared_ptr<TObject>& instance, bool ownsObject) {
  return GetDispatchWrapper2(instance, true, ownsObject);
}

// With checkInstance an object that is itself an IDispatch is returned as it is, and ownsObject
// then has no effect. Pass false to get a wrapper around such an object too.
std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper2(const std::shared_ptr<TObject>& instance,
                                                                         bool checkInstance, bool ownsObject) {
  if (!instance) return nullptr;
  if (checkInstance)
    if (auto own = RememberedCast<IDispatch>(instance)) return own;
  return WrapInstance(TInstanceRef::Of(instance), ownsObject, false);
}

// Same steps as GetDispatchWrapper2 but with the wide filter, which makes no difference for a
// class that has a wrapper class.
std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper3(const std::shared_ptr<TObject>& instance,
                                                                         bool checkInstance, bool ownsObject) {
  if (!instance) return nullptr;
  if (checkInstance)
    if (auto own = RememberedCast<IDispatch>(instance)) return own;
  return WrapInstance(TInstanceRef::Of(instance), ownsObject, true);
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetDispatchWrapper(const std::shared_ptr<TStringList>& list, bool ownsObject) {
  if (!list) return nullptr;
  // Object stays unset because a string list is no TObject here. WrapInstance can therefore show
  // it only through a wrapper class, and returns null when none is registered for the list's
  // class. Owner shares the list, so it lives at least as long as this reference.
  TInstanceRef ref;
  ref.Owner = list;
  ref.Instance = list.get();
  ref.Class = &StringListClassInfo();
  return WrapInstance(ref, ownsObject);
}

std::shared_ptr<IDispatch> TDispatchWrapperRegistry::GetClassDispatchWrapper(const TClassInfo* cls) {
  auto members = TDispatchWrapperData::GetClassMembers(cls);
  if (!members) return nullptr;
  // Only the class is filled in, as there is no instance to show. The final true marks the wrapper
  // as class-level, where WrapInstance passes false.
  TInstanceRef ref;
  ref.Class = cls;
  return std::make_shared<TDispatchWrapper>(ref, std::move(members), true);
}

// Deref comes first so that a variant passed by reference is judged by the value it points to.
std::shared_ptr<TObject> TDispatchWrapperRegistry::ObjectFromVar(const Variant& value) {
  const Variant& v = value.Deref();
  // Has to precede the interface test: an empty or Null value holds no interface and would raise
  // instead of meaning "no object".
  if (v.IsEmptyOrNull()) return nullptr;
  if (!v.IsInterface())
    throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)",
                                       {VarTypeAsText(v.VarType()), VarTypeAsText(varDispatch)}));
  // The cast gives null for a dispatch object that is not one of the bridge's wrappers, so callers
  // cannot tell it from an empty value by the result.
  auto wrapper = std::dynamic_pointer_cast<IDispatchWrapper>(v.AsInterface());
  return wrapper ? wrapper->GetObject() : nullptr;
}

} // namespace Orvel
