/*
 * Maps stored type names to classes in one process-wide registry and, on top of it, turns objects
 * into stored properties and back. Writing starts at WriteObject, which finds the object's stored
 * name, sends the properties picked by StoredProperties to a sink and then recurses into the
 * children. Reading goes the other way: CreateStoredChild looks up the class and makes the object,
 * and ReadStoredProperty converts each text and sets it. The registry tables share one
 * reader/writer lock, so registrations and lookups may come from several threads. Classes have to
 * be registered before a read or write that needs their names.
 */
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

ISerializable::~ISerializable() = default;
ISerializeAs::~ISerializeAs() = default;
ICustomPropertyWriter::~ICustomPropertyWriter() = default;
ICustomPropertyObject::~ICustomPropertyObject() = default;
ISerializationSink::~ISerializationSink() = default;
ORVEL_DEFINE_EXCEPTION(ESerializableClassNotFoundBase);
ESerializableClassNotFound::~ESerializableClassNotFound() = default;

// ---- TSerializableObject -----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TSerializableObject, b) { (void)b; }

// A new object has an ID of its own from the start; SetObjectID replaces it when a stored one is
// known.
TSerializableObject::TSerializableObject() { FId.AssignNewGUID(); }
TSerializableObject::~TSerializableObject() = default;

void TSerializableObject::TObjectID::Assign(const std::string& text) {
  // Only a text that the GUID writes back byte for byte is kept as a GUID.
  TGUID guid;
  // The 38 characters are 32 hex digits, 4 dashes and 2 braces. A text that parses but is written
  // back differently, say in the other letter case, fails the last test and stays a text, so
  // Text() gives back exactly what was assigned.
  if (text.size() == 38 && TryStringToGUID(text, guid) && GUIDToString(guid) == text) {
    FGuid = guid;
    // FText decides which form is in force. Left set, it would hide the GUID just stored from
    // Text(), Is(), Hash() and the comparison.
    FText.reset();
    return;
  }
  // FGuid keeps its previous value here, which does no harm because it is not read while FText is
  // set.
  FText = std::make_unique<std::string>(text);
}

// Agrees with operator==: a text hashes by its characters and a GUID by its bytes. Assign gives a
// particular text the same form each time, so equal IDs hash alike.
size_t TSerializableObject::TObjectID::Hash() const {
  if (FText) return std::hash<std::string>()(*FText);
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&FGuid), sizeof FGuid));
}

namespace {

// The stored type names objects were read under; never freed, as few as the registered types.
const std::string* SharedClassName(const std::string& name) {
  // Null stands for "no stored name"; OriginalClass turns it back into an empty string.
  if (name.empty()) return nullptr;
  static std::mutex lock;
  static std::unordered_set<std::string, TViewHash, std::equal_to<>> names;
  std::lock_guard guard(lock);
  // The address of an element in an unordered_set survives later inserts and rehashing, so objects
  // can hold the pointer without the lock. A name already present yields the existing element.
  return &*names.insert(name).first;
}

} // namespace

// The parent is not used at this level; it is there for overrides.
void TSerializableObject::CreateEx(const std::shared_ptr<ISerializable>& /*parentObject*/, const std::string& originalClass) {
  FOriginalClass = SharedClassName(originalClass);
}

const std::string& TSerializableObject::OriginalClass() const {
  // The result is a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  return FOriginalClass ? *FOriginalClass : none;
}

void TSerializableObject::KeepStoredItem(TKeptStoredItem item) {
  // The list is allocated with the first kept item, so an object without any carries just a null
  // pointer.
  if (!FKept) FKept = std::make_unique<TKeptStoredItems>();
  FKept->Items.push_back(std::move(item));
}

// By default an object has no children: walks end here, and a child handed to AddChildObject is
// not kept.
void TSerializableObject::GetChildren(const TSerializeChildProc&) {}
void TSerializableObject::AddChildObject(const std::shared_ptr<ISerializable>&) {}
void TSerializableObject::Loaded() {}

// The recursion goes through the virtual method of each child, so it reaches as deep as the
// GetChildren overrides report.
void TSerializableObject::ResetID() {
  FId.AssignNewGUID();
  GetChildren([](const std::shared_ptr<ISerializable>& child) { child->ResetID(); });
}

// Leaves the object's own ID alone and just passes the call down.
void TSerializableObject::RestoreID() {
  GetChildren([](const std::shared_ptr<ISerializable>& child) { child->RestoreID(); });
}

