#pragma once
// The contract between stored objects and the project formats: the base class of everything a
// project file holds, the registry from stored type names to classes, and the walk every writer
// and reader makes over an object's stored properties and children. The formats fix the syntax.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TObjectState, osReading, osWriting, osDestroying)
using TObjectStates = TSet<TObjectState>;
ORVEL_ENUM(TCustomPropType, ptString, ptInteger, ptBoolean, ptDouble, ptDateTime, ptStrings)

class TSerializableObject;
struct ISerializable;
struct TKeptStoredItem;
struct TKeptStoredItems;
using TSerializeChildProc = std::function<void(const std::shared_ptr<ISerializable>& child)>;

struct ISerializable : virtual IInterface {
  ORVEL_INTERFACE(ISerializable);
  static constexpr const char* kIID = "{8BEAA198-A97D-45BB-8E3C-FE8B2DB00BDB}";
  ~ISerializable() override;
  // Calls `proc` for each child to be written, in writing order.
  virtual void GetChildren(const TSerializeChildProc& proc) = 0;
  // A child that a reader has read in full.
  virtual void AddChildObject(const std::shared_ptr<ISerializable>& child) = 0;
  virtual TSerializableObject* GetImplementation() = 0;
  virtual std::shared_ptr<ISerializable> GetRootObject() const = 0;
  virtual void SetRootObject(const std::shared_ptr<ISerializable>& root) = 0;
  virtual std::string GetObjectID() const = 0;
  virtual void SetObjectID(const std::string& id) = 0;
  virtual void SetObjectStates(TObjectStates states) = 0;
  virtual TObjectStates GetObjectStates() const = 0;
  virtual void Loaded() = 0;
  virtual void ResetID() = 0;
  virtual void RestoreID() = 0;
  virtual void ResetAllIDs() = 0;
  // The current name of a property that older files store under `name`.
  virtual std::string GetRenamedProperty(const std::string& name) = 0;
};

// Instances stored under names known only at run time (user-defined actions and property sets).
struct ISerializeAs : virtual IInterface {
  ORVEL_INTERFACE(ISerializeAs);
  static constexpr const char* kIID = "{CF8342D8-6E07-4495-BBF3-9E86A8CEFB2A}";
  ~ISerializeAs() override;
  virtual std::string GetSerializeAs() const = 0;
};

struct ICustomPropertyWriter : virtual IInterface {
  ORVEL_INTERFACE(ICustomPropertyWriter);
  static constexpr const char* kIID = "{00131901-0EC2-4EAE-A5D7-5353A5033DC0}";
  ~ICustomPropertyWriter() override;
  virtual void WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) = 0;
};

// Objects that keep part of their properties in a store of their own.
struct ICustomPropertyObject : virtual IInterface {
  ORVEL_INTERFACE(ICustomPropertyObject);
  static constexpr const char* kIID = "{A5988986-651E-4ABB-95BB-90F5E1BBC3DA}";
  ~ICustomPropertyObject() override;
  virtual void UpdateProperty(const std::string& name, const std::string& value) = 0;
  virtual bool HasProperty(const std::string& name) = 0;
  virtual void WriteProperties(ICustomPropertyWriter& writer) = 0;
};

// ---- Attributes --------------------------------------------------------------------------------

class SerializeAsAttribute : public TCustomAttribute {
public:
  explicit SerializeAsAttribute(std::string name) : Name(std::move(name)) {}
  std::string Name;
};
// A further stored type name that reads into the class (a name of older files).
class SerializeAsAliasAttribute : public TCustomAttribute {
public:
  explicit SerializeAsAliasAttribute(std::string oldname) : Name(std::move(oldname)) {}
  std::string Name;
};
// A former class name, for formats that store class names.
class SerializeClassAliasAttribute : public TCustomAttribute {
public:
  explicit SerializeClassAliasAttribute(std::string oldname) : Name(std::move(oldname)) {}
  std::string Name;
};
class NoSerializeAttribute : public TCustomAttribute {};
// The old object-XML writer writes the property even when not stored or at its default.
class SerializeIfForced : public TCustomAttribute {};
// Stored encrypted: with Key() when it is not empty, else with the project's default key.
// Key() answers Password; a property whose key is a setting derives and reads the setting.
class SerializeEncryptedAttribute : public TCustomAttribute {
public:
  explicit SerializeEncryptedAttribute(std::string pwd = {}) : Password(std::move(pwd)) {}
  // The key values are encrypted and decrypted with; every writer and reader asks it.
  virtual std::string Key() const { return Password; }
  // True where older projects stored the value in plain text: a stored text that does not
  // decrypt is then taken as it stands, and the next save encrypts it.
  virtual bool PlainWhenUndecryptable() const { return false; }
  std::string Password;
};

