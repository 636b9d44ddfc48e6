#pragma once
// The engine's one reflection layer. Each reflectable class declares a static, ordered table of
// its published (and public) properties and of the methods scripts may call; tables chain to the
// base class. Persistence in every project format, property logging, the script bridge, custom
// actions and the editor pages all read these tables.
//
// Declaring a class:
//
//   class TMyAction : public TKWAction {
//     ORVEL_CLASS(TMyAction, TKWAction)
//   public:
//     const std::string& GetFileName() const;  void SetFileName(const std::string& v);
//     int FRetries = 0;
//   };
//   // in the .cpp:
//   ORVEL_DEFINE_CLASS(TMyAction, b) {
//     b.Prop("FileName", &TMyAction::GetFileName, &TMyAction::SetFileName);
//     b.Prop("Retries", &TMyAction::FRetries).Default(0);
//   }
//
// The value kind follows from the C++ type (bool, int, int64_t, double, std::string, an enum or
// TSet declared with ORVEL_ENUM, TStringList, Variant, interface pointers); date-times and script
// texts, which share a C++ type with others, are declared with DateTime() and Script().
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.SharedText.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

class TClassInfo;

// Root of every reflectable class: it knows its class record.
class TObject {
public:
  virtual ~TObject();
  virtual const TClassInfo& ClassType() const;
  const std::string& ClassName() const;
  // True when the object's class is `info` or derives from it.
  bool InheritsFrom(const TClassInfo& info) const;
  static const TClassInfo& StaticClassInfo();
};

// ---- Enumerations ----------------------------------------------------------------------------

// The names of an enumeration's values, in ordinal order, and the value aliases older files use.
class TEnumInfo {
public:
  TEnumInfo(std::string typeName, std::string_view commaNames);
  TEnumInfo(std::string typeName, std::vector<std::string> names);
  const std::string& TypeName() const { return FTypeName; }
  int Count() const { return static_cast<int>(FNames.size()); }
  // The name of an ordinal; empty outside the range.
  const std::string& Name(int64_t ordinal) const;
  // The ordinal of a name (compared without regard to case), or -1.
  int ValueOf(std::string_view name) const;
  bool IsBoolean() const; // Boolean, ByteBool, WordBool, LongBool
  // Old value name -> current value name; an empty new name removes the pair.
  void SetValueAlias(std::string_view oldName, std::string_view newName);
  std::string ValueAlias(std::string_view oldName) const;

private:
  std::string FTypeName;
  std::vector<std::string> FNames;
  mutable std::mutex FAliasLock;
  TStringList FAliases;
};

// The name table of a declared enumeration, found by argument-dependent lookup.
template <class E>
const TEnumInfo& EnumInfoOf() {
  return OrvelEnumInfo(static_cast<E*>(nullptr));
}
template <class E>
concept DeclaredEnum = std::is_enum_v<E> && requires { OrvelEnumInfo(static_cast<E*>(nullptr)); };

template <DeclaredEnum E>
const std::string& EnumName(E value) {
  return EnumInfoOf<E>().Name(static_cast<int64_t>(value));
}