// Does the same as ResetID here but calls ResetAllIDs on the children, so a class can override the
// two separately.
void TSerializableObject::ResetAllIDs() {
  FId.AssignNewGUID();
  GetChildren([](const std::shared_ptr<ISerializable>& child) { child->ResetAllIDs(); });
}

// ---- Registry ----------------------------------------------------------------------------------

namespace {

// SerializeNames serves writing (class to name) and RegisteredTypes reading (name to class). They
// are not mirror images: several names can lead to one class, and two classes can share one name.
struct TRegistryTables {
  std::shared_mutex Lock;
  std::unordered_map<const TClassInfo*, std::string> SerializeNames;
  std::unordered_map<std::string, const TClassInfo*> RegisteredClasses; // lower-case class name
  // By lower-case type name; found by a view, so a lookup makes no string.
  std::unordered_map<std::string, TSerializationInfo, TViewHash, std::equal_to<>> RegisteredTypes;
  std::unordered_map<std::string, std::string> ClassAliases;            // lower-case old name -> class name
  std::unordered_map<std::string, TTypeConversionFunc> TypeConversions;
};

// The tables are built on the first call, so a registration that runs during static initialization
// finds them ready whatever the order of the source files.
TRegistryTables& Tables() {
  static TRegistryTables tables;
  return tables;
}

// Whether instances of the class implement ISerializeAs (asked of a throw-away instance, and only
// for classes that have no stored name otherwise).
bool ImplementsSerializeAs(const TClassInfo* cls) {
  // A class that cannot be instantiated cannot be asked and counts as not implementing the
  // interface.
  if (!cls->CanCreate()) return false;
  auto obj = cls->CreateInstance();
  return dynamic_cast<ISerializeAs*>(obj.get()) != nullptr;
}

} // namespace

void TSerializationRegistry::RegisterClass(TSerializableClass cls, std::string_view serializeName) {
  if (!cls) return;
  // Has to come before the lock below: RegisterClassAlias takes the same lock, which is not
  // recursive. It also means that the class alias is recorded even when the class turns out to
  // have no usable name.
  if (auto* alias = cls->GetAttribute<SerializeClassAliasAttribute>()) RegisterClassAlias(cls, alias->Name);
  std::string name(serializeName);
  if (name.empty()) {
    if (auto* as = cls->GetAttribute<SerializeAsAttribute>()) name = as->Name;
  }
  if (name.empty()) {
    if (cls == &TSerializableObject::StaticClassInfo() || cls->Name() == "TKWAction" || ImplementsSerializeAs(cls))
      name = cls->Name();
    else
      return; // a class without a usable name is not registered
  }
  name = LowerCase(name);
  auto& t = Tables();
  std::unique_lock guard(t.Lock);
  // Set before the check for a taken name. If A and then B register as "x", both are written as
  // "x", but FindClass("x") gives A, and B's further stored names are not added.
  t.SerializeNames[cls] = name;
  t.RegisteredClasses[LowerCase(cls->Name())] = cls;
  if (t.RegisteredTypes.count(name)) return; // the first class keeps the name for reading
  t.RegisteredTypes[name] = TSerializationInfo{cls, ""};
  for (const auto* alias : cls->GetAttributes<SerializeAsAliasAttribute>())
    t.RegisteredTypes.emplace(alias->Name, TSerializationInfo{cls, ""});
}

void TSerializationRegistry::RegisterClasses(std::initializer_list<TSerializableClass> classes) {
  for (auto* cls : classes) RegisterClass(cls);
}

// Unlike RegisterClass, a taken name is an error here. The proxy is entered for reading alone:
// FindSerializeName does not learn the name, and FindClass hands out the id together with the
// class.
void TSerializationRegistry::RegisterProxy(TSerializableClass proxyClass, std::string_view serializeName, std::string_view id) {
  auto& t = Tables();
  std::unique_lock guard(t.Lock);
  std::string key = LowerCase(serializeName);
  if (t.RegisteredTypes.count(key))
    throw Exception("Serialization type name : " + std::string(serializeName) + " is already registered!");
  t.RegisteredTypes[key] = TSerializationInfo{proxyClass, std::string(id)};
}

void TSerializationRegistry::RegisterClassAlias(TSerializableClass cls, std::string_view oldClassName) {
  auto& t = Tables();
  std::unique_lock guard(t.Lock);
  // Keeps the class name instead of the class, so an alias may be registered before the class it
  // leads to. A second alias for the same old name replaces the first.
  t.ClassAliases[LowerCase(oldClassName)] = cls->Name();
}