// An encrypted value that older projects stored in plain text.
class SerializeEncryptedOrPlainAttribute : public SerializeEncryptedAttribute {
public:
  using SerializeEncryptedAttribute::SerializeEncryptedAttribute;
  bool PlainWhenUndecryptable() const override { return true; }
};

// Whether the property holds a secret: it is stored encrypted, or "password" is part of its name
// or its type's name. The log shows such a property as "*****", and a script that reads its value
// reveals it (see HandOutProperty).
bool IsSecretProperty(const TPropInfo& prop);

ORVEL_DECLARE_EXCEPTION(ESerializableClassNotFoundBase, Exception);
class ESerializableClassNotFound : public ESerializableClassNotFoundBase {
public:
  ESerializableClassNotFound(std::string className, std::string message)
      : ESerializableClassNotFoundBase(std::move(message)), FClassType(std::move(className)) {}
  ~ESerializableClassNotFound() override;
  const char* ClassName() const noexcept override { return "ESerializableClassNotFound"; }
  const std::string& ClassTypeName() const { return FClassType; }

private:
  std::string FClassType;
};

// ---- The base class ----------------------------------------------------------------------------

// Base of every object a project file holds. Created through the class registry: the factory
// makes the object, then the reader calls CreateEx with the parent being read.
class TSerializableObject : public TWeakReferencedObject, public virtual ISerializable {
  ORVEL_CLASS(TSerializableObject, TObject)
public:
  TSerializableObject();
  ~TSerializableObject() override;

  // The second construction phase of objects made by a reader; keeps the stored class name.
  virtual void CreateEx(const std::shared_ptr<ISerializable>& parentObject, const std::string& originalClass);

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  TSerializableObject* GetImplementation() override { return this; }
  std::shared_ptr<ISerializable> GetRootObject() const override { return FRootObject.lock(); }
  void SetRootObject(const std::shared_ptr<ISerializable>& root) override { FRootObject = root; }
  std::string GetObjectID() const override { return FId.Text(); }
  void SetObjectID(const std::string& id) override { FId.Assign(id); }
  // Whether the ID reads as `text`, asked without making the text of the ID.
  bool ObjectIDIs(std::string_view text) const { return FId.Is(text); }
  // Whether two objects have one ID, and a hash of the ID, without making its text.
  bool SameObjectID(const TSerializableObject& other) const { return FId == other.FId; }
  size_t ObjectIDHash() const { return FId.Hash(); }
  // A new ID for this object alone (ResetID gives its children new ones too).
  void AssignNewObjectID() { FId.AssignNewGUID(); }
  void SetObjectStates(TObjectStates states) override { FObjectStates = states; }
  TObjectStates GetObjectStates() const override { return FObjectStates; }
  void Loaded() override;
  void ResetID() override;
  void RestoreID() override;
  void ResetAllIDs() override;
  std::string GetRenamedProperty(const std::string& name) override { return name; }

  const std::string& OriginalClass() const;
  std::shared_ptr<ISerializable> SelfSerializable() { return SharedAs<ISerializable>(); }

  // What a reader kept of the object's stored form that it could not use (StoredBlock.h), in
  // the order read; nothing for nearly every object.
  void KeepStoredItem(TKeptStoredItem item);
  const TKeptStoredItems* KeptStoredItems() const { return FKept.get(); }

private:
  // An object's ID. Those the engine makes are GUIDs in registry form and are kept as their 16
  // bytes, the text made when asked for; any other text is kept as it stands. A large project's
  // objects each held a 38-character text on the heap.
  class TObjectID {
  public:
    // Time-ordered: a build's log rows, keyed on the IDs of its actions, then go into the
    // archive's index in the order the actions were made.
    void AssignNewGUID() {
      FGuid = CreateOrderedGUID();
      FText.reset();
    }
    void Assign(const std::string& text);
    std::string Text() const { return FText ? *FText : GUIDToString(FGuid); }
    bool operator==(const TObjectID& other) const {
      if (FText || other.FText) return FText && other.FText && *FText == *other.FText;
      return FGuid == other.FGuid;
    }
    size_t Hash() const;
    bool Is(std::string_view text) const {
      if (FText) return *FText == text;
      if (text.size() != 38) return false;
      char own[38];
      GUIDToChars(FGuid, own);
      return std::string_view(own, sizeof own) == text;
    }

