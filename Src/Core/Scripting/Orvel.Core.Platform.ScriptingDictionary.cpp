/*
 * Keeps script keys and items in a list, in the order they were added, with a hash index from a
 * text form of each key to its list position. KeyOf builds that text, and lookups, inserts,
 * removals and renames go through it, so it alone decides which keys are equal. List and index
 * must always change together. List iterators survive changes to other entries, which lets the
 * index store them.
 */
#include "Core/Scripting/Orvel.Core.Platform.ScriptingDictionary.h"

#include <charconv>

#include "Core/Utils/Orvel.Core.Utils.Unicode.h"

namespace Orvel {

namespace {

// Ids after kAdd count up from 1, so kKey is 9; kItem is the default member.
enum : TDispID { kItem = DISPID_VALUE, kAdd = 1, kExists, kItems, kKeys, kRemove, kRemoveAll, kCount, kCompareMode, kKey };

constexpr TScriptMember kMembers[] = {
    {"Item", kItem, TDispMemberKind::dmkIndexedProperty},
    {"Add", kAdd, TDispMemberKind::dmkMethod},
    {"Exists", kExists, TDispMemberKind::dmkMethod},
    {"Items", kItems, TDispMemberKind::dmkMethod},
    {"Keys", kKeys, TDispMemberKind::dmkMethod},
    {"Remove", kRemove, TDispMemberKind::dmkMethod},
    {"RemoveAll", kRemoveAll, TDispMemberKind::dmkMethod},
    {"Count", kCount, TDispMemberKind::dmkProperty},
    {"CompareMode", kCompareMode, TDispMemberKind::dmkProperty},
    {"Key", kKey, TDispMemberKind::dmkIndexedProperty},
};

} // namespace

TScriptingDictionary::TScriptingDictionary() : TScriptObject(kMembers) {}
TScriptingDictionary::~TScriptingDictionary() = default;

// Each key and item goes to the visitor, so their own contents are not in the returned sum. That
// sum estimates the nodes, the bucket array and the heap text of the index ids.
uint64_t TScriptingDictionary::VisitKeptValues(const std::function<void(const Variant&)>& visit) const {
  // A list node holds an entry and two links; an index node a link, the key and iterator, and the
  // key's hash.
  constexpr uint64_t kEntryBytes = sizeof(TEntry) + 2 * sizeof(void*);
  constexpr uint64_t kIndexBytes = sizeof(void*) + sizeof(decltype(FIndex)::value_type) + sizeof(size_t);
  uint64_t bytes = FIndex.bucket_count() * sizeof(void*);
  for (const auto& [id, entry] : FIndex) bytes += kIndexBytes + TextHeapBytes(id);
  for (const TEntry& entry : FEntries) {
    bytes += kEntryBytes;
    visit(entry.Key);
    visit(entry.Item);
  }
  return bytes;
}

// A leading letter keeps the types apart: the text "1" files as "s1" and the number 1 as "n1".
// With a non-zero compare mode, text is lowered first, so "Ab" and "AB" both become "sab". Objects
// match by address, not by content.
std::string TScriptingDictionary::KeyOf(const Variant& key) const {
  const Variant& k = key.Deref();
  if (k.IsEmpty()) return "e";
  if (k.IsNull()) return "z";
  if (k.IsString()) return "s" + (FCompareMode == 0 ? k.AsString() : AnsiLowerCase(k.AsString()));
  if (k.IsInterface()) return "o" + std::to_string(reinterpret_cast<uintptr_t>(k.AsInterface().get()));
  if (k.IsNumeric() || k.IsBoolean() || k.VarType() == varDate) {
    // Numbers match by value: 1, 1.0 and CLng(1) are one key.
    double d = k.VarType() == varDate ? k.AsDateTime() : k.AsDouble();
    // Negative zero compares equal to 0 but would print as "-0" and file under a second key, so it
    // is replaced by plain zero.
    if (d == 0) d = 0; // -0 and 0
    // The shortest round-trip form of a double takes at most 24 characters, so the buffer cannot
    // run out.
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    return "n" + std::string(buf, end);
  }
  RaiseScriptError(kErrTypeMismatch);
}

// A key of a type KeyOf does not take raises 13 here, so even Exists can fail with it.
TScriptingDictionary::TEntries::iterator TScriptingDictionary::Find(const Variant& key) {
  auto it = FIndex.find(KeyOf(key));
  return it == FIndex.end() ? FEntries.end() : it->second;
}

TScriptingDictionary::TEntries::iterator TScriptingDictionary::Insert(const Variant& key, const Variant& item) {
  std::string id = KeyOf(key);
  // Both checks, the key's type in KeyOf and the duplicate here, come before the first change, so
  // a refused key leaves list and index as they were.
  if (FIndex.count(id)) RaiseScriptError(kErrKeyExists);
  auto it = FEntries.insert(FEntries.end(), TEntry{key.Deref(), item.Deref()});
  FIndex.emplace(std::move(id), it);
  return it;
}

std::vector<Variant> TScriptingDictionary::Column(bool keys) const {
  std::vector<Variant> out;
  out.reserve(FEntries.size());
  for (const auto& e : FEntries) out.push_back(keys ? e.Key : e.Item);
  return out;
}

bool TScriptingDictionary::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (id) {
    case DISPID_NEWENUM:
      // The enumerator walks a copy of the keys, so a loop may add or remove entries without
      // disturbing its own course.
      result = EnumeratorVariant(std::make_shared<const std::vector<Variant>>(Column(true)));
      return true;
    case kAdd:
      CheckArgCount(args, 2, 2);
      Insert(args[0], args[1]);
      return true;
    case kExists:
      CheckArgCount(args, 1, 1);
      result = Variant(Find(args[0]) != FEntries.end());
      return true;
    case kItem: {
      CheckArgCount(args, 1, 1);
      auto it = Find(args[0]);
      // Reading a key that is not there adds it with an empty item.
      if (it == FEntries.end()) it = Insert(args[0], Variant());
      result = it->Item;
      return true;
    }
    case kItems:
    case kKeys: {
      CheckArgCount(args, 0, 0);
      auto array = std::make_shared<TVariantArray>();
      array->Items = Column(id == kKeys);
      // Upper bounds are inclusive: three entries give 2, and an empty dictionary gives -1.
      array->UpperBounds = {static_cast<int32_t>(array->Items.size()) - 1};
      result = Variant::FromArray(std::move(array));
      return true;
    }
    case kRemove: {
      CheckArgCount(args, 1, 1);
      auto it = FIndex.find(KeyOf(args[0]));
      if (it == FIndex.end()) RaiseScriptError(kErrElementNotFound);
      // The list entry goes first, because its position is read from the index node that the next
      // line destroys.
      FEntries.erase(it->second);
      FIndex.erase(it);
      return true;
    }
    case kRemoveAll:
      CheckArgCount(args, 0, 0);
      // The compare mode survives, and with no entries left it may be set again.
      FEntries.clear();
      FIndex.clear();
      return true;
    case kCount:
      CheckArgCount(args, 0, 0);
      result = Variant(static_cast<int>(FEntries.size()));
      return true;
    case kCompareMode:
      CheckArgCount(args, 0, 0);
      result = Variant(FCompareMode);
      return true;
    case kKey:
      RaiseScriptError(kErrWrongArgCount); // write-only
    default: return false;
  }
}

