#pragma once
// Stores of the script dispatch bridge: the member records scripts can reach, the member lists
// collected per class, and the registries that units and packages fill at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

enum TMemberType { mtRttiMember, mtScriptProc, mtScriptFunc };

// One parameter that has an automation type.
struct TParamTypeRec {
  std::string Name;
  const TParamInfo* RttiType = nullptr;
  TVarType VarType = VT_EMPTY;
};
class TParamTypeList {
public:
  void Add(const std::string& name, const TParamInfo* rttiType, TVarType varType) { FItems.push_back({name, rttiType, varType}); }
  size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  const TParamTypeRec& operator[](size_t i) const { return FItems[i]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<TParamTypeRec> FItems;
};

// Reads and writes one indexed property of an instance (the object a wrapper shows).
class TIndexedPropertyAccessor {
public:
  virtual ~TIndexedPropertyAccessor();
  virtual void SetValue(TObject& instance, const Variant& index, const Variant& value) = 0;
  virtual Variant GetValue(TObject& instance, const Variant& index) = 0;
  virtual bool IsDefault() const { return false; }
  virtual bool CanGet() const { return true; }
  virtual bool CanSet() const { return true; }
};
// The class reference of an accessor: makes a new one.
using TIndexedPropertyAccessorClass = std::function<std::unique_ptr<TIndexedPropertyAccessor>()>;
template <class A>
TIndexedPropertyAccessorClass AccessorClass() {
  return [] { return std::make_unique<A>(); };
}

// One member that scripts can reach: a method, a property or an indexed property.
class TMemberData {
public:
  TMemberData() = default;
  TMemberData(const TMemberData&) = delete;
  TMemberData& operator=(const TMemberData&) = delete;
  // A deep copy: the same member, alias and type, a new accessor and copies of the lists.
  std::shared_ptr<TMemberData> Clone() const;

  const TMethodInfo* Method() const { return FMethod; }
  const TPropInfo* Property() const { return FProperty; }
  bool IsIndexed() const { return !FMethod && !FProperty; }
  const TParamTypeList* ParamList() const { return FParamList.get(); }
  const TParamTypeList* GetCodeCompletionParamList() const { return FccParamList ? FccParamList.get() : FParamList.get(); }
  TIndexedPropertyAccessor* Accessor() const { return FAccessor.get(); }
  const std::string& Alias() const { return FAlias; }
  TMemberType MemberType() const { return FMemberType; }
  TDispMemberKind Kind() const;