  private:
    TGUID FGuid;
    std::unique_ptr<std::string> FText; // set when the ID is not a GUID in registry form
  };

  std::weak_ptr<ISerializable> FRootObject;
  TObjectID FId;
  // One shared copy per stored type name (every action of a type was read under the same one).
  const std::string* FOriginalClass = nullptr;
  TObjectStates FObjectStates;
  std::unique_ptr<TKeptStoredItems> FKept;
};

// ---- The registry ------------------------------------------------------------------------------

using TSerializableClass = const TClassInfo*;
using TTypeConversionFunc = std::function<std::string(const std::string&)>;
// Asked about a stored type name that is not registered; sets raiseException to fail the read.
using TClassNotFoundProc = std::function<void(const std::string& className, bool& raiseException)>;

struct TSerializationInfo {
  TSerializableClass ClassType = nullptr;
  std::string ID;
};

class TSerializationRegistry {
public:
  TSerializationRegistry() = delete;

  // Registers under the name, else the class's SerializeAsAttribute, else its class name when it
  // is TSerializableObject, "TKWAction" or implements ISerializeAs; otherwise nothing happens.
  static void RegisterClass(TSerializableClass cls, std::string_view serializeName = {});
  static void RegisterClasses(std::initializer_list<TSerializableClass> classes);
  // Raises "Serialization type name : <name> is already registered!" for a taken name.
  static void RegisterProxy(TSerializableClass proxyClass, std::string_view serializeName, std::string_view id);
  static void RegisterClassAlias(TSerializableClass cls, std::string_view oldClassName);
  static void RegisterEnumValueAlias(const TEnumInfo& info, std::string_view oldName, std::string_view newName);
  static void RegisterTypeConversion(std::string_view oldTypeName, std::string_view newTypeName, TTypeConversionFunc func);

  static TSerializableClass FindClass(std::string_view typeName, std::string* id = nullptr);
  static TSerializableClass FindClassByClassName(std::string_view className);
  static std::string FindSerializeName(TSerializableClass cls);
  // Every stored type name a reader knows (aliases included), in lower case, sorted.
  static std::vector<std::pair<std::string, TSerializableClass>> RegisteredTypeNames();
  static std::string GetEnumValueAlias(const TEnumInfo& info, std::string_view oldName);
  static TTypeConversionFunc GetTypeConvertor(std::string_view oldTypeName, std::string_view newTypeName);

  // An object of the class as a stored object; null when the class makes none, or none of those.
  static std::shared_ptr<TSerializableObject> CreateInstance(TSerializableClass cls);
  // Makes an object of a registered class and runs CreateEx with the parent.
  static std::shared_ptr<TSerializableObject> CreateObject(TSerializableClass cls,
                                                           const std::shared_ptr<ISerializable>& parentObject,
                                                           const std::string& originalClass);
};

// The type name of an object: GetSerializeAs when it implements ISerializeAs, else its class's.
std::string GetSerializeName(const TSerializableObject& obj);

// The persisted properties of an object's class: every property, a subclass's declaration hiding
// the ancestor's, sorted by name without regard to case. Cached by class, so two classes stored
// under one name keep their own lists; `typeName` is the object's own stored name.
struct TRttiCacheItem {
  const TClassInfo* rType = nullptr;
  const std::vector<const TPropInfo*>* props = nullptr;
  std::string typeName;
};
TRttiCacheItem GetObjectTypeInfo(const TSerializableObject& obj);

// "UTF-16" unless the host sets "UTF-8".
std::string& FileEncoding();
enum class TDefaultFileEncoding { UTF8, UTF16LE };
// UTF-8 only when FileEncoding is exactly "UTF-8".
TDefaultFileEncoding GetDefaultFileEncoding();
TClassNotFoundProc& ClassNotFoundProc();

// ---- The walk of writers and readers -----------------------------------------------------------