// Declares an unscoped enumeration (values named with a prefix, as bsReady) and its name table.
#define ORVEL_ENUM(Name, ...)                                                           \
  enum Name : int { __VA_ARGS__ };                                                      \
  inline const ::Orvel::TEnumInfo& OrvelEnumInfo(Name*) {                               \
    static const ::Orvel::TEnumInfo info(#Name, #__VA_ARGS__);                          \
    return info;                                                                        \
  }
// The same for a scoped enumeration (values whose bare names would clash, as Error).
#define ORVEL_ENUM_CLASS(Name, ...)                                                     \
  enum class Name : int { __VA_ARGS__ };                                                \
  inline const ::Orvel::TEnumInfo& OrvelEnumInfo(Name*) {                               \
    static const ::Orvel::TEnumInfo info(#Name, #__VA_ARGS__);                          \
    return info;                                                                        \
  }

const TEnumInfo& BooleanEnumInfo();

// "[a,b]" text of a set given as bits over an enumeration; and back ("[a,b]" or "a,b").
std::string SetBitsToString(const TEnumInfo& info, uint64_t bits, bool brackets = true);
// False when a name is not a value of the enumeration (the bits are then untouched).
bool TryStringToSetBits(const TEnumInfo& info, std::string_view text, uint64_t& bits);

// ---- Attributes --------------------------------------------------------------------------------

// Base of the annotations attached to classes, properties and methods.
class TCustomAttribute {
public:
  virtual ~TCustomAttribute();
};
using TAttributeList = std::vector<std::shared_ptr<const TCustomAttribute>>;

// The generic lookup on classes, properties and methods.
class TAttributeHolder {
public:
  template <class T>
  const T* GetAttribute() const {
    for (const auto& a : FAttributes)
      if (auto* t = dynamic_cast<const T*>(a.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<const T*> GetAttributes() const {
    std::vector<const T*> out;
    for (const auto& a : FAttributes)
      if (auto* t = dynamic_cast<const T*>(a.get())) out.push_back(t);
    return out;
  }
  template <class T>
  bool TryGetAttribute(const T*& attribute) const {
    attribute = GetAttribute<T>();
    return attribute != nullptr;
  }
  template <class T>
  bool HasAttribute() const {
    return GetAttribute<T>() != nullptr;
  }
  const TAttributeList& Attributes() const { return FAttributes; }
  void AddAttribute(std::shared_ptr<const TCustomAttribute> a) { FAttributes.push_back(std::move(a)); }

private:
  TAttributeList FAttributes;
};

// ---- Properties --------------------------------------------------------------------------------

enum class TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
  tkUString, tkClassRef, tkPointer, tkProcedure
};
const char* TypeKindName(TTypeKind kind);

enum class TMemberVisibility { mvPrivate, mvProtected, mvPublic, mvPublished };

// The declared default of ordinal properties that have none (always stored).
constexpr int64_t NoDefault = static_cast<int64_t>(0x80000000u);

class TPropInfo : public TAttributeHolder {
public:
  std::string Name;
  TTypeKind Kind = TTypeKind::tkUnknown;
  // The declared type: "Integer", "Boolean", "Double", "TDateTime", "string", "TScriptProperty",
  // "TStrings", "Variant", an enumeration's or a set's name, an interface's name.
  std::string TypeName;
  const TEnumInfo* Enum = nullptr; // enumerations and sets
  int64_t Default = NoDefault;
  TMemberVisibility Visibility = TMemberVisibility::mvPublished;
  const TClassInfo* Owner = nullptr;

  // Accessors by kind; a property has the ones of its kind. Empty setter = read-only.
  std::function<int64_t(const TObject&)> GetOrd;
  std::function<void(TObject&, int64_t)> SetOrd;
  std::function<double(const TObject&)> GetFloat;
  std::function<void(TObject&, double)> SetFloat;
  std::function<std::string(const TObject&)> GetStr;
  std::function<void(TObject&, const std::string&)> SetStr;
  std::function<Variant(const TObject&)> GetVar;
  std::function<void(TObject&, const Variant&)> SetVar;
  std::function<std::shared_ptr<IInterface>(const TObject&)> GetIntf;
  std::function<void(TObject&, const std::shared_ptr<IInterface>&)> SetIntf;
  // Object properties: the object itself (a string list for "TStrings" properties).
  std::function<TObject*(const TObject&)> GetObj;
  std::function<TStringList*(const TObject&)> GetStrings;
  // The stored condition; empty means always stored.
  std::function<bool(const TObject&)> Stored;

  bool IsReadable() const;
  bool IsWritable() const;
  bool IsStored(const TObject& obj) const { return !Stored || Stored(obj); }
  bool IsPublished() const { return Visibility == TMemberVisibility::mvPublished; }
  bool IsOrdinal() const;
  bool IsStringKind() const;
};

// ---- Methods -----------------------------------------------------------------------------------

// A native object as reflection hands it over: the instance, the class record that describes it
// and what keeps it alive (an owner of it, as an aliasing pointer, for an object inside another).
// Classes that are not TObjects (string lists) are described by a record of their own.
struct TInstanceRef {
  std::shared_ptr<void> Owner;
  void* Instance = nullptr;
  TObject* Object = nullptr; // the instance when it is a TObject
  const TClassInfo* Class = nullptr;
  explicit operator bool() const { return Instance != nullptr; }
  static TInstanceRef Of(const std::shared_ptr<TObject>& obj);
};

struct TReflectedValue {
  Variant Value;
  TInstanceRef Object;
};

// Kinds of methods as the script bridge tells them apart: instance procedures and functions are
// called on an object, the class kinds and constructors on the class.
enum class TMethodKind {
  mkProcedure, mkFunction, mkConstructor, mkDestructor, mkClassProcedure, mkClassFunction,
  mkClassConstructor, mkClassDestructor, mkOperatorOverload, mkSafeProcedure, mkSafeFunction
};

// Parameter flags: a var parameter hands its changed value back, a const one is read only.
enum class TParamFlag { pfVar, pfConst, pfOut, pfArray };
using TParamFlags = uint8_t;
constexpr TParamFlags ParamFlagBit(TParamFlag f) { return static_cast<TParamFlags>(1u << static_cast<unsigned>(f)); }

struct TParamInfo {
  std::string Name;
  std::string TypeName;
  bool ByRef = false; // var parameter: the script gets the changed value back
  // The type as the bridge reads it: its kind, its size in bytes, for enumerations their names
  // and for object types the class record (a function: records may be declared in any order).
  TTypeKind Kind = TTypeKind::tkUnknown;
  int Size = 0;
  TParamFlags Flags = 0;
  const TEnumInfo* Enum = nullptr;
  const TClassInfo& (*ClassRef)() = nullptr;
  bool HasFlag(TParamFlag f) const { return (Flags & ParamFlagBit(f)) != 0; }
  const TClassInfo* ClassOf() const { return ClassRef ? &ClassRef() : nullptr; }
};
// The one parameter of a script procedure or function.
inline TParamInfo TParamsInfoOfArray() {
  TParamInfo p{"Args", "TParamsArray", false};
  p.Kind = TTypeKind::tkDynArray;
  p.Size = sizeof(void*);
  p.Flags = ParamFlagBit(TParamFlag::pfConst);
  return p;
}

// The whole argument list of a call as the script wrote it: what script procedures and script
// functions receive instead of converted parameters.
using TParamsArray = std::vector<Variant>;

class TMethodInfo : public TAttributeHolder {
public:
  std::string Name;
  std::vector<TParamInfo> Params;
  std::string ResultType; // empty for a procedure
  TMemberVisibility Visibility = TMemberVisibility::mvPublished;
  const TClassInfo* Owner = nullptr;
  // Calls the method; arguments in the order written in the script. ByRef arguments are
  // written back into `args`.
  std::function<Variant(TObject&, std::vector<Variant>& args)> Invoke;
  bool IsFunction() const { return !ResultType.empty(); }

  TMethodKind Kind = TMethodKind::mkProcedure;
  // The result type as the bridge reads it (tkUnknown for a procedure); see TParamInfo.
  TParamInfo Result;
  // Constructors and class methods: called without an instance. An object result comes back as
  // `Object` (with its class record), any other result as `Value`.
  std::function<TReflectedValue(std::vector<Variant>& args)> InvokeStatic;
  bool IsStatic() const {
    return Kind == TMethodKind::mkConstructor || Kind == TMethodKind::mkClassProcedure ||
           Kind == TMethodKind::mkClassFunction;
  }
};

// ---- Classes -----------------------------------------------------------------------------------

class TClassInfo : public TAttributeHolder {
public:
  using TFactory = std::function<std::shared_ptr<TObject>()>;
  TClassInfo(std::string name, const TClassInfo* parent, TFactory factory, std::function<void(TClassInfo&)> declare);

  const std::string& Name() const { return FName.str(); }
  // The same name, shared: records that name an object's class take it without a copy.
  const TSharedText& SharedName() const { return FName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo& other) const;
  // A new instance by the class's constructor without parameters; nothing for abstract classes.
  std::shared_ptr<TObject> CreateInstance() const { return FFactory ? FFactory() : nullptr; }
  bool CanCreate() const { return static_cast<bool>(FFactory); }

  // The class's own declarations, in declaration order.
  const std::vector<std::unique_ptr<TPropInfo>>& OwnProperties() const;
  const std::vector<std::unique_ptr<TMethodInfo>>& OwnMethods() const;
  // Every property, the root class's first, each class's in declaration order; a name declared
  // again in a subclass replaces the ancestor's in place.
  const std::vector<const TPropInfo*>& Properties() const;
  // The same sorted by name without regard to case (ASCII folding).
  const std::vector<const TPropInfo*>& SortedProperties() const;
  const TPropInfo* FindProperty(std::string_view name) const; // without regard to case
  // Every method, own first then the ancestors'; a name found first wins.
  const std::vector<const TMethodInfo*>& Methods() const;
  const TMethodInfo* FindMethod(std::string_view name) const;

  // Used by the declaration builder.
  TPropInfo& AddProperty(std::unique_ptr<TPropInfo> p);
  TMethodInfo& AddMethod(std::unique_ptr<TMethodInfo> m);

private:
  TSharedText FName;
  const TClassInfo* FParent;
  TFactory FFactory;
  std::function<void(TClassInfo&)> FDeclare;
  std::vector<std::unique_ptr<TPropInfo>> FOwnProps;
  std::vector<std::unique_ptr<TMethodInfo>> FOwnMethods;
  mutable std::once_flag FListsOnce;
  mutable std::vector<const TPropInfo*> FProps, FSortedProps;
  mutable std::vector<const TMethodInfo*> FMethods;
};

// Finds a class record by class name (former class names are the serialization registry's).
const TClassInfo* FindClassInfo(std::string_view className);

// ---- Value conversions used by the declaration builder ----------------------------------------

template <class T>
struct TIsSet : std::false_type {};
template <class E>
struct TIsSet<TSet<E>> : std::true_type {
  using Enum = E;
};
template <class T>
struct TIsSharedPtr : std::false_type {};
template <class T>
struct TIsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};

// How a method argument of type A is held while the call runs (views become owned strings).
template <class A>
using TArgStorage = std::conditional_t<std::is_same_v<std::decay_t<A>, std::string_view>, std::string, std::decay_t<A>>;

template <class V>
V FromVariant(const Variant& v) {
  using D = std::decay_t<V>;
  if constexpr (std::is_same_v<D, Variant>) return v;
  else if constexpr (std::is_same_v<D, char>) {
    if (v.IsString()) { std::string t = v.AsString(); return t.empty() ? '\0' : t[0]; }
    return static_cast<char>(v.AsInteger());
  }
  else if constexpr (TIsSet<D>::value) return D::FromBits(static_cast<uint64_t>(v.AsInt64()));
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<TObject, std::remove_pointer_t<D>>)
    return dynamic_cast<D>(v.AsInterface().get());
  else if constexpr (std::is_same_v<D, bool>) return v.AsBoolean();
  else if constexpr (std::is_same_v<D, std::string>) return VarToStr(v);
  else if constexpr (std::is_enum_v<D>) return static_cast<D>(v.AsInteger());
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) return static_cast<D>(v.AsInteger());
  else if constexpr (std::is_integral_v<D>) return static_cast<D>(v.AsInt64());
  else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(v.AsDouble());
  else if constexpr (TIsSharedPtr<D>::value) return std::dynamic_pointer_cast<typename TIsSharedPtr<D>::Element>(v.AsInterface());
  else static_assert(sizeof(D) == 0, "no conversion from Variant");
}

template <class V>
Variant ToVariant(const V& value) {
  using D = std::decay_t<V>;
  if constexpr (std::is_same_v<D, Variant>) return value;
  else if constexpr (std::is_same_v<D, char>) return Variant(std::string(1, value));
  else if constexpr (TIsSet<D>::value) return Variant(static_cast<long long>(value.Bits()));
  else if constexpr (std::is_same_v<D, bool>) return Variant(value);
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> || std::is_same_v<D, const char*>)
    return Variant(std::string(value));
  else if constexpr (std::is_enum_v<D>) return Variant(static_cast<int>(value));
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4 && std::is_signed_v<D>) return Variant(static_cast<int>(value));
  else if constexpr (std::is_integral_v<D>) return Variant(static_cast<long long>(value));
  else if constexpr (std::is_floating_point_v<D>) return Variant(static_cast<double>(value));
  else if constexpr (TIsSharedPtr<D>::value) return Variant(std::dynamic_pointer_cast<IInterface>(value));
  else static_assert(sizeof(D) == 0, "no conversion to Variant");
}

