#pragma once
// The automation interfaces of custom actions that the core's project objects implement or
// call. A failing call raises at the caller (the calls are checked, as automation calls are).
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IStringsObject : virtual IInterface {
  ORVEL_INTERFACE(IStringsObject);
  static constexpr const char* kIID = "{744A67B8-42FD-4D8D-B251-078EA288810A}";
  ~IStringsObject() override;
  virtual int Count() = 0;
  virtual std::string Item(int index) = 0;
  virtual int IndexOf(const std::string& text) = 0; // -1 when absent
  virtual void Add(const std::string& text) = 0;
  virtual void Clear() = 0;
};

struct IProjectObject : virtual IInterface {
  ORVEL_INTERFACE(IProjectObject);
  static constexpr const char* kIID = "{3908EEEB-4859-4FFF-BB1E-0684CCD6B356}";
  ~IProjectObject() override;
  virtual std::string Get_Category() = 0;
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(const std::string& name) = 0;
  virtual void Reset() = 0;
};

// A script's view of a project-object list.
struct IProjectObjectList : virtual IInterface {
  ORVEL_INTERFACE(IProjectObjectList);
  static constexpr const char* kIID = "{1CB84F2C-98F3-4978-A27B-0480176E5B4B}";
  ~IProjectObjectList() override;
  virtual int Get_Count() = 0;
  // The first object of that name in any category (names compared without regard to case).
  virtual std::shared_ptr<IProjectObject> FindObjectByName(const std::string& name) = 0;
  // EListError "List index out of bounds (%d)" outside the list.
  virtual std::shared_ptr<IProjectObject> ProjectObjects(int index) = 0;
};

// What actions and scripts use to define, find and share project objects.
struct IProjectObjectService : virtual IInterface {
  ORVEL_INTERFACE(IProjectObjectService);
  static constexpr const char* kIID = "{F1BA2AB9-6D41-4777-B8C3-4DDB39214158}";
  ~IProjectObjectService() override;
  virtual void RegisterObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual void UnRegisterObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) = 0;
  virtual bool IsDuplicateObject(const std::string& name, const std::string& category) = 0;
  // Waits until no other thread holds the object, then holds it; nothing when there is none.
  virtual std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) = 0;
  // Gives up one hold of the calling thread; a release by a thread that holds nothing is refused.
  virtual void ReleaseObject(const std::shared_ptr<IProjectObject>& object) = 0;
};

struct IPropertySet : virtual IProjectObject {
  ORVEL_INTERFACE(IPropertySet);
  static constexpr const char* kIID = "{D836BDF4-78EE-43C9-8F98-D83FD7A81961}";
  ~IPropertySet() override;
  virtual std::string TypeName() = 0;
  virtual std::string GetPropertyAsString(const std::string& name, bool raiseExceptions) = 0;
  virtual bool HasProperty(const std::string& name) = 0;
  virtual void SetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) = 0;
  virtual Variant GetObject() = 0;
  // Comma text of the published property names, without the excluded and hidden ones.
  virtual std::string GetPropertyList() = 0;
  virtual bool CanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) = 0;
  virtual std::string ToString() = 0;
  virtual std::shared_ptr<IStringsObject> Get_ExcludedProperties() = 0;
  virtual std::shared_ptr<IStringsObject> Get_GetMemberNames() = 0;
  virtual std::string GetPropertyAlias(const std::string& name) = 0;
  virtual std::string GetPropertyListEx(bool excludeOptions) = 0;
};

// One entry of a property store: a name, a type code (0 text, 1 list of texts, 2 integer,
// 3 Boolean, 4 date-time, 5 floating point) and its value.
struct IProperty : virtual IInterface {
  ORVEL_INTERFACE(IProperty);
  ~IProperty() override;
  virtual std::string Name() = 0;
  virtual int TypeCode() = 0;
  virtual std::string GetValueAsText() = 0;
  virtual void SetValueAsText(const std::string& value) = 0;
  virtual Variant GetValue() = 0;
  virtual void SetValue(const Variant& value) = 0;
};

struct IPropertyStore : virtual IInterface {
  ORVEL_INTERFACE(IPropertyStore);
  static constexpr const char* kIID = "{AEF39A7D-3246-4B4B-8C79-7382B24E2067}";
  ~IPropertyStore() override;
  virtual int Count() = 0;
  virtual std::shared_ptr<IProperty> Item(int index) = 0;
  virtual std::shared_ptr<IProperty> ItemByName(const std::string& name) = 0; // nothing when absent
  virtual int IndexOf(const std::string& name) = 0;                          // -1 when absent
};

struct IPropertyStoreBuilder : virtual IInterface {
  ORVEL_INTERFACE(IPropertyStoreBuilder);
  static constexpr const char* kIID = "{28D87A40-BA0F-4342-8407-46DF7B48D45D}";
  ~IPropertyStoreBuilder() override;
  virtual void Clear() = 0;
  virtual void Add(const std::string& name, int typeCode, const Variant& defaultValue) = 0;
};