void TSerializationRegistry::RegisterEnumValueAlias(const TEnumInfo& info, std::string_view oldName, std::string_view newName) {
  // The alias is stored in the enumeration's own type record, outside the registry tables and
  // their lock.
  const_cast<TEnumInfo&>(info).SetValueAlias(oldName, newName);
}

void TSerializationRegistry::RegisterTypeConversion(std::string_view oldTypeName, std::string_view newTypeName,
                                                    TTypeConversionFunc func) {
  auto& t = Tables();
  std::unique_lock guard(t.Lock);
  // Both names form one key: "Foo" and "Bar" give "foo_bar". Registering the same pair again
  // replaces the function.
  t.TypeConversions[LowerCase(std::string(oldTypeName) + "_" + std::string(newTypeName))] = std::move(func);
}

TSerializableClass TSerializationRegistry::FindClass(std::string_view typeName, std::string* id) {
  auto& t = Tables();
  std::shared_lock guard(t.Lock);
  auto it = t.RegisteredTypes.find(TLoweredName(typeName).View());
  if (it == t.RegisteredTypes.end()) {
    // Cleared so that the caller does not go on with an id from an earlier lookup.
    if (id) id->clear();
    return nullptr;
  }
  if (id) *id = it->second.ID;
  return it->second.ClassType;
}

TSerializableClass TSerializationRegistry::FindClassByClassName(std::string_view className) {
  auto& t = Tables();
  std::shared_lock guard(t.Lock);
  std::string name = LowerCase(className);
  auto alias = t.ClassAliases.find(name);
  // An alias wins over a registered class of the same name and is followed for one step; the
  // result is not looked up as an alias again.
  if (alias != t.ClassAliases.end()) name = LowerCase(alias->second);
  auto it = t.RegisteredClasses.find(name);
  return it == t.RegisteredClasses.end() ? nullptr : it->second;
}