template <class V>
const char* TypeNameOf() {
  using D = std::decay_t<V>;
  if constexpr (std::is_same_v<D, Variant>) return "Variant";
  else if constexpr (std::is_same_v<D, bool>) return "Boolean";
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return "string";
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) return "Integer";
  else if constexpr (std::is_integral_v<D>) return "Int64";
  else if constexpr (std::is_floating_point_v<D>) return "Double";
  else return "";
}

// The type of a parameter or result as the bridge reads it, from the C++ type.
template <class V>
TParamInfo ParamInfoOf(const char* name = "") {
  using R = std::remove_reference_t<V>;
  using D = std::decay_t<V>;
  TParamInfo p{name, TypeNameOf<V>(), std::is_lvalue_reference_v<V> && !std::is_const_v<R>};
  if (p.ByRef) p.Flags = ParamFlagBit(TParamFlag::pfVar);
  else if (std::is_const_v<R>) p.Flags = ParamFlagBit(TParamFlag::pfConst);
  p.Size = static_cast<int>(sizeof(D));
  if constexpr (std::is_same_v<D, Variant>) p.Kind = TTypeKind::tkVariant;
  else if constexpr (std::is_same_v<D, bool>) {
    p.Kind = TTypeKind::tkEnumeration;
    p.Enum = &BooleanEnumInfo();
  } else if constexpr (std::is_same_v<D, char>) {
    p.Kind = TTypeKind::tkChar;
    p.TypeName = "Char";
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) p.Kind = TTypeKind::tkUString;
  else if constexpr (DeclaredEnum<D>) {
    p.Kind = TTypeKind::tkEnumeration;
    p.Enum = &EnumInfoOf<D>();
    p.TypeName = p.Enum->TypeName();
  } else if constexpr (std::is_enum_v<D>) p.Kind = TTypeKind::tkEnumeration;
  else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) p.Kind = TTypeKind::tkInteger;
  else if constexpr (std::is_integral_v<D>) p.Kind = TTypeKind::tkInt64;
  else if constexpr (std::is_floating_point_v<D>) p.Kind = TTypeKind::tkFloat;
  else if constexpr (TIsSet<D>::value) {
    p.Kind = TTypeKind::tkSet;
    p.Enum = &EnumInfoOf<typename TIsSet<D>::Enum>();
    p.TypeName = "TSet<" + p.Enum->TypeName() + ">";
  } else if constexpr (std::is_same_v<D, std::vector<Variant>>) {
    p.Kind = TTypeKind::tkDynArray;
    p.TypeName = "TParamsArray";
  } else if constexpr (TIsSharedPtr<D>::value || std::is_pointer_v<D>) {
    using E = std::conditional_t<TIsSharedPtr<D>::value, typename TIsSharedPtr<D>::Element, std::remove_pointer_t<D>>;
    if constexpr (std::is_base_of_v<TObject, E> || std::is_same_v<E, TStringList>) p.Kind = TTypeKind::tkClass;
    else p.Kind = TTypeKind::tkInterface;
    if constexpr (requires { &E::StaticClassInfo; }) p.ClassRef = &E::StaticClassInfo;
    if constexpr (NamedInterface<E>) p.TypeName = E::kName;
  } else if constexpr (std::is_class_v<D>) p.Kind = TTypeKind::tkRecord;
  // Every result has a type name: an empty one means a procedure.
  if (p.TypeName.empty()) p.TypeName = p.Kind == TTypeKind::tkClass ? "TObject" : p.Kind == TTypeKind::tkInterface ? "IInterface" : "Object";
  return p;
}

