/*
 * Builds and serves the reflection records: classes with their properties and methods, and
 * enumerations with their names. A TClassInfo fills its own tables through its declare callback
 * while it is constructed, then enters itself in a process-wide table that FindClassInfo searches.
 * The lists that include inherited members are built once, on the first call of Properties(),
 * SortedProperties() or Methods(), and are kept from then on. Members therefore have to be added
 * before that first call.
 */
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

#include <algorithm>
#include <shared_mutex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// ---- Class records by name ---------------------------------------------------------------------

namespace {
// A local static is constructed on first use, so a class record built during static initialisation
// of another source finds the lock ready. ClassTable works the same way.
std::shared_mutex& ClassTableLock() {
  static std::shared_mutex lock;
  return lock;
}
// The table owns its keys but not the records, so a registered record must stay at its address
// while lookups can happen. The transparent hash and equality let a string_view be searched
// without building a string.
std::unordered_map<std::string, const TClassInfo*, TTextHash, TTextEqual>& ClassTable() {
  static std::unordered_map<std::string, const TClassInfo*, TTextHash, TTextEqual> table;
  return table;
}
} // namespace

// Finds only records already constructed. With ORVEL_DEFINE_CLASS that happens on the first call
// of the class's StaticClassInfo; before it, the answer is nullptr.
const TClassInfo* FindClassInfo(std::string_view className) {
  std::shared_lock guard(ClassTableLock());
  auto& table = ClassTable();
  auto it = table.find(className);
  return it == table.end() ? nullptr : it->second;
}

// ---- TObject -----------------------------------------------------------------------------------

TObject::~TObject() = default;

const TClassInfo& TObject::StaticClassInfo() {
  // The root of the chain: no parent, no factory (CanCreate is false) and nothing to declare.
  static const TClassInfo info("TObject", nullptr, nullptr, nullptr);
  return info;
}

const TClassInfo& TObject::ClassType() const { return StaticClassInfo(); }
// Goes through the virtual ClassType, so an object seen as a TObject still reports the class it
// really is.
const std::string& TObject::ClassName() const { return ClassType().Name(); }
bool TObject::InheritsFrom(const TClassInfo& info) const { return ClassType().InheritsFrom(info); }

// ---- Enumerations ------------------------------------------------------------------------------

TEnumInfo::TEnumInfo(std::string typeName, std::string_view commaNames) : FTypeName(std::move(typeName)) {
  size_t p = 0;
  // With "False,True" the passes take 0-5 and 6-10, then p is 11 and the loop ends. When p equals
  // the size, substr yields an empty name, which is dropped; so a trailing comma adds no value.
  while (p <= commaNames.size()) {
    size_t comma = commaNames.find(',', p);
    if (comma == std::string_view::npos) comma = commaNames.size();
    std::string name = Trim(commaNames.substr(p, comma - p));
    // An explicit value ("x = 3") is not part of the name.
    auto eq = name.find('=');
    if (eq != std::string::npos) name = Trim(name.substr(0, eq));
    if (!name.empty()) FNames.push_back(std::move(name));
    p = comma + 1;
  }
}

TEnumInfo::TEnumInfo(std::string typeName, std::vector<std::string> names)
    : FTypeName(std::move(typeName)), FNames(std::move(names)) {}

const std::string& TEnumInfo::Name(int64_t ordinal) const {
  // Static, because the method returns a reference that must outlive the call.
  static const std::string empty;
  if (ordinal < 0 || ordinal >= Count()) return empty;
  return FNames[static_cast<size_t>(ordinal)];
}

int TEnumInfo::ValueOf(std::string_view name) const {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (SameText(FNames[i], name)) return static_cast<int>(i);
  return -1;
}

bool TEnumInfo::IsBoolean() const {
  return FTypeName == "Boolean" || FTypeName == "ByteBool" || FTypeName == "WordBool" || FTypeName == "LongBool";
}

void TEnumInfo::SetValueAlias(std::string_view oldName, std::string_view newName) {
  // Enumeration records are shared, and aliases may be set while others read them, so both alias
  // methods take this lock.
  std::lock_guard guard(FAliasLock);
  FAliases.SetValue(oldName, newName);
}

