/*
 * Holds the process-wide stores that tell the script bridge which members a class shows and under
 * which identifiers. A class's members are collected from its tables once, walking up the parents,
 * and cached; methods and indexed properties registered by hand are merged in on a later request
 * when the generation counter has moved. Each member list then numbers its members on first use.
 * One mutex covers the stores, and it is not recursive: helpers ending in Locked expect it to be
 * held, while the public functions take it themselves and must not call one another under it.
 */
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"

#include <atomic>

#include <algorithm>
#include <map>

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// ---- Member records ----------------------------------------------------------------------------

TIndexedPropertyAccessor::~TIndexedPropertyAccessor() = default;

// Runs the factory at once, so the record holds a ready accessor; an empty factory leaves the
// accessor null.
void TMemberData::SetAccessor(TIndexedPropertyAccessorClass cls) {
  FAccessorClass = std::move(cls);
  FAccessor = FAccessorClass ? FAccessorClass() : nullptr;
}

// Gives a class's merged list its own record of a registered member. The method and property
// pointers still refer to the class tables, the accessor is obtained by running the factory again,
// and parameter lists are copied. Empty lists become null in the copy.
std::shared_ptr<TMemberData> TMemberData::Clone() const {
  auto copy = std::make_shared<TMemberData>();
  copy->FMethod = FMethod;
  copy->FProperty = FProperty;
  copy->FAlias = FAlias;
  copy->FMemberType = FMemberType;
  if (FAccessorClass) copy->SetAccessor(FAccessorClass);
  if (FParamList && !FParamList->Empty()) copy->FParamList = std::make_unique<TParamTypeList>(*FParamList);
  if (FccParamList && !FccParamList->Empty()) copy->FccParamList = std::make_unique<TParamTypeList>(*FccParamList);
  return copy;
}

// A record with neither a method nor a property counts as an indexed property.
TDispMemberKind TMemberData::Kind() const {
  if (FMethod) return TDispMemberKind::dmkMethod;
  if (FProperty) return TDispMemberKind::dmkProperty;
  return TDispMemberKind::dmkIndexedProperty;
}

// Keeps two numberings of the same items, slot 0 for instances and slot 1 for the class itself.
// Each is built once, even with several threads asking, so a member added after that gets no
// identifier in it. This is why GetMemberListForClass extends a copy and not the list already
// handed out.
const TDispatchTable& TMemberList::DispatchTable(bool isClass) const {
  const int slot = isClass ? 1 : 0;
  std::call_once(FTableOnce[slot], [&] {
    TDispatchTable& t = FTable[slot];
    t.Members.reserve(FItems.size());
    t.DispIDs.reserve(FItems.size());
    TDispID next = 1;
    bool haveDefault = false;
    for (const TMemberDataPtr& m : FItems) {
      bool isDefault = false;
      if (const TMethodInfo* method = m->Method()) {
        if (method->Kind == TMethodKind::mkProcedure || method->Kind == TMethodKind::mkFunction) {
          // Compared with case: a method named "free" would be shown.
          static const char* const kHidden[] = {"AfterConstruction", "BeforeDestruction", "CleanupInstance", "FreeInstance", "Free"};
          // Skipped before an identifier is drawn, so hidden methods leave no gap in the
          // numbering.
          if (std::any_of(std::begin(kHidden), std::end(kHidden), [&](const char* n) { return method->Name == n; })) continue;
        } else if (!(method->IsStatic() && isClass)) {
          // Methods that are neither procedures nor functions, such as constructors, appear only
          // in the class table and only when static.
          continue;
        }
      } else if (m->IsIndexed()) {
        // Only the first default accessor gets DISPID_VALUE; a later one is numbered like an
        // ordinary member.
        isDefault = !haveDefault && m->Accessor() && m->Accessor()->IsDefault();
        haveDefault = haveDefault || isDefault;
      }
      // DISPID_VALUE is 0, which is why counting starts at 1. The items Add, Strings (default) and
      // Count get 1, 0 and 2.
      const TDispID id = isDefault ? DISPID_VALUE : next++;
      t.Members[id] = m;
      t.DispIDs[LowerCase(m->Alias())] = id;
    }
  });
  return FTable[slot];
}

