#pragma once
// The registration facade of the script bridge and the wrapping of native objects.
#include <memory>
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

namespace Orvel {

class TDispatchWrapperRegistry {
public:
  // Class-level members (constructors, class methods) of the class for GetClassDispatchWrapper.
  static void RegisterClass(const TClassInfo* cls, const TMemberListFilter& filter = nullptr);
  // A method of the class under the alias (the name when empty); the first registration of a key
  // wins. Raise "No RTTI for class " / "No RTTI for method : ".
  static void RegisterMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias);
  static void RegisterScriptProc(const TClassInfo* cls, const std::string& methodName, const std::string& alias);
  static void RegisterScriptFunction(const TClassInfo* cls, const std::string& methodName, const std::string& alias);
  // The wrapper class of the class and its descendants; a second registration is ignored.
  static void RegisterWrapper(const TClassInfo* cls, const TClassInfo* wrapperClass);
  static void RegisterGlobalWrapper(const TClassInfo* wrapperClass);
  // The first registration of a name wins (names are case-sensitive).
  static void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& value);
  // The last registration of a name wins (names compare without regard to case).
  static void RegisterConstant(const std::string& name, const Variant& value);
  // Ignored when the class already has an indexed property of that name.
  static void RegisterIndexedPropertyAccessor(const TClassInfo* cls, const std::string& propName,
                                              TIndexedPropertyAccessorClass accessorClass);

  // The object's own IDispatch when checkInstance and it has one, else a wrapper: the wrapper
  // class of the object's class, or a plain wrapper of its collected members. Nothing for no
  // object. The wrapper holds the object (through `instance.Owner`) while it lives.
  static std::shared_ptr<IDispatch> GetDispatchWrapper(const std::shared_ptr<TObject>& instance, bool ownsObject);
  static std::shared_ptr<IDispatch> GetDispatchWrapper2(const std::shared_ptr<TObject>& instance, bool checkInstance,
                                                        bool ownsObject);
  // Its plain form also shows public methods.
  static std::shared_ptr<IDispatch> GetDispatchWrapper3(const std::shared_ptr<TObject>& instance, bool checkInstance,
                                                        bool ownsObject);
  // Any described instance, TObject or not (a string list held by its owner).
  static std::shared_ptr<IDispatch> WrapInstance(const TInstanceRef& instance, bool ownsObject, bool wide = false);
  static std::shared_ptr<IDispatch> GetDispatchWrapper(const std::shared_ptr<TStringList>& list, bool ownsObject);
  // The class-level wrapper of a class given to RegisterClass; nothing for other classes.
  static std::shared_ptr<IDispatch> GetClassDispatchWrapper(const TClassInfo* cls);
  // The object behind a bridge wrapper; nothing for Null, Empty or a foreign dispatch object;
  // EVariantTypeCastError for a value that holds no interface.
  static std::shared_ptr<TObject> ObjectFromVar(const Variant& value);
};

} // namespace Orvel