std::string TEnumInfo::ValueAlias(std::string_view oldName) const {
  std::lock_guard guard(FAliasLock);
  std::string v = FAliases.Values(oldName);
  // Without an alias the name comes back unchanged, so the result can go straight to ValueOf. Only
  // one step is taken: an alias of an alias is not followed.
  return v.empty() ? std::string(oldName) : v;
}

const TEnumInfo& BooleanEnumInfo() {
  static const TEnumInfo info("Boolean", "False,True");
  return info;
}

std::string SetBitsToString(const TEnumInfo& info, uint64_t bits, bool brackets) {
  std::string out = brackets ? "[" : "";
  bool first = true;
  // Bits at or above Count() are left out, and 64 is the limit because a wider shift is undefined.
  // Bits 5 over a, b, c gives "[a,c]".
  for (int i = 0; i < info.Count() && i < 64; ++i) {
    if (!(bits & (uint64_t{1} << i))) continue;
    if (!first) out += ',';
    out += info.Name(i);
    first = false;
  }
  if (brackets) out += ']';
  return out;
}

bool TryStringToSetBits(const TEnumInfo& info, std::string_view text, uint64_t& bits) {
  std::string t = Trim(text);
  // `v` points into `t`, which has to live until parsing ends. Each bracket is optional on its
  // own, and empty items are skipped, so "[]" gives 0.
  std::string_view v = t;
  if (!v.empty() && v.front() == '[') v.remove_prefix(1);
  if (!v.empty() && v.back() == ']') v.remove_suffix(1);
  uint64_t result = 0;
  size_t p = 0;
  while (p < v.size()) {
    size_t comma = v.find(',', p);
    if (comma == std::string_view::npos) comma = v.size();
    std::string name = Trim(v.substr(p, comma - p));
    if (!name.empty()) {
      int ord = info.ValueOf(name);
      if (ord < 0 || ord >= 64) return false;
      result |= uint64_t{1} << ord;
    }
    p = comma + 1;
  }
  // Assigned only after every name was accepted, which is what leaves the caller's bits untouched
  // on failure.
  bits = result;
  return true;
}

// ---- Attributes and kinds ----------------------------------------------------------------------

TCustomAttribute::~TCustomAttribute() = default;

const char* TypeKindName(TTypeKind kind) {
  // Indexed by the enumerator's value without a range check: a kind added to TTypeKind needs its
  // name at the same place here.
  static const char* const names[] = {"tkUnknown", "tkInteger", "tkChar",    "tkEnumeration", "tkFloat",    "tkString",
                                      "tkSet",     "tkClass",   "tkMethod",  "tkWChar",       "tkLString",  "tkWString",
                                      "tkVariant", "tkArray",   "tkRecord",  "tkInterface",   "tkInt64",    "tkDynArray",
                                      "tkUString", "tkClassRef", "tkPointer", "tkProcedure"};
  return names[static_cast<int>(kind)];
}

bool TPropInfo::IsReadable() const {
  return GetOrd || GetFloat || GetStr || GetVar || GetIntf || GetObj || GetStrings;
}

// A string list or an object counts as writable without a setter. Properties declared with Event()
// have no accessors, so they are neither readable nor writable.
bool TPropInfo::IsWritable() const {
  // Object properties are written into the object they return.
  return SetOrd || SetFloat || SetStr || SetVar || SetIntf || GetStrings || (GetObj && Kind == TTypeKind::tkClass);
}

bool TPropInfo::IsOrdinal() const {
  switch (Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkInt64:
      return true;
    default:
      return false;
  }
}

bool TPropInfo::IsStringKind() const {
  return Kind == TTypeKind::tkString || Kind == TTypeKind::tkLString || Kind == TTypeKind::tkWString ||
         Kind == TTypeKind::tkUString;
}

TInstanceRef TInstanceRef::Of(const std::shared_ptr<TObject>& obj) {
  TInstanceRef r;
  // A null pointer gives an empty reference, which tests false.
  if (!obj) return r;
  r.Owner = obj;
  r.Instance = obj.get();
  r.Object = obj.get();
  r.Class = &obj->ClassType();
  return r;
}