bool TMemberList::Contains(const std::string& alias) const { return FIndex.count(LowerCase(alias)) != 0; }

TMemberDataPtr TMemberList::Find(const std::string& alias) const {
  auto it = FIndex.find(LowerCase(alias));
  return it == FIndex.end() ? nullptr : FItems[it->second];
}

// The index stores the position the member is about to take, so the entry must be made before the
// push_back. A second member with the same alias, ignoring case, is refused and the first one
// stays.
bool TMemberList::Add(const TMemberDataPtr& member) {
  if (!FIndex.try_emplace(LowerCase(member->Alias()), FItems.size()).second) return false;
  FItems.push_back(member);
  return true;
}

// The returned filter replaces both sets and ignores what they held before.
TMemberListFilter VisibilityFilter(TVisibilitySet methods, TVisibilitySet properties) {
  return [methods, properties](TVisibilitySet& m, TVisibilitySet& p) {
    m = methods;
    p = properties;
  };
}

// Returns false for kinds scripts cannot receive and then leaves varType unset, so callers must
// test the result first.
bool FindVarType(const TParamInfo& type, TVarType& varType) {
  switch (type.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64:
      // Enumerations travel as integers of their own size: one of 2 bytes becomes VT_I2. Sizes
      // other than 1, 2 and 4 become VT_I8.
      varType = type.Size == 1 ? VT_I1 : type.Size == 2 ? VT_I2 : type.Size == 4 ? VT_I4 : VT_I8;
      return true;
    case TTypeKind::tkFloat: varType = type.Size == 4 ? VT_R4 : VT_R8; return true;
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: varType = VT_BSTR; return true;
    case TTypeKind::tkVariant: varType = VT_VARIANT; return true;
    case TTypeKind::tkClass:
    case TTypeKind::tkRecord:
    case TTypeKind::tkInterface:
    case TTypeKind::tkDynArray:
    case TTypeKind::tkClassRef: varType = VT_DISPATCH; return true;
    default: return false;
  }
}

// The attribute may supply an empty alias, which the collecting code takes as a sign to leave the
// member out.
std::string GetMemberAlias(const std::string& name, const TAttributeHolder& attributes) {
  const auto* alias = attributes.GetAttribute<MemberAliasAttribute>();
  return alias ? alias->Alias : name;
}

bool GetMemberHidden(const TAttributeHolder& attributes) { return attributes.HasAttribute<MemberHideAttribute>(); }

// ---- Stores ------------------------------------------------------------------------------------