// ---- Declaration builder -----------------------------------------------------------------------

// Returned by each declaration to add the optional parts of a property.
class TPropBuilder {
public:
  explicit TPropBuilder(TPropInfo& p) : FProp(p) {}
  // The declared default of an ordinal property (integer, Boolean, enumeration, character).
  template <class V>
  TPropBuilder& Default(V value) {
    static_assert(std::is_integral_v<V> || std::is_enum_v<V>, "only ordinal properties have a declared default");
    FProp.Default = static_cast<int64_t>(value);
    return *this;
  }
  TPropBuilder& Public() { FProp.Visibility = TMemberVisibility::mvPublic; return *this; }
  TPropBuilder& Stored(bool stored) {
    if (stored) FProp.Stored = nullptr;
    else FProp.Stored = [](const TObject&) { return false; };
    return *this;
  }
  template <class T>
  TPropBuilder& Stored(bool (T::*pred)() const) {
    FProp.Stored = [pred](const TObject& o) { return (dynamic_cast<const T&>(o).*pred)(); };
    return *this;
  }
  template <class A, class... Args>
  TPropBuilder& Attr(Args&&... args) {
    FProp.AddAttribute(std::make_shared<const A>(std::forward<Args>(args)...));
    return *this;
  }
  TPropInfo& Info() { return FProp; }

private:
  TPropInfo& FProp;
};