  void SetMethod(const TMethodInfo* m) { FMethod = m; }
  void SetProperty(const TPropInfo* p) { FProperty = p; }
  void SetAlias(std::string alias) { FAlias = std::move(alias); }
  void SetMemberType(TMemberType t) { FMemberType = t; }
  void SetParamList(std::unique_ptr<TParamTypeList> list) { FParamList = std::move(list); }
  void SetccParamList(std::unique_ptr<TParamTypeList> list) { FccParamList = std::move(list); }
  void SetAccessor(TIndexedPropertyAccessorClass cls);

private:
  const TMethodInfo* FMethod = nullptr;
  const TPropInfo* FProperty = nullptr;
  std::unique_ptr<TParamTypeList> FParamList, FccParamList;
  TIndexedPropertyAccessorClass FAccessorClass;
  std::unique_ptr<TIndexedPropertyAccessor> FAccessor;
  std::string FAlias;
  TMemberType FMemberType = mtRttiMember;
};
using TMemberDataPtr = std::shared_ptr<TMemberData>;

// What a dispatch object of a member list answers: DISPID -> member, lower-case alias -> DISPID.
struct TDispatchTable {
  std::unordered_map<TDispID, TMemberDataPtr> Members;
  std::unordered_map<std::string, TDispID> DispIDs;
};

// Alias -> member, aliases compared without regard to case, in insertion order. Records are
// shared: a wrapper keeps the ones it shows alive whatever happens to the stores.
class TMemberList {
public:
  TMemberList() = default;
  TMemberList(const TMemberList& other) : FItems(other.FItems), FIndex(other.FIndex) {}
  TMemberList& operator=(const TMemberList&) = delete;
  // The identifiers of the list's members for plain (or class-level) wrappers: built once per
  // list, so that a wrapper costs no more than a reference to it.
  const TDispatchTable& DispatchTable(bool isClass) const;
  bool Contains(const std::string& alias) const;
  TMemberDataPtr Find(const std::string& alias) const;
  // False (and nothing added) when the alias is taken.
  bool Add(const TMemberDataPtr& member);
  size_t Count() const { return FItems.size(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<TMemberDataPtr> FItems;
  std::unordered_map<std::string, size_t> FIndex; // lower-case alias
  mutable std::once_flag FTableOnce[2];
  mutable TDispatchTable FTable[2];
};
using TMemberListPtr = std::shared_ptr<const TMemberList>;

// Visibility sets of member collection.
using TVisibilitySet = uint8_t;
constexpr TVisibilitySet VisibilityBit(TMemberVisibility v) { return static_cast<TVisibilitySet>(1u << static_cast<unsigned>(v)); }
// Receives the method and the property visibility sets of a collection and may change them.
using TMemberListFilter = std::function<void(TVisibilitySet& methods, TVisibilitySet& properties)>;
TMemberListFilter VisibilityFilter(TVisibilitySet methods, TVisibilitySet properties);

// The automation type a parameter of this type expects; false when it has none (the parameter
// is then left out of the member's parameter list).
bool FindVarType(const TParamInfo& type, TVarType& varType);

// The MemberAliasAttribute alias, else the name; whether a MemberHideAttribute is present.
std::string GetMemberAlias(const std::string& name, const TAttributeHolder& attributes);
bool GetMemberHidden(const TAttributeHolder& attributes);

// The process-wide stores. Member lists are keyed by class record, never by class name, so two
// classes of one name keep their own members.
class TDispatchWrapperData {
public:
  // The collected members of the class; the first collection of a class fixes them.
  static void RegisterClassInCache(const TClassInfo* cls, const TMemberListFilter& filter);
  // The collected members with the registered methods of the class chain and the indexed
  // properties of the class merged in: an immutable snapshot the caller may keep.
  static TMemberListPtr GetMemberListForClass(const TClassInfo* cls, const TMemberListFilter& filter);
  // The collected properties of the class (collected with the plain filter if not yet).
  static std::vector<TMemberDataPtr> GetPropertiesForClass(const TClassInfo* cls);
  // The registered methods of the class chain, the most derived registration of an alias first.
  static std::vector<TMemberDataPtr> GetRegisteredMethodsForClass(const TClassInfo* cls);
  // The wrapper class of the nearest class on the chain that has one.
  static const TClassInfo* GetWrapperClass(const TClassInfo* cls);
  // The class-level members (constructors, class methods) of a class given to RegisterClass.
  static TMemberListPtr GetClassMembers(const TClassInfo* cls);
  // The classes given to RegisterClass.
  static std::vector<const TClassInfo*> RegisteredClasses();
  // Changes whenever a constant, global wrapper class, global object or class is registered (or
  // the stores are emptied): a script host may keep what it made of them until it changes.
  static uint64_t RegistryGeneration();

  // Registries (read by the script hosts when they open a script).
  static std::vector<std::pair<std::string, Variant>> RegisteredConstants();
  static bool FindConstant(const std::string& name, Variant& value);
  static std::vector<const TClassInfo*> GlobalWrapperClasses();
  static std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> GlobalObjects();

  // The stores' side of the registry's operations (TDispatchWrapperRegistry is the facade).
  static void RegisterAMethod(const TClassInfo* cls, const std::string& methodName, const std::string& alias,
                              TMemberType memberType);
  static void RegisterClassMembers(const TClassInfo* cls, const TMemberListFilter& filter);
  static void RegisterWrapper(const TClassInfo* cls, const TClassInfo* wrapperClass);
  static void RegisterGlobalWrapper(const TClassInfo* wrapperClass);
  static void RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& value);
  static void RegisterConstant(const std::string& name, const Variant& value);
  static void RegisterIndexedPropertyAccessor(const TClassInfo* cls, const std::string& propName,
                                              TIndexedPropertyAccessorClass accessorClass);

  // Frees the cached member lists and empties the registries; wrappers made earlier keep the
  // records they show. Safe when nothing is cached.
  static void Cleanup();
};

} // namespace Orvel