// Our own strings object and property store, in place of the outside component's.
class CoStringsImpl {
public:
  static std::shared_ptr<IStringsObject> Create();
};
class CoPropertyStoreImpl {
public:
  static std::shared_ptr<IPropertyStore> Create();
};

// An ordered list of property sets.
struct IPropertySetList : virtual IInterface {
  ORVEL_INTERFACE(IPropertySetList);
  ~IPropertySetList() override;
  virtual int Count() = 0;
  // The first set of that name (without regard to case), or nothing.
  virtual std::shared_ptr<IPropertySet> FindPropertySetByName(const std::string& name) = 0;
  // EListError "List index out of bounds (%d)" outside the list.
  virtual std::shared_ptr<IPropertySet> PropertySets(int index) = 0;
};

struct IKWPropertySetListPrivate : virtual IInterface {
  ORVEL_INTERFACE(IKWPropertySetListPrivate);
  ~IKWPropertySetListPrivate() override;
  virtual void Add(const std::shared_ptr<IPropertySet>& propertySet) = 0;
};

// The project's services over its property sets and file sets. Failures come back as result
// codes that the callers turn into exceptions.
struct IPropertySetService : virtual IInterface {
  ORVEL_INTERFACE(IPropertySetService);
  static constexpr const char* kIID = "{E51CEAE0-5E6A-4E16-A009-EDA22493A232}";
  ~IPropertySetService() override;
  // The project's own sets, of the kinds named (comma text) or all.
  virtual int32_t GetPropertySetList(const std::string& typeNames, std::shared_ptr<IPropertySetList>& list) = 0;
  // The project's set of that name, else the root project's; nothing when neither has one.
  virtual int32_t GetPropertySetByName(const std::string& name, std::shared_ptr<IPropertySet>& set) = 0;
  // Positions count the project's own sets, then the root project's; -1 for an unknown name.
  virtual int32_t GetPropertySetIndex(const std::string& name, int& index) = 0;
  virtual int32_t GetPropertySetByIndex(int index, std::shared_ptr<IPropertySet>& set) = 0;
};

// A file set as scripts and custom actions see it. Quote and separator types are the integer
// values of the file-set enumerations.
struct IFileSet : virtual IInterface {
  ORVEL_INTERFACE(IFileSet);
  ~IFileSet() override;
  // Rescans with the values of the last prepare; a failure comes back as a result code.
  virtual int32_t Refresh() = 0;
  virtual std::string ExpandedBaseDirectory() = 0;
  virtual std::string GetFileListEx(int quoteType, int sepType) = 0;
  virtual int64_t GetTotalSize() = 0;
  // With the file set's own quoting and separator.
  virtual std::string GetFileList() = 0;
  virtual int Get_OutputSeparatorType() = 0;
  virtual void Set_OutputSeparatorType(int value) = 0;
  virtual int Get_OutputQuoteType() = 0;
  virtual void Set_OutputQuoteType(int value) = 0;
  virtual std::string Name() = 0;
  virtual int Count() = 0;
  // The path at index; empty outside the list.
  virtual std::string FileName(int index) = 0;
};

// An ordered list of file-set automation objects.
struct IFileSetList : virtual IInterface {
  ORVEL_INTERFACE(IFileSetList);
  ~IFileSetList() override;
  virtual int Count() = 0;
  // The first file set of that name (without regard to case), or nothing.
  virtual std::shared_ptr<IFileSet> FindFileSetByName(const std::string& name) = 0;
  // Nothing outside 0 to Count - 1.
  virtual std::shared_ptr<IFileSet> FileSets(int index) = 0;
};

struct IFileSetListPrivate : virtual IInterface {
  ORVEL_INTERFACE(IFileSetListPrivate);
  ~IFileSetListPrivate() override;
  virtual void Add(const std::shared_ptr<IFileSet>& fileSet) = 0;
};

// Every file set handed out is a new automation object over the project's file set. Positions
// count the project's own file sets, then the root project's.
struct IFileSetService : virtual IInterface {
  ORVEL_INTERFACE(IFileSetService);
  static constexpr const char* kIID = "{87C3892A-2F97-4ABC-B974-79155E313BB3}";
  ~IFileSetService() override;
  // The project's own file sets only.
  virtual int32_t GetFileSetList(std::shared_ptr<IFileSetList>& list) = 0;
  virtual int32_t GetFileSetByName(const std::string& name, std::shared_ptr<IFileSet>& fileSet) = 0;
  virtual int32_t GetFileSetByIndex(int index, std::shared_ptr<IFileSet>& fileSet) = 0;
  // -1 for an unknown name.
  virtual int32_t GetFileSetIndex(const std::string& name, int& index) = 0;
  // As the lookups, then holds the file set for the calling thread until ReleaseFileSet is
  // called with the same object; waits while another thread holds it.
  virtual int32_t AquireFileSetByName(const std::string& name, std::shared_ptr<IFileSet>& fileSet) = 0;
  virtual int32_t AquireFileSetByIndex(int index, std::shared_ptr<IFileSet>& fileSet) = 0;
  virtual int32_t ReleaseFileSet(const std::shared_ptr<IFileSet>& fileSet) = 0;
};

} // namespace Orvel