class TMethodBuilder {
public:
  explicit TMethodBuilder(TMethodInfo& m) : FMethod(m) {}
  TMethodBuilder& Public() { FMethod.Visibility = TMemberVisibility::mvPublic; return *this; }
  // Names of the parameters, in order (types come from the C++ signature).
  TMethodBuilder& Params(std::initializer_list<const char*> names);
  template <class A, class... Args>
  TMethodBuilder& Attr(Args&&... args) {
    FMethod.AddAttribute(std::make_shared<const A>(std::forward<Args>(args)...));
    return *this;
  }
  TMethodInfo& Info() { return FMethod; }

private:
  TMethodInfo& FMethod;
};

template <class T>
class TClassBuilder {
public:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}

  template <class A, class... Args>
  TClassBuilder& ClassAttr(Args&&... args) {
    FInfo.AddAttribute(std::make_shared<const A>(std::forward<Args>(args)...));
    return *this;
  }

  // A property over a data member.
  template <class V, class C>
    requires std::is_base_of_v<C, T>
  TPropBuilder Prop(const char* name, V C::*field) {
    return Add<V>(name, [field](const TObject& o) -> const V& { return static_cast<const T&>(o).*field; },
                  [field](TObject& o, const V& v) { static_cast<T&>(o).*field = v; });
  }
  // A property over a getter and a setter (a null setter makes it read-only).
  template <class R, class S, class C1, class C2>
    requires std::is_base_of_v<C1, T> && std::is_base_of_v<C2, T>
  TPropBuilder Prop(const char* name, R (C1::*getter)() const, void (C2::*setter)(S)) {
    using V = std::decay_t<R>;
    std::function<void(TObject&, const V&)> set;
    if (setter) set = [setter](TObject& o, const V& v) { (static_cast<T&>(o).*setter)(v); };
    return Add<V>(name, [getter](const TObject& o) -> V { return (static_cast<const T&>(o).*getter)(); }, std::move(set));
  }
  template <class R, class C>
    requires std::is_base_of_v<C, T>
  TPropBuilder Prop(const char* name, R (C::*getter)() const) {
    using V = std::decay_t<R>;
    return Add<V>(name, [getter](const TObject& o) -> V { return (static_cast<const T&>(o).*getter)(); }, nullptr);
  }
  // A date-time property (a double of days since 1899-12-30).
  template <class C>
  TPropBuilder DateTime(const char* name, double C::*field) {
    auto b = Prop(name, field);
    b.Info().TypeName = "TDateTime";
    return b;
  }
  template <class R, class S, class C1, class C2>
  TPropBuilder DateTime(const char* name, R (C1::*getter)() const, void (C2::*setter)(S)) {
    auto b = Prop(name, getter, setter);
    b.Info().TypeName = "TDateTime";
    return b;
  }
  // A script-text property: stored as a script block by the writers.
  template <class C>
  TPropBuilder Script(const char* name, std::string C::*field) {
    auto b = Prop(name, field);
    b.Info().TypeName = "TScriptProperty";
    return b;
  }
  template <class R, class S, class C1, class C2>
  TPropBuilder Script(const char* name, R (C1::*getter)() const, void (C2::*setter)(S)) {
    auto b = Prop(name, getter, setter);
    b.Info().TypeName = "TScriptProperty";
    return b;
  }
  // A single-character property (tkChar).
  template <class C>
  TPropBuilder Char(const char* name, char C::*field) {
    auto p = NewProp(name, TTypeKind::tkChar, "Char");
    p->GetOrd = [field](const TObject& o) { return static_cast<int64_t>(static_cast<unsigned char>(static_cast<const T&>(o).*field)); };
    p->SetOrd = [field](TObject& o, int64_t v) { static_cast<T&>(o).*field = static_cast<char>(v); };
    return TPropBuilder(FInfo.AddProperty(std::move(p)));
  }
  // A string-list property held by the object (read-only reference, its text is what persists).
  template <class C>
  TPropBuilder Strings(const char* name, TStringList C::*field) {
    auto p = NewProp(name, TTypeKind::tkClass, "TStrings");
    p->GetStrings = [field](const TObject& o) { return const_cast<TStringList*>(&(static_cast<const T&>(o).*field)); };
    return TPropBuilder(FInfo.AddProperty(std::move(p)));
  }
  template <class C>
  TPropBuilder Strings(const char* name, TStringList* (C::*getter)() const) {
    auto p = NewProp(name, TTypeKind::tkClass, "TStrings");
    p->GetStrings = [getter](const TObject& o) { return (static_cast<const T&>(o).*getter)(); };
    return TPropBuilder(FInfo.AddProperty(std::move(p)));
  }
  // An event (method pointer): listed nowhere, kept so the class records what it offers.
  TPropBuilder Event(const char* name) { return TPropBuilder(FInfo.AddProperty(NewProp(name, TTypeKind::tkMethod, "TMethod"))); }

  // A method that scripts may call.
  template <class R, class C, class... A>
  TMethodBuilder Method(const char* name, R (C::*method)(A...)) {
    return AddMethod<R, A...>(name, [method](TObject& o, A... a) -> R { return (static_cast<T&>(o).*method)(std::forward<A>(a)...); });
  }
  template <class R, class C, class... A>
  TMethodBuilder Method(const char* name, R (C::*method)(A...) const) {
    return AddMethod<R, A...>(name, [method](TObject& o, A... a) -> R { return (static_cast<const T&>(o).*method)(std::forward<A>(a)...); });
  }
  // A class method (a static function) and a constructor (a static function that answers a new
  // object): called on the class, as class-level wrappers do.
  template <class R, class... A>
  TMethodBuilder ClassMethod(const char* name, R (*fn)(A...)) {
    return AddStatic(name, fn, std::is_void_v<R> ? TMethodKind::mkClassProcedure : TMethodKind::mkClassFunction);
  }
  template <class R, class... A>
    requires TIsSharedPtr<R>::value
  TMethodBuilder Constructor(const char* name, R (*fn)(A...)) {
    return AddStatic(name, fn, TMethodKind::mkConstructor);
  }
  // A method that takes the script's arguments as they are (a script procedure, or with a
  // Variant result a script function).
  template <class R, class C>
    requires(std::is_void_v<R> || std::is_same_v<R, Variant>)
  TMethodBuilder ScriptMethod(const char* name, R (C::*method)(const TParamsArray&)) {
    auto m = std::make_unique<TMethodInfo>();
    m->Name = name;
    m->Owner = &FInfo;
    if constexpr (!std::is_void_v<R>) m->ResultType = "Variant";
    m->Params.push_back(TParamsInfoOfArray());
    m->Kind = std::is_void_v<R> ? TMethodKind::mkProcedure : TMethodKind::mkFunction;
    if constexpr (!std::is_void_v<R>) m->Result = ParamInfoOf<R>();
    m->Invoke = [method](TObject& o, std::vector<Variant>& args) -> Variant {
      if constexpr (std::is_void_v<R>) {
        (static_cast<T&>(o).*method)(args);
        return Variant();
      } else {
        return (static_cast<T&>(o).*method)(args);
      }
    };
    return TMethodBuilder(FInfo.AddMethod(std::move(m)));
  }