namespace {

struct TCachedMembers {
  std::shared_ptr<TMemberList> Members; // as collected; replaced, never changed, once handed out
  // The highest value, which a counter starting at 0 does not match, so the first request for the
  // list goes through the merge.
  uint64_t MergedGeneration = ~uint64_t{0};
};

struct TIndexedProperty {
  std::string Name;
  TIndexedPropertyAccessorClass AccessorClass;
};

// The functions below take Lock for all of these containers, the constants and global objects
// included.
struct TStores {
  std::mutex Lock; // the member cache and the registered methods
  std::unordered_map<const TClassInfo*, TCachedMembers> RTTICache;
  std::unordered_map<const TClassInfo*, std::shared_ptr<TMemberList>> RegisteredMethods;
  std::unordered_map<const TClassInfo*, std::shared_ptr<TMemberList>> RegisteredClasses;
  std::unordered_map<const TClassInfo*, std::vector<TIndexedProperty>> IndexedProperties;
  std::unordered_map<const TClassInfo*, const TClassInfo*> WrapperClasses;
  std::vector<const TClassInfo*> GlobalWrapperClasses;
  std::vector<std::pair<std::string, Variant>> Constants;
  // Maps to a position in Constants. This holds because constants are appended or overwritten in
  // place and are removed only all together.
  std::unordered_map<std::string, size_t> ConstantIndex; // lower-case name
  std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> GlobalObjects;
  // Grows with every registration that a cached list may lack.
  uint64_t Generation = 0;
};

// Created on first use, so registrations made during static initialisation find the stores ready.
TStores& Stores() {
  static TStores stores;
  return stores;
}

bool InSet(TVisibilitySet set, TMemberVisibility v) { return (set & VisibilityBit(v)) != 0; }

std::unique_ptr<TParamTypeList> ParamListOf(const TMethodInfo& method) {
  auto list = std::make_unique<TParamTypeList>();
  for (const TParamInfo& p : method.Params) {
    TVarType vt;
    // Parameters without a variant type are left out, so the list can be shorter than the method's
    // own. The entries point into the method's record, which has to outlive them.
    if (FindVarType(p, vt)) list->Add(p.Name, &p, vt);
  }
  if (list->Empty()) return nullptr;
  return list;
}

TMemberDataPtr MethodMember(const TMethodInfo& method, const std::string& alias, TMemberType type) {
  auto m = std::make_shared<TMemberData>();
  m->SetMethod(&method);
  m->SetAlias(alias);
  m->SetMemberType(type);
  m->SetParamList(ParamListOf(method));
  return m;
}

// Takes the members a class declares itself, then moves on to its parent. Going from derived to
// base matters: an alias already in the list is not added again, so a derived member hides the
// inherited one.
void CollectLevel(const TClassInfo& cls, bool collectProps, bool collectMethods, const TMemberListFilter& filter,
                  TMemberList& list) {
  // Without a filter or attributes, published properties are shown and no methods.
  TVisibilitySet methodVis = 0, propVis = VisibilityBit(TMemberVisibility::mvPublished);
  if (filter) filter(methodVis, propVis);
  bool methodsInherit = true, propsInherit = true;
  std::string methodExcl, propExcl;
  // The class's own attributes override the filter.
  for (const auto& a : cls.Attributes()) {
    if (const auto* m = dynamic_cast<const ExposeMethodsAttribute*>(a.get())) {
      methodVis = (m->ExposePublic ? VisibilityBit(TMemberVisibility::mvPublic) : 0) |
                  (m->ExposePublished ? VisibilityBit(TMemberVisibility::mvPublished) : 0);
      methodsInherit = m->IncludeInherited;
      methodExcl = m->Excluded;
    } else if (const auto* p = dynamic_cast<const ExposePropertiesAttribute*>(a.get())) {
      propVis = (p->ExposePublic ? VisibilityBit(TMemberVisibility::mvPublic) : 0) |
                (p->ExposePublished ? VisibilityBit(TMemberVisibility::mvPublished) : 0);
      propsInherit = p->IncludeInherited;
      propExcl = p->Excluded;
    }
  }
  if (collectMethods && methodVis != 0) {
    for (const auto& m : cls.OwnMethods()) {
      std::string alias = GetMemberAlias(m->Name, *m);
      if (alias.empty() || list.Contains(alias) || GetMemberHidden(*m)) continue;
      if (!InSet(methodVis, m->Visibility)) continue;
      if (m->Kind != TMethodKind::mkProcedure && m->Kind != TMethodKind::mkFunction) continue;
      // Excluded is one string searched for the name, with case, so a name that is merely part of
      // a longer excluded one matches too: "CreateWrapper" also leaves out a method called
      // "Create".
      if (methodExcl.find(m->Name) != std::string::npos) continue;
      list.Add(MethodMember(*m, alias, mtRttiMember));
    }
  }
  if (collectProps && propVis != 0) {
    for (const auto& p : cls.OwnProperties()) {
      if (p->Kind == TTypeKind::tkMethod) continue; // events hold no value a script could read
      // This attribute brings a property in even when its visibility or the exclusion string would
      // keep it out. Its alias, if set, goes before that of MemberAliasAttribute, and the plain
      // name comes last.
      const auto* expose = p->GetAttribute<ExposePropertyAttribute>();
      const bool take = InSet(propVis, p->Visibility) && propExcl.find(p->Name) == std::string::npos;
      if (!take && !expose) continue;
      std::string alias = expose && !expose->Alias.empty() ? expose->Alias : GetMemberAlias(p->Name, *p);
      if (alias.empty() || list.Contains(alias)) continue;
      auto member = std::make_shared<TMemberData>();
      member->SetProperty(p.get());
      member->SetAlias(alias);
      list.Add(member);
    }
  }
  // The parent starts again from the filter and its own attributes; of this level's settings only
  // the two inherit flags are passed on. The walk includes the root class.
  if ((propsInherit || methodsInherit) && cls.Parent())
    CollectLevel(*cls.Parent(), propsInherit, methodsInherit, filter, list);
}

// With the lock held.
TCachedMembers& CollectLocked(TStores& s, const TClassInfo* cls, const TMemberListFilter& filter) {
  auto it = s.RTTICache.find(cls);
  if (it != s.RTTICache.end()) return it->second;
  auto list = std::make_shared<TMemberList>();
  CollectLevel(*cls, true, true, filter, *list);
  return s.RTTICache[cls] = TCachedMembers{list};
}

// Nearest class first, so a method registered on a derived class wins over one with the same alias
// further up. The loop stops before the root, so registrations on a class without a parent are not
// found. The records returned are the stored ones, not copies.
std::vector<TMemberDataPtr> RegisteredOfChainLocked(TStores& s, const TClassInfo* cls) {
  std::vector<TMemberDataPtr> out;
  TMemberList seen;
  for (const TClassInfo* c = cls; c && c->Parent(); c = c->Parent()) {
    auto it = s.RegisteredMethods.find(c);
    if (it == s.RegisteredMethods.end()) continue;
    for (const auto& m : *it->second)
      if (m->Method() && seen.Add(m)) out.push_back(m);
  }
  return out;
}

void ClassChanged(const TClassInfo* cls) {
  if (auto cache = ClassInfoCache()) cache->RemoveClassInfo(cls);
}

} // namespace