std::vector<std::pair<std::string, TSerializableClass>> TSerializationRegistry::RegisteredTypeNames() {
  auto& t = Tables();
  std::vector<std::pair<std::string, TSerializableClass>> names;
  {
    // The lock is held just for the copying; sorting works on the copy and does not hold up
    // registrations.
    std::shared_lock guard(t.Lock);
    names.reserve(t.RegisteredTypes.size());
    for (const auto& [name, info] : t.RegisteredTypes) names.emplace_back(name, info.ClassType);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TSerializationRegistry::FindSerializeName(TSerializableClass cls) {
  auto& t = Tables();
  std::shared_lock guard(t.Lock);
  auto it = t.SerializeNames.find(cls);
  return it == t.SerializeNames.end() ? std::string() : it->second;
}

std::string TSerializationRegistry::GetEnumValueAlias(const TEnumInfo& info, std::string_view oldName) {
  return info.ValueAlias(oldName);
}

TTypeConversionFunc TSerializationRegistry::GetTypeConvertor(std::string_view oldTypeName, std::string_view newTypeName) {
  auto& t = Tables();
  std::shared_lock guard(t.Lock);
  auto it = t.TypeConversions.find(LowerCase(std::string(oldTypeName) + "_" + std::string(newTypeName)));
  // Returns a copy of the function, so the caller runs it after the lock is released. An unknown
  // pair gives an empty function, which must be tested before it is called.
  return it == t.TypeConversions.end() ? nullptr : it->second;
}

std::shared_ptr<TSerializableObject> TSerializationRegistry::CreateInstance(TSerializableClass cls) {
  std::shared_ptr<TObject> obj = cls && cls->CanCreate() ? cls->CreateInstance() : nullptr;
  // Told by the class record: a cross cast per object read costs as much as making most of them.
  if (!obj || !obj->InheritsFrom(TSerializableObject::StaticClassInfo())) return nullptr;
  // The InheritsFrom test above is what makes this unchecked cast valid.
  return std::static_pointer_cast<TSerializableObject>(std::move(obj));
}

std::shared_ptr<TSerializableObject> TSerializationRegistry::CreateObject(TSerializableClass cls,
                                                                         const std::shared_ptr<ISerializable>& parentObject,
                                                                         const std::string& originalClass) {
  if (!cls) return nullptr;
  auto obj = CreateInstance(cls);
  // A null class gives null, but a class that makes no stored object raises. With a non-null class
  // the result can be used without a test.
  if (!obj) throw Exception("Class " + cls->Name() + " cannot be created for reading");
  obj->CreateEx(parentObject, originalClass);
  return obj;
}

std::string GetSerializeName(const TSerializableObject& obj) {
  if (auto* as = dynamic_cast<const ISerializeAs*>(&obj)) return as->GetSerializeAs();
  return TSerializationRegistry::FindSerializeName(&obj.ClassType());
}

TRttiCacheItem GetObjectTypeInfo(const TSerializableObject& obj) {
  const TClassInfo& cls = obj.ClassType();
  // `props` points at the class's own list, not at a copy.
  return TRttiCacheItem{&cls, &cls.SortedProperties(), GetSerializeName(obj)};
}

std::string& FileEncoding() {
  static std::string encoding = "UTF-16";
  return encoding;
}

TDefaultFileEncoding GetDefaultFileEncoding() {
  return FileEncoding() == "UTF-8" ? TDefaultFileEncoding::UTF8 : TDefaultFileEncoding::UTF16LE;
}

TClassNotFoundProc& ClassNotFoundProc() {
  static TClassNotFoundProc proc;
  return proc;
}

// ---- Writers and readers -----------------------------------------------------------------------

TPropertyCryptFunc PropertyEncryptor(int cryptoAlgorithm) {
  auto algorithm = static_cast<TCryptoAlgorithm>(cryptoAlgorithm);
  return [algorithm](const std::string& text, const std::string& password) {
    return password.empty() ? TCryptoUtils::EncryptString(algorithm, text)
                            : TCryptoUtils::EncryptStringWithKey(algorithm, text, password);
  };
}

TPropertyCryptFunc PropertyDecryptor(int cryptoAlgorithm) {
  auto algorithm = static_cast<TCryptoAlgorithm>(cryptoAlgorithm);
  return [algorithm](const std::string& text, const std::string& password) -> std::string {
    try {
      return password.empty() ? TCryptoUtils::DecryptString(algorithm, text)
                              : TCryptoUtils::DecryptStringWithKey(algorithm, text, password);
    } catch (const Exception&) {
      // Failure is reported as an empty text; ReadStoredProperty relies on this to tell a value
      // that did not decrypt.
      return {};
    }
  };
}

// Goes through the class's sorted property list, so the output order is by name and does not
// depend on declaration order. Getters run on the live object, and the texts returned are copies.
std::vector<TStoredProperty> StoredProperties(TSerializableObject& obj, const TPropertyCryptFunc& encrypt, bool honourForced) {
  std::vector<TStoredProperty> out;
  for (const TPropInfo* prop : *GetObjectTypeInfo(obj).props) {
    if (!prop->IsPublished() || !prop->IsReadable() || !prop->IsWritable() || prop->Kind == TTypeKind::tkMethod) continue;
    // Forcing overrides the stored condition, the empty text and the default value, but not the
    // tests above it or the exclusion of variants and interfaces.
    bool forced = honourForced && prop->HasAttribute<SerializeIfForced>();
    if (!forced && !prop->IsStored(obj)) continue;
    TStoredProperty sp;
    sp.Prop = prop;
    if (prop->IsStringKind()) {
      sp.Text = prop->GetStr(obj);
      if (sp.Text.empty() && !forced) continue;
      // A forced empty string is not encrypted and stays empty, and ReadStoredProperty likewise
      // does not decrypt an empty text. Without an encrypt function the text is passed on as it
      // stands.
      if (auto* enc = prop->GetAttribute<SerializeEncryptedAttribute>(); enc && encrypt && !sp.Text.empty())
        sp.Text = encrypt(sp.Text, enc->Key());
      sp.IsScript = prop->TypeName == "TScriptProperty";
    } else if (prop->Kind == TTypeKind::tkClass) {
      if (!prop->GetStrings) continue; // only string lists are stored
      const TStringList* list = prop->GetStrings(obj);
      if (!list) continue;
      sp.Text = list->Text();
      if (sp.Text.empty() && !forced) continue;
      sp.IsStrings = true;
    } else if (prop->Kind == TTypeKind::tkVariant || prop->Kind == TTypeKind::tkInterface) {
      continue;
    } else {
      // With a declared default of 1, a value of 1 is left out and 0 is written. A property marked
      // NoDefault is written whatever its value.
      if (prop->IsOrdinal() && prop->Default != NoDefault && prop->GetOrd(obj) == prop->Default && !forced) continue;
      sp.Text = GetPropAsString(obj, prop);
      if (IsBoolType(prop)) sp.Text = LowerCase(sp.Text);
    }
    out.push_back(std::move(sp));
  }
  return out;
}

void WriteObject(const std::shared_ptr<ISerializable>& obj, ISerializationSink& sink, const TPropertyCryptFunc& encrypt) {
  TSerializableObject* impl = obj->GetImplementation();
  // The object stays marked until its whole subtree is written, and the mark is also removed when
  // an exception leaves this function.
  TObjectStateScope writing(*obj, osWriting);
  std::string typeName = GetSerializeName(*impl);
  // Tested before BeginObject, so the sink is not left with an opened element for this object. For
  // a nested child, the parents have already been begun when this raises.
  if (typeName.empty()) throw Exception("No serializationType for " + impl->ClassName());
  sink.BeginObject(*obj, typeName);
  for (const auto& sp : StoredProperties(*impl, encrypt)) sink.WriteProperty(*obj, sp);
  if (auto* custom = dynamic_cast<ICustomPropertyObject*>(impl))
    if (auto* writer = sink.CustomPropertyWriter()) custom->WriteProperties(*writer);
  // Children go between the parent's BeginObject and EndObject, after its properties, so the calls
  // a sink receives nest like the objects. Each level of nesting uses a level of the call stack.
  obj->GetChildren([&](const std::shared_ptr<ISerializable>& child) { WriteObject(child, sink, encrypt); });
  sink.EndObject(*obj);
}

bool IsSecretProperty(const TPropInfo& prop) {
  if (prop.HasAttribute<SerializeEncryptedAttribute>()) return true;
  return LowerCase(prop.Name).find("password") != std::string::npos ||
         LowerCase(prop.TypeName).find("password") != std::string::npos;
}

bool ReadStoredProperty(TSerializableObject& obj, const std::string& name, const std::string& text,
                        const TPropertyCryptFunc& decrypt) {
  const TPropInfo* prop = obj.ClassType().FindProperty(name);
  if (prop && prop->IsPublished() && prop->IsWritable()) {
    std::string value = text;
    if (auto* enc = prop->GetAttribute<SerializeEncryptedAttribute>(); enc && decrypt && !value.empty()) {
      // A stored encrypted text is never empty, so an empty result means it did not decrypt.
      std::string plain = decrypt(value, enc->Key());
      // Suppose the stored text is "abc" and decrypting gives "". With PlainWhenUndecryptable the
      // value stays "abc"; otherwise the property is set to the empty text.
      if (!plain.empty() || !enc->PlainWhenUndecryptable()) value = std::move(plain);
    }
    // Old value names have to be translated before SetPropAsString converts the text to the
    // enumeration.
    if (prop->Kind == TTypeKind::tkEnumeration && prop->Enum)
      value = TSerializationRegistry::GetEnumValueAlias(*prop->Enum, value);
    SetPropAsString(obj, prop, value);
    return true;
  }
  // Also reached when the class has the property but it is unpublished or read-only. The custom
  // store gets the text as stored, neither decrypted nor translated.
  if (auto* custom = dynamic_cast<ICustomPropertyObject*>(&obj); custom && custom->HasProperty(name)) {
    custom->UpdateProperty(name, text);
    return true;
  }
  return false;
}

// An open-addressed table keyed by lower-case name, at most half full. A name is looked up as
// it stands: it is folded while it is hashed and compared, with no folded copy made first.
struct TReaderPropertyLookup::TByName {
  struct TSlot {
    std::string Name; // lower case
    const TPropInfo* Prop = nullptr; // null: a free slot
  };

  explicit TByName(const TClassInfo& cls) {
    // Collected first because the table does not grow later: its size must be known before the
    // first insert.
    std::vector<const TPropInfo*> taken;
    for (const TPropInfo* prop : cls.Properties())
      if (prop->IsPublished() && prop->IsWritable() && prop->Kind != TTypeKind::tkMethod) taken.push_back(prop);
    // Five properties need at least 10 slots and get 16; four fit in 8. The free half is what
    // guarantees that the search in SlotOf ends.
    size_t capacity = 8;
    while (capacity < 2 * taken.size()) capacity *= 2;
    FSlots.resize(capacity);
    // The capacity is a power of two, so masking with capacity - 1 keeps an index in range: for 16
    // slots the mask is 15.
    FMask = capacity - 1;
    // Of two properties with one name, the later in the list is the one found.
    for (const TPropInfo* prop : taken) {
      TSlot& slot = SlotOf(prop->Name);
      // A repeated name lands in the slot already taken, which keeps its name and gets the later
      // property.
      if (!slot.Prop) slot.Name = LowerCase(prop->Name);
      slot.Prop = prop;
    }
  }

  const TPropInfo* Find(std::string_view name) const { return SlotOf(name).Prop; }

private:
  // From the length and the first and last two characters, which tell most names apart: the
  // probe's compare looks at the whole name anyway.
  static size_t Hash(std::string_view name) {
    const size_t n = name.size();
    if (n == 0) return 0;
    // The step through unsigned char keeps characters above 127 from becoming negative and filling
    // the upper bits. Folding case here lets "Name" and "NAME" start at the same slot, as the
    // comparison in SlotOf expects.
    auto at = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(AsciiLower(name[i]))); };
    size_t h = n * 0x9E3779B1u;
    // For "Id" the four positions are i, d, d, i. A one-letter name uses its single character four
    // times, so no index runs past the end.
    h ^= at(0) | at(n > 1 ? 1 : 0) << 8 | at(n - 1) << 16 | at(n > 1 ? n - 2 : 0) << 24;
    // The mask keeps just the low bits, so the higher ones are mixed down into them.
    return h ^ (h >> 7) ^ (h >> 15);
  }
  // The slot that holds the name, or the free slot where it would go.
  const TSlot& SlotOf(std::string_view name) const {
    // Linear probing: on a collision the next slot is tried, wrapping from the last to the first.
    // Nothing is removed from the table, so a free slot proves that the name is absent.
    for (size_t i = Hash(name) & FMask;; i = (i + 1) & FMask) {
      const TSlot& slot = FSlots[i];
      if (!slot.Prop || SameTextAsLower(name, slot.Name)) return slot;
    }
  }
  // as_const selects the const overload; without it this function would call itself. Casting the
  // const away is valid because the constructor calls it on a table still being filled.
  TSlot& SlotOf(std::string_view name) { return const_cast<TSlot&>(std::as_const(*this).SlotOf(name)); }

  std::vector<TSlot> FSlots;
  size_t FMask = 0;
};