bool TScriptingDictionary::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) {
  switch (id) {
    case kItem: {
      CheckArgCount(indexArgs, 1, 1);
      // An existing key keeps its place and its first spelling; only the item changes. In mode 1,
      // putting to "ABC" and then to "abc" leaves one entry, with the key "ABC".
      auto it = Find(indexArgs[0]);
      if (it == FEntries.end()) Insert(indexArgs[0], value);
      else it->Item = value;
      return true;
    }
    case kKey: {
      CheckArgCount(indexArgs, 1, 1);
      auto old = FIndex.find(KeyOf(indexArgs[0]));
      if (old == FIndex.end()) RaiseScriptError(kErrElementNotFound);
      std::string id2 = KeyOf(value);
      // The new key may file under the same id, as "abc" for "ABC" in mode 1. Only the stored
      // spelling changes then; without this branch the duplicate check below would find the entry
      // itself and raise 457.
      if (id2 == old->first) {
        old->second->Key = value;
        return true;
      }
      if (FIndex.count(id2)) RaiseScriptError(kErrKeyExists);
      // The list position is copied out before the index node is erased. The entry stays where it
      // is, so a renamed key keeps its place in the order.
      auto entry = old->second;
      entry->Key = value;
      FIndex.erase(old);
      FIndex.emplace(std::move(id2), entry);
      return true;
    }
    case kCompareMode: {
      CheckArgCount(indexArgs, 0, 0);
      const int32_t mode = IntArg({value}, 0);
      // The keys were filed under the old mode: it changes only while there are none.
      if (!FEntries.empty() || mode < 0) RaiseScriptError(kErrInvalidCall);
      // KeyOf only tells zero from non-zero, so modes 1 and 2 compare alike, though CompareMode
      // reads back the exact number.
      FCompareMode = mode;
      return true;
    }
    default: return false;
  }
}

} // namespace Orvel