TMethodBuilder& TMethodBuilder::Params(std::initializer_list<const char*> names) {
  size_t i = 0;
  for (const char* n : names) {
    // Surplus names are ignored, and parameters without a name here keep the one they had.
    if (i < FMethod.Params.size()) FMethod.Params[i].Name = n;
    ++i;
  }
  return *this;
}

// ---- Class records -----------------------------------------------------------------------------

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, TFactory factory, std::function<void(TClassInfo&)> declare)
    : FName(std::move(name)), FParent(parent), FFactory(std::move(factory)), FDeclare(std::move(declare)) {
  // Declared at once, so the class's attributes are there before anyone reads them.
  if (FDeclare) FDeclare(*this);
  // Locked only after the declaration has run. A declaration that looks up or constructs another
  // class takes this same lock, which is not recursive, and lookups never meet a half-filled
  // record.
  std::unique_lock guard(ClassTableLock());
  // emplace keeps the first record when names differ only in case or not at all; a later one works
  // but is not found by name.
  ClassTable().emplace(FName.str(), this);
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  // Compares record addresses, not names, and starts with the class itself, so a class inherits
  // from itself.
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

const std::vector<std::unique_ptr<TPropInfo>>& TClassInfo::OwnProperties() const { return FOwnProps; }
const std::vector<std::unique_ptr<TMethodInfo>>& TClassInfo::OwnMethods() const { return FOwnMethods; }

// The returned reference stays valid as more properties are added, since the vector holds
// pointers; the property builder relies on this.
TPropInfo& TClassInfo::AddProperty(std::unique_ptr<TPropInfo> p) {
  FOwnProps.push_back(std::move(p));
  return *FOwnProps.back();
}

TMethodInfo& TClassInfo::AddMethod(std::unique_ptr<TMethodInfo> m) {
  FOwnMethods.push_back(std::move(m));
  return *FOwnMethods.back();
}

const std::vector<const TPropInfo*>& TClassInfo::Properties() const {
  // Builds all three lists together, so concurrent first readers wait for one build. The parent's
  // call runs under the parent's own flag, so the chain is completed from the root down.
  std::call_once(FListsOnce, [this] {
    if (FParent) {
      FProps = FParent->Properties();
      FMethods = FParent->Methods();
    }
    for (const auto& p : OwnProperties()) {
      // Parent A, B with own b, C gives A, b, C: the redeclared property keeps the ancestor's
      // place.
      auto it = std::find_if(FProps.begin(), FProps.end(), [&](const TPropInfo* q) { return SameText(q->Name, p->Name); });
      if (it != FProps.end()) *it = p.get();
      else FProps.push_back(p.get());
    }
    FSortedProps = FProps;
    std::stable_sort(FSortedProps.begin(), FSortedProps.end(),
                     [](const TPropInfo* a, const TPropInfo* b) { return CompareText(a->Name, b->Name) < 0; });
    // Own methods first; a name already listed (by a subclass) wins over the ancestor's.
    std::vector<const TMethodInfo*> methods;
    for (const auto& m : OwnMethods()) methods.push_back(m.get());
    // FMethods still holds the parent's list here. Parent A, B with own B, C gives B, C, A, with B
    // being the class's own.
    for (const TMethodInfo* m : FMethods)
      if (std::none_of(methods.begin(), methods.end(), [&](const TMethodInfo* x) { return SameText(x->Name, m->Name); }))
        methods.push_back(m);
    FMethods = std::move(methods);
  });
  return FProps;
}

const std::vector<const TPropInfo*>& TClassInfo::SortedProperties() const {
  // Called for its effect of building the lists; without it, the sorted list could still be empty.
  Properties();
  return FSortedProps;
}

const std::vector<const TMethodInfo*>& TClassInfo::Methods() const {
  Properties();
  return FMethods;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const TPropInfo* p : Properties())
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

// Own methods that share a name are all listed, and the one declared first is returned.
const TMethodInfo* TClassInfo::FindMethod(std::string_view name) const {
  for (const TMethodInfo* m : Methods())
    if (SameText(m->Name, name)) return m;
  return nullptr;
}

} // namespace Orvel