private:
  std::unique_ptr<TPropInfo> NewProp(const char* name, TTypeKind kind, std::string typeName) {
    auto p = std::make_unique<TPropInfo>();
    p->Name = name;
    p->Kind = kind;
    p->TypeName = std::move(typeName);
    p->Owner = &FInfo;
    return p;
  }

  template <class V, class G, class S>
  TPropBuilder Add(const char* name, G getter, S setter) {
    std::function<void(TObject&, const V&)> set = setter;
    std::unique_ptr<TPropInfo> p;
    if constexpr (std::is_same_v<V, bool>) {
      p = NewProp(name, TTypeKind::tkEnumeration, "Boolean");
      p->Enum = &BooleanEnumInfo();
      p->GetOrd = [getter](const TObject& o) -> int64_t { return getter(o) ? 1 : 0; };
      if (set) p->SetOrd = [set](TObject& o, int64_t v) { set(o, v != 0); };
    } else if constexpr (std::is_enum_v<V>) {
      p = NewProp(name, TTypeKind::tkEnumeration, EnumInfoOf<V>().TypeName());
      p->Enum = &EnumInfoOf<V>();
      p->GetOrd = [getter](const TObject& o) -> int64_t { return static_cast<int64_t>(getter(o)); };
      if (set) p->SetOrd = [set](TObject& o, int64_t v) { set(o, static_cast<V>(v)); };
    } else if constexpr (TIsSet<V>::value) {
      using E = typename TIsSet<V>::Enum;
      p = NewProp(name, TTypeKind::tkSet, "TSet<" + EnumInfoOf<E>().TypeName() + ">");
      p->Enum = &EnumInfoOf<E>();
      p->GetOrd = [getter](const TObject& o) -> int64_t { return static_cast<int64_t>(getter(o).Bits()); };
      if (set) p->SetOrd = [set](TObject& o, int64_t v) { set(o, V::FromBits(static_cast<uint64_t>(v))); };
    } else if constexpr (std::is_integral_v<V> && sizeof(V) <= 4) {
      p = NewProp(name, TTypeKind::tkInteger, std::is_signed_v<V> ? "Integer" : "Cardinal");
      p->GetOrd = [getter](const TObject& o) -> int64_t { return static_cast<int64_t>(getter(o)); };
      if (set) p->SetOrd = [set](TObject& o, int64_t v) { set(o, static_cast<V>(v)); };
    } else if constexpr (std::is_integral_v<V>) {
      p = NewProp(name, TTypeKind::tkInt64, "Int64");
      p->GetOrd = [getter](const TObject& o) -> int64_t { return static_cast<int64_t>(getter(o)); };
      if (set) p->SetOrd = [set](TObject& o, int64_t v) { set(o, static_cast<V>(v)); };
    } else if constexpr (std::is_floating_point_v<V>) {
      p = NewProp(name, TTypeKind::tkFloat, "Double");
      p->GetFloat = [getter](const TObject& o) -> double { return static_cast<double>(getter(o)); };
      if (set) p->SetFloat = [set](TObject& o, double v) { set(o, static_cast<V>(v)); };
    } else if constexpr (std::is_same_v<V, std::string>) {
      p = NewProp(name, TTypeKind::tkUString, "string");
      p->GetStr = [getter](const TObject& o) -> std::string { return getter(o); };
      if (set) p->SetStr = [set](TObject& o, const std::string& v) { set(o, v); };
    } else if constexpr (std::is_same_v<V, Variant>) {
      p = NewProp(name, TTypeKind::tkVariant, "Variant");
      p->GetVar = [getter](const TObject& o) -> Variant { return getter(o); };
      if (set) p->SetVar = [set](TObject& o, const Variant& v) { set(o, v); };
    } else if constexpr (TIsSharedPtr<V>::value) {
      using I = typename TIsSharedPtr<V>::Element;
      p = NewProp(name, TTypeKind::tkInterface, NamedInterface<I> ? I::kName : "IInterface");
      p->GetIntf = [getter](const TObject& o) -> std::shared_ptr<IInterface> { return std::dynamic_pointer_cast<IInterface>(getter(o)); };
      if (set) p->SetIntf = [set](TObject& o, const std::shared_ptr<IInterface>& v) { set(o, std::dynamic_pointer_cast<I>(v)); };
    } else {
      static_assert(sizeof(V) == 0, "this C++ type has no property kind");
    }
    return TPropBuilder(FInfo.AddProperty(std::move(p)));
  }

  template <class R, class... A, class F>
  TMethodBuilder AddMethod(const char* name, F call) {
    auto m = std::make_unique<TMethodInfo>();
    m->Name = name;
    m->Owner = &FInfo;
    if constexpr (!std::is_void_v<R>) m->ResultType = TypeNameOf<R>();
    (m->Params.push_back(ParamInfoOf<A>()), ...);
    m->Kind = std::is_void_v<R> ? TMethodKind::mkProcedure : TMethodKind::mkFunction;
    if constexpr (!std::is_void_v<R>) {
      m->Result = ParamInfoOf<R>();
      m->ResultType = m->Result.TypeName;
    }
    m->Invoke = [call, methodName = std::string(name)](TObject& o, std::vector<Variant>& args) -> Variant {
      if (args.size() < sizeof...(A))
        throw EArgumentException(Format("Not enough arguments for %s", {methodName}));
      return Call<R, A...>(call, o, args, std::index_sequence_for<A...>{});
    };
    return TMethodBuilder(FInfo.AddMethod(std::move(m)));
  }

  template <class R, class... A>
  TMethodBuilder AddStatic(const char* name, R (*fn)(A...), TMethodKind kind) {
    auto m = std::make_unique<TMethodInfo>();
    m->Name = name;
    m->Owner = &FInfo;
    m->Kind = kind;
    if constexpr (!std::is_void_v<R>) {
      m->Result = ParamInfoOf<R>();
      m->ResultType = m->Result.TypeName;
    }
    (m->Params.push_back(ParamInfoOf<A>()), ...);
    const TClassInfo* self = &FInfo;
    m->InvokeStatic = [fn, self, methodName = std::string(name)](std::vector<Variant>& args) -> TReflectedValue {
      if (args.size() < sizeof...(A))
        throw EArgumentException(Format("Not enough arguments for %s", {methodName}));
      return CallStatic<R, A...>(fn, self, args, std::index_sequence_for<A...>{});
    };
    return TMethodBuilder(FInfo.AddMethod(std::move(m)));
  }

  template <class R, class... A, size_t... I>
  static TReflectedValue CallStatic(R (*fn)(A...), const TClassInfo* self, std::vector<Variant>& args,
                                    std::index_sequence<I...>) {
    std::tuple<TArgStorage<A>...> values{FromVariant<TArgStorage<A>>(args[I])...};
    TReflectedValue out;
    if constexpr (std::is_void_v<R>) {
      fn(std::get<I>(values)...);
    } else if constexpr (TIsSharedPtr<std::decay_t<R>>::value) {
      using E = typename TIsSharedPtr<std::decay_t<R>>::Element;
      std::shared_ptr<E> obj = fn(std::get<I>(values)...);
      if (obj) {
        out.Object.Owner = obj;
        out.Object.Instance = obj.get();
        if constexpr (std::is_base_of_v<TObject, E>) {
          out.Object.Object = obj.get();
          out.Object.Class = &obj->ClassType();
        } else {
          out.Object.Class = self;
        }
      }
    } else {
      out.Value = ToVariant(fn(std::get<I>(values)...));
    }
    ((std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>
          ? (void)(args[I] = ToVariant(std::get<I>(values)))
          : (void)0),
     ...);
    return out;
  }

  template <class R, class... A, class F, size_t... I>
  static Variant Call(F& call, TObject& o, std::vector<Variant>& args, std::index_sequence<I...>) {
    std::tuple<TArgStorage<A>...> values{FromVariant<TArgStorage<A>>(args[I])...};
    auto writeBack = [&] {
      ((std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>
            ? (void)(args[I] = ToVariant(std::get<I>(values)))
            : (void)0),
       ...);
    };
    if constexpr (std::is_void_v<R>) {
      call(o, std::get<I>(values)...);
      writeBack();
      return Variant();
    } else {
      Variant result = ToVariant(call(o, std::get<I>(values)...));
      writeBack();
      return result;
    }
  }

  TClassInfo& FInfo;
};