void TDispatchWrapperData::RegisterClassInCache(const TClassInfo* cls, const TMemberListFilter& filter) {
  if (!cls) return;
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  CollectLocked(s, cls, filter);
}

TMemberListPtr TDispatchWrapperData::GetMemberListForClass(const TClassInfo* cls, const TMemberListFilter& filter) {
  if (!cls) return std::make_shared<TMemberList>();
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  TCachedMembers& cached = CollectLocked(s, cls, filter);
  // Nothing was registered since the last merge, so callers keep sharing the same list.
  if (cached.MergedGeneration == s.Generation) return cached.Members;
  // Registrations made since the last request: merged into a new list, so that wrappers holding
  // the old one never see it change under them.
  std::shared_ptr<TMemberList> merged;
  // Copies the list only when the first new alias turns up. If the class already shows Add, a
  // registered "add" is dropped; a new name such as "Sort" triggers the copy and is appended to
  // it. Collected members thus win over registered methods, and those over indexed properties.
  auto grow = [&](const TMemberDataPtr& m) {
    if (cached.Members->Contains(m->Alias()) || (merged && merged->Contains(m->Alias()))) return;
    if (!merged) merged = std::make_shared<TMemberList>(*cached.Members);
    merged->Add(m);
  };
  for (const auto& m : RegisteredOfChainLocked(s, cls)) grow(m->Clone());
  if (auto it = s.IndexedProperties.find(cls); it != s.IndexedProperties.end())
    for (const auto& ip : it->second) {
      auto m = std::make_shared<TMemberData>();
      m->SetAlias(ip.Name);
      m->SetAccessor(ip.AccessorClass);
      grow(m);
    }
  if (merged) cached.Members = std::move(merged);
  // Set even when nothing was added, so the next request returns early.
  cached.MergedGeneration = s.Generation;
  return cached.Members;
}

std::vector<TMemberDataPtr> TDispatchWrapperData::GetPropertiesForClass(const TClassInfo* cls) {
  std::vector<TMemberDataPtr> out;
  if (!cls) return out;
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  // If this is the first request for the class, it is cached here with the default filter, and
  // that choice stays for later callers.
  for (const auto& m : *CollectLocked(s, cls, nullptr).Members)
    if (m->Property()) out.push_back(m);
  return out;
}