// Encrypts or decrypts a property's text with a pass phrase (empty: the project's default key).
using TPropertyCryptFunc = std::function<std::string(const std::string& text, const std::string& password)>;

struct TStoredProperty {
  const TPropInfo* Prop = nullptr;
  std::string Text;
  bool IsScript = false;  // a script text, which formats store as a script block
  bool IsStrings = false; // a string list's text
};

// The crypt functions of a project's algorithm (TCryptoUtils): a property's own pass phrase when
// it has one, else the algorithm's default key. A value that cannot be decrypted reads as empty.
TPropertyCryptFunc PropertyEncryptor(int cryptoAlgorithm);
TPropertyCryptFunc PropertyDecryptor(int cryptoAlgorithm);

// The stored properties of an object in writing order, by the rules every writer follows: a
// published, readable and writable property whose stored condition holds; strings only when not
// empty (encrypted when marked); string lists by their text when not empty; never variants;
// ordinals not at their declared default; Booleans as "true"/"false".
// `forced` also takes properties that carry SerializeIfForced although not stored or at default.
std::vector<TStoredProperty> StoredProperties(TSerializableObject& obj, const TPropertyCryptFunc& encrypt,
                                              bool honourForced = false);

// What a format writer implements; WriteObject walks an object and its children into it.
class ISerializationSink {
public:
  virtual ~ISerializationSink();
  virtual void BeginObject(ISerializable& obj, const std::string& typeName) = 0;
  virtual void WriteProperty(ISerializable& obj, const TStoredProperty& prop) = 0;
  // The writer of custom properties, or nothing when the format has none.
  virtual ICustomPropertyWriter* CustomPropertyWriter() = 0;
  virtual void EndObject(ISerializable& obj) = 0;
};
// Raises "No serializationType for <class>" when the object has no stored name.
void WriteObject(const std::shared_ptr<ISerializable>& obj, ISerializationSink& sink, const TPropertyCryptFunc& encrypt);

// Reader steps. Sets one stored property (matched without regard to case, enumeration aliases
// applied, decrypted when marked); names that match no property go to ICustomPropertyObject.
// Returns whether the name was taken.
bool ReadStoredProperty(TSerializableObject& obj, const std::string& name, const std::string& text,
                        const TPropertyCryptFunc& decrypt);
// Makes the child stored under `typeName`: created by the registry with `parent` as parent and
// given `root`. An unregistered name asks ClassNotFoundProc and raises ESerializableClassNotFound
// with `notFoundMessage` when it says so; otherwise nothing is returned and the child is skipped.
std::shared_ptr<TSerializableObject> CreateStoredChild(const std::string& typeName, const std::shared_ptr<ISerializable>& parent,
                                                       const std::shared_ptr<ISerializable>& root,
                                                       const std::string& originalClass, const std::string& notFoundMessage);

// The properties a reader sets on objects of a class, found by name without regard to case:
// published, writable and no methods (of two properties with one name, the later in the class's
// list). Each class's table is built on its first use and kept for the life of the lookup, so a
// reader keeps one for the length of a read instead of building a table per object.
class TReaderPropertyLookup {
public:
  TReaderPropertyLookup();
  ~TReaderPropertyLookup();
  TReaderPropertyLookup(TReaderPropertyLookup&&) noexcept;
  TReaderPropertyLookup& operator=(TReaderPropertyLookup&&) noexcept;

  const TPropInfo* Find(const TClassInfo& cls, std::string_view name);

private:
  struct TByName;
  std::unordered_map<const TClassInfo*, std::unique_ptr<TByName>> FByClass;
  // Properties of one object come one after another: the last table saves a search per property.
  const TClassInfo* FLastClass = nullptr;
  const TByName* FLast = nullptr;
};

// Marks an object as being read or written for the scope of one reader or writer step; the
// states go back to empty also when the step fails.
class TObjectStateScope {
public:
  TObjectStateScope(ISerializable& obj, TObjectState state) : FObj(obj) { FObj.SetObjectStates({state}); }
  ~TObjectStateScope() { FObj.SetObjectStates({}); }
  TObjectStateScope(const TObjectStateScope&) = delete;
  TObjectStateScope& operator=(const TObjectStateScope&) = delete;

private:
  ISerializable& FObj;
};

} // namespace Orvel