// ---- Class declaration macros ------------------------------------------------------------------

// In the class body: the class record and its accessor.
#define ORVEL_CLASS(Class, Base)                                                        \
public:                                                                                 \
  static const ::Orvel::TClassInfo& StaticClassInfo();                                  \
  const ::Orvel::TClassInfo& ClassType() const override { return StaticClassInfo(); }   \
  using inherited = Base;                                                               \
                                                                                        \
private:

// In the source: defines the record; the block that follows declares the members on `b`.
#define ORVEL_DEFINE_CLASS(Class, b)                                                    \
  static void OrvelDeclare_##Class(::Orvel::TClassBuilder<Class>& b);                   \
  const ::Orvel::TClassInfo& Class::StaticClassInfo() {                                 \
    static const ::Orvel::TClassInfo info(                                              \
        #Class, &Class::inherited::StaticClassInfo(), ::Orvel::ClassFactory<Class>(),   \
        [](::Orvel::TClassInfo& i) {                                                    \
          ::Orvel::TClassBuilder<Class> builder(i);                                     \
          OrvelDeclare_##Class(builder);                                                \
        });                                                                             \
    return info;                                                                        \
  }                                                                                     \
  static void OrvelDeclare_##Class(::Orvel::TClassBuilder<Class>& b)

// The factory of a class: its constructor without parameters through the shared two-phase
// factory; none for abstract classes or classes without such a constructor.
template <class T>
TClassInfo::TFactory ClassFactory() {
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    return []() -> std::shared_ptr<TObject> { return MakeObject<T>(); };
  } else {
    return nullptr;
  }
}

} // namespace Orvel