std::vector<TMemberDataPtr> TDispatchWrapperData::GetRegisteredMethodsForClass(const TClassInfo* cls) {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  return RegisteredOfChainLocked(s, cls);
}

// Finds the wrapper of the nearest ancestor, the class itself included. As in the other upward
// searches, the root is not looked at.
const TClassInfo* TDispatchWrapperData::GetWrapperClass(const TClassInfo* cls) {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  if (s.WrapperClasses.empty()) return nullptr;
  for (const TClassInfo* c = cls; c && c->Parent(); c = c->Parent())
    if (auto it = s.WrapperClasses.find(c); it != s.WrapperClasses.end()) return it->second;
  return nullptr;
}

// Null means the class was never registered; a registered class without static methods gives an
// empty list.
TMemberListPtr TDispatchWrapperData::GetClassMembers(const TClassInfo* cls) {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  auto it = s.RegisteredClasses.find(cls);
  return it == s.RegisteredClasses.end() ? nullptr : it->second;
}

// The order is that of a hash map, so callers must not depend on it.
std::vector<const TClassInfo*> TDispatchWrapperData::RegisteredClasses() {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  std::vector<const TClassInfo*> classes;
  classes.reserve(s.RegisteredClasses.size());
  for (const auto& entry : s.RegisteredClasses) classes.push_back(entry.first);
  return classes;
}

// Returned as a copy, so the caller can go through it without the lock while others register.
std::vector<std::pair<std::string, Variant>> TDispatchWrapperData::RegisteredConstants() {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  return s.Constants;
}

// Ignores case and leaves value untouched when the name is unknown.
bool TDispatchWrapperData::FindConstant(const std::string& name, Variant& value) {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  auto it = s.ConstantIndex.find(LowerCase(name));
  if (it == s.ConstantIndex.end()) return false;
  value = s.Constants[it->second].second;
  return true;
}

std::vector<const TClassInfo*> TDispatchWrapperData::GlobalWrapperClasses() {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  return s.GlobalWrapperClasses;
}

std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> TDispatchWrapperData::GlobalObjects() {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  return s.GlobalObjects;
}

void TDispatchWrapperData::RegisterAMethod(const TClassInfo* cls, const std::string& methodName,
                                           const std::string& alias, TMemberType memberType) {
  const std::string key = alias.empty() ? methodName : alias;
  auto& s = Stores();
  {
    std::lock_guard guard(s.Lock);
    auto& entry = s.RegisteredMethods[cls];
    if (!entry) entry = std::make_shared<TMemberList>();
    // A repeated alias is ignored quietly, and the generation stays as it is, so cached lists are
    // not merged again for nothing.
    if (entry->Contains(key)) return;
    if (!cls) throw Exception("No RTTI for class ");
    const TMethodInfo* method = cls->FindMethod(methodName);
    if (!method) throw Exception("No RTTI for method : " + methodName);
    auto member = MethodMember(*method, key, memberType);
    // When the alias is also the name of a different real method, that method's parameters are
    // kept as a second list beside those of the method that will be called.
    if (!alias.empty() && alias != methodName)
      if (const TMethodInfo* named = cls->FindMethod(alias); named && named != method) member->SetccParamList(ParamListOf(*named));
    entry->Add(member);
    // Makes GetMemberListForClass merge on its next call; without this a class already cached
    // would not show the method.
    ++s.Generation;
  }
  // Runs after the block has released the lock, so the class-info cache is not called with the
  // stores locked.
  ClassChanged(cls);
}

namespace {
// Bumped by every change of what a script host reads when it opens a script.
std::atomic<uint64_t> gRegistryGeneration{1};
} // namespace

uint64_t TDispatchWrapperData::RegistryGeneration() { return gRegistryGeneration.load(std::memory_order_acquire); }