// These members are defined here because destroying the map's unique_ptr values needs the complete
// TByName, which the header just declares.
TReaderPropertyLookup::TReaderPropertyLookup() = default;
TReaderPropertyLookup::~TReaderPropertyLookup() = default;
TReaderPropertyLookup::TReaderPropertyLookup(TReaderPropertyLookup&&) noexcept = default;
TReaderPropertyLookup& TReaderPropertyLookup::operator=(TReaderPropertyLookup&&) noexcept = default;

const TPropInfo* TReaderPropertyLookup::Find(const TClassInfo& cls, std::string_view name) {
  // FLastClass starts as null and so differs from any class, which makes the first call set FLast
  // before it is used.
  if (FLastClass != &cls) {
    auto& table = FByClass[&cls];
    if (!table) table = std::make_unique<TByName>(cls);
    FLastClass = &cls;
    // The tables live on the heap, so this pointer stays good when FByClass grows and rehashes.
    FLast = table.get();
  }
  return FLast->Find(name);
}

std::shared_ptr<TSerializableObject> CreateStoredChild(const std::string& typeName, const std::shared_ptr<ISerializable>& parent,
                                                       const std::shared_ptr<ISerializable>& root,
                                                       const std::string& originalClass, const std::string& notFoundMessage) {
  TSerializableClass cls = TSerializationRegistry::FindClass(typeName);
  if (!cls) {
    // Skipping is the default: without a handler, or with one that leaves the flag alone, the
    // caller gets null and must be ready for it.
    bool raise = false;
    if (auto& proc = ClassNotFoundProc()) proc(typeName, raise);
    if (raise) throw ESerializableClassNotFound(typeName, notFoundMessage);
    return nullptr;
  }
  auto child = TSerializationRegistry::CreateObject(cls, parent, originalClass);
  // `child` cannot be null, since CreateObject raises when it is given a class it cannot create.
  // The root is set after CreateEx has run, so CreateEx cannot count on this root being there.
  child->SetRootObject(root);
  return child;
}

} // namespace Orvel