void TDispatchWrapperData::RegisterClassMembers(const TClassInfo* cls, const TMemberListFilter& filter) {
  if (!cls) return;
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
  // Looked up before the guard below, because GetWrapperClass locks the same mutex and would block
  // here.
  const TClassInfo* wrapper = GetWrapperClass(cls);
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  CollectLocked(s, wrapper ? wrapper : cls, filter);
  if (s.RegisteredClasses.count(cls)) return;
  auto list = std::make_shared<TMemberList>();
  for (const TMethodInfo* m : cls->Methods()) {
    if (!m->IsStatic()) continue;
    std::string alias = GetMemberAlias(m->Name, *m);
    if (alias.empty() || list->Contains(alias)) continue;
    list->Add(MethodMember(*m, alias, mtRttiMember));
  }
  s.RegisteredClasses[cls] = std::move(list);
}

void TDispatchWrapperData::RegisterWrapper(const TClassInfo* cls, const TClassInfo* wrapperClass) {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  // The first wrapper registered for a class stays; later ones are ignored.
  s.WrapperClasses.try_emplace(cls, wrapperClass);
}

void TDispatchWrapperData::RegisterGlobalWrapper(const TClassInfo* wrapperClass) {
  if (!wrapperClass) return;
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  if (std::find(s.GlobalWrapperClasses.begin(), s.GlobalWrapperClasses.end(), wrapperClass) == s.GlobalWrapperClasses.end())
    s.GlobalWrapperClasses.push_back(wrapperClass);
  // Asks for public and published methods and no properties. The wrapper class's own attributes
  // still override this, and it has no effect if the class was cached earlier.
  CollectLocked(s, wrapperClass,
                VisibilityFilter(VisibilityBit(TMemberVisibility::mvPublic) | VisibilityBit(TMemberVisibility::mvPublished), 0));
}

void TDispatchWrapperData::RegisterGlobalObject(const std::string& name, const std::shared_ptr<IDispatch>& value) {
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  // Names are compared with case here, unlike constants, and the first object under a name stays.
  for (const auto& [n, v] : s.GlobalObjects)
    if (n == name) return;
  s.GlobalObjects.emplace_back(name, value);
}

void TDispatchWrapperData::RegisterConstant(const std::string& name, const Variant& value) {
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  // A repeated name replaces the value but keeps the first spelling and position: "MaxRows" = 10
  // followed by "MAXROWS" = 20 leaves one entry, MaxRows with 20.
  auto [it, added] = s.ConstantIndex.try_emplace(LowerCase(name), s.Constants.size());
  if (added) s.Constants.emplace_back(name, value);
  else s.Constants[it->second].second = value;
}

void TDispatchWrapperData::RegisterIndexedPropertyAccessor(const TClassInfo* cls, const std::string& propName,
                                                           TIndexedPropertyAccessorClass accessorClass) {
  auto& s = Stores();
  std::lock_guard guard(s.Lock);
  auto& props = s.IndexedProperties[cls];
  for (const auto& p : props)
    if (SameText(p.Name, propName)) return;
  props.push_back({propName, std::move(accessorClass)});
  // Counted so that a cached list of this class picks up the property on its next request. A name
  // already present, ignoring case, returns earlier and keeps its first accessor.
  ++s.Generation;
}

void TDispatchWrapperData::Cleanup() {
  TStartupTrace::Record("TDispatchWrapperData.Cleanup");
  gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
  auto& s = Stores();
  // Declared outside the locked block so that the old contents are destroyed after the lock is
  // released. A destructor of a global object that comes back to the stores can then take it. The
  // fields are swapped one by one because a mutex cannot be moved.
  TStores old;
  {
    // The records go with the last wrapper that holds them; here only the stores let go.
    std::lock_guard guard(s.Lock);
    std::swap(old.RTTICache, s.RTTICache);
    std::swap(old.RegisteredMethods, s.RegisteredMethods);
    std::swap(old.RegisteredClasses, s.RegisteredClasses);
    std::swap(old.IndexedProperties, s.IndexedProperties);
    std::swap(old.WrapperClasses, s.WrapperClasses);
    std::swap(old.GlobalWrapperClasses, s.GlobalWrapperClasses);
    std::swap(old.Constants, s.Constants);
    std::swap(old.ConstantIndex, s.ConstantIndex);
    std::swap(old.GlobalObjects, s.GlobalObjects);
    // Goes on counting and is not reset, so a number from before the cleanup does not come round
    // again.
    ++s.Generation;
  }
}

} // namespace Orvel
