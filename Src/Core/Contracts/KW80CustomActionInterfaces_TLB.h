#pragma once
// The automation interfaces of custom actions that the core's project objects implement or
// call. A failing call raises at the caller (the calls are checked, as automation calls are).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

// A GUID constant from its registry form, made at compile time so that no start-up order can
// see it unset.
consteval TGUID GuidConstant(std::string_view s) {
  auto hex = [&](size_t at, size_t digits) {
    uint64_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char c = s[at + i];
      v = v * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  };
  TGUID g;
  g.D1 = static_cast<uint32_t>(hex(1, 8));
  g.D2 = static_cast<uint16_t>(hex(10, 4));
  g.D3 = static_cast<uint16_t>(hex(15, 4));
  g.D4[0] = static_cast<uint8_t>(hex(20, 2));
  g.D4[1] = static_cast<uint8_t>(hex(22, 2));
  for (size_t i = 0; i < 6; ++i) g.D4[2 + i] = static_cast<uint8_t>(hex(25 + 2 * i, 2));
  return g;
}

inline constexpr TGUID LIBID_KW80CustomActionInterfaces = GuidConstant("{76A3DA18-2A93-40FE-8A6E-41F7E1665EC9}");

struct IStringsObject : virtual IInterface {
  ORVEL_INTERFACE(IStringsObject);
  static constexpr const char* kIID = "{744A67B8-42FD-4D8D-B251-078EA288810A}";
  ~IStringsObject() override;
  virtual int Count() = 0;
  virtual std::string Item(int index) = 0;
  virtual int IndexOf(const std::string& text) = 0; // -1 when absent
  virtual void Add(const std::string& text) = 0;
  virtual void Clear() = 0;
  // The whole list, each entry followed by CR LF; setting splits at CR LF, LF or CR.
  virtual std::string GetText();
  virtual void SetText(const std::string& text);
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
  // What the editors show of the entry; Encrypted entries are stored encrypted in projects.
  virtual bool GetIsHidden() = 0;
  virtual void SetIsHidden(bool value) = 0;
  virtual bool GetIsReadOnly() = 0;
  virtual void SetIsReadOnly(bool value) = 0;
  virtual std::string GetCategory() = 0;
  virtual void SetCategory(const std::string& value) = 0;
  virtual std::string GetDescription() = 0;
  virtual void SetDescription(const std::string& value) = 0;
  virtual std::string GetAlias() = 0;
  virtual void SetAlias(const std::string& value) = 0;
  virtual int GetStringSubType() = 0;
  virtual void SetStringSubType(int value) = 0;
  virtual std::string GetFileFilter() = 0;
  virtual void SetFileFilter(const std::string& value) = 0;
  virtual bool GetEncrypted() = 0;
  virtual void SetEncrypted(bool value) = 0;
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
  // The entry just added (AddProperty of the automation form), for its flags.
  virtual std::shared_ptr<IProperty> AddProperty(const std::string& name, int typeCode, const Variant& defaultValue) = 0;
  // Entries as the model's, sharing their names, attributes and values: an entry that changes
  // one takes a copy of its own, so neither side sees the other's change.
  virtual void AddSharedFrom(IPropertyStore& model) = 0;
};

struct IPropertySetService;
struct IFileSetService;

// The names of the variables an action can see.
struct IVariablesList : virtual IInterface {
  ORVEL_INTERFACE(IVariablesList);
  static constexpr const char* kIID = "{768C7FBD-7593-4E1F-B56C-96484BBD501E}";
  ~IVariablesList() override;
  virtual int Count() = 0;
  virtual std::string Item(int index) = 0;
};

// The editable copy of an environment that custom-action code changes; every call marks it
// altered.
struct ICustomEnvironmentBlock : virtual IInterface {
  ORVEL_INTERFACE(ICustomEnvironmentBlock);
  static constexpr const char* kIID = "{00B49375-B2DA-40C2-9CFA-391A88449EA0}";
  ~ICustomEnvironmentBlock() override;
  virtual void Clear() = 0;
  virtual void LoadCurrentEnvironmentBlock() = 0;
  virtual void AddOrSet(const std::string& name, const std::string& value) = 0;
  virtual void RemoveVariable(const std::string& name) = 0;
};

struct ICustomActionMessage : virtual IInterface {
  ORVEL_INTERFACE(ICustomActionMessage);
  static constexpr const char* kIID = "{ACAE455D-07E0-49DF-A40C-DDFB54F36366}";
  ~ICustomActionMessage() override;
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(const std::string& value) = 0;
  virtual std::string Get_Params() = 0;
  virtual void Set_Params(const std::string& value) = 0;
};

// The common properties of the running action.
struct IActionInfo : virtual IInterface {
  ORVEL_INTERFACE(IActionInfo);
  static constexpr const char* kIID = "{1A0CF56B-1E22-4D24-AF59-583C0AA8E369}";
  ~IActionInfo() override;
  virtual bool Get_Enabled() = 0;
  virtual void Set_Enabled(bool value) = 0;
  virtual bool Get_IgnoreFailure() = 0;
  virtual void Set_IgnoreFailure(bool value) = 0;
  virtual std::string Get_Description() = 0;
  virtual void Set_Description(const std::string& value) = 0;
  virtual std::string Get_Comment() = 0;
  virtual void Set_Comment(const std::string& value) = 0;
  virtual int Get_PauseInterval() = 0;
  virtual void Set_PauseInterval(int value) = 0;
  virtual int Get_MaxRetryAttempts() = 0;
  virtual void Set_MaxRetryAttempts(int value) = 0;
  virtual int Get_RetryPauseInterval() = 0;
  virtual void Set_RetryPauseInterval(int value) = 0;
  virtual bool Get_SuppressStatusMessages() = 0;
  virtual void Set_SuppressStatusMessages(bool value) = 0;
  virtual std::string Get_LogToVariable() = 0;
  virtual void Set_LogToVariable(const std::string& value) = 0;
  virtual std::string Get_ExecuteConditionScriptText() = 0;
  virtual void Set_ExecuteConditionScriptText(const std::string& value) = 0;
  virtual std::string Get_ExecuteConditionScriptLang() = 0;
  virtual void Set_ExecuteConditionScriptLang(const std::string& value) = 0;
  virtual std::string Get_Copyright() = 0;
  virtual bool Get_CanTimeout() = 0;
  virtual bool Get_EnableTimeout() = 0;
  virtual void Set_EnableTimeout(bool value) = 0;
  virtual int Get_TimeoutLength() = 0;
  virtual void Set_TimeoutLength(int value) = 0;
  virtual std::shared_ptr<ICustomEnvironmentBlock> Get_EnvironmentBlock() = 0;
};

// The action's properties and services as one running call of custom-action code sees them.
struct ICustomActionContext : virtual IInterface {
  ORVEL_INTERFACE(ICustomActionContext);
  ~ICustomActionContext() override;
  virtual std::shared_ptr<IActionInfo> Get_ActionInfo() = 0;
  virtual std::shared_ptr<IPropertyStore> Get_Properties() = 0;
  virtual std::shared_ptr<IPropertySetService> Get_PropertySets() = 0;
  virtual std::shared_ptr<IProjectObjectService> Get_ProjectObjects() = 0;
  virtual std::shared_ptr<IFileSetService> Get_FileSets() = 0;
};
struct ICustomActionExecuteContext : virtual ICustomActionContext {
  ORVEL_INTERFACE(ICustomActionExecuteContext);
  static constexpr const char* kIID = "{D7CC8AE5-90FF-4C23-B6E6-08BC29B9E642}";
  ~ICustomActionExecuteContext() override;
};
struct ICustomActionValidateContext : virtual ICustomActionContext {
  ORVEL_INTERFACE(ICustomActionValidateContext);
  static constexpr const char* kIID = "{7FD264E4-34B3-4B67-B7F5-490124E8B9C3}";
  ~ICustomActionValidateContext() override;
  // A validation error of the action for the named property.
  virtual void AddError(const std::string& name, const std::string& message) = 0;
};
struct ICustomActionDesignTimeContext : virtual ICustomActionContext {
  ORVEL_INTERFACE(ICustomActionDesignTimeContext);
  static constexpr const char* kIID = "{4D380A71-A3FD-43EA-A0CF-810784CF3BBD}";
  ~ICustomActionDesignTimeContext() override;
};
struct ICustomActionMailboxContext : virtual ICustomActionContext {
  ORVEL_INTERFACE(ICustomActionMailboxContext);
  static constexpr const char* kIID = "{B604CA56-AAB0-45FB-81ED-9CC5DDFC9933}";
  ~ICustomActionMailboxContext() override;
};

struct ICustomActionMailbox : virtual IInterface {
  ORVEL_INTERFACE(ICustomActionMailbox);
  static constexpr const char* kIID = "{13A9654A-DEB4-4568-A8E6-D781FD4F7ECE}";
  ~ICustomActionMailbox() override;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Receive(const std::shared_ptr<ICustomActionMessage>& message) = 0;
};

// Lines of a text file, for scripts.
struct IFileReader : virtual IInterface {
  ORVEL_INTERFACE(IFileReader);
  static constexpr const char* kIID = "{C4B1887E-8304-4489-82C1-1E326F13D665}";
  ~IFileReader() override;
  virtual bool Open(const std::string& fileName) = 0;
  virtual bool Eof() = 0;
  virtual std::string ReadLine() = 0;
  virtual void Close() = 0;
};

// What custom-action objects implement, by the definition's base type. A failure is raised.
struct ICustomAction : virtual IInterface {
  ORVEL_INTERFACE(ICustomAction);
  static constexpr const char* kIID = "{EF147EEB-EB08-43E3-8985-1FF14E06525D}";
  ~ICustomAction() override;
  virtual bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual bool Execute(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
  virtual bool Get_CanTerminate() = 0;
  virtual void Terminate(const std::shared_ptr<ICustomActionExecuteContext>& context) = 0;
};

struct ICustomExecuteAction : virtual IInterface {
  ORVEL_INTERFACE(ICustomExecuteAction);
  static constexpr const char* kIID = "{2EFED35B-92A4-4AA8-92B1-E98399DD4A4B}";
  ~ICustomExecuteAction() override;
  using TContext = std::shared_ptr<ICustomActionExecuteContext>;
  virtual std::string GetExecutablePath(const TContext& context) = 0;
  virtual bool GetCommandLine(const TContext& context, const std::shared_ptr<IInterface>& builder) = 0;
  virtual bool BeforeExecute(const TContext& context, const std::shared_ptr<IInterface>& builder, bool& redirectStdOut,
                             bool& redirectStdErr, bool& liveCapture, bool& hideWindow, bool& waitForCompletion) = 0;
  virtual bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual bool InterpretResult(const TContext& context, int exitCode) = 0;
  virtual bool OnSuccess(const TContext& context, int exitCode) = 0;
  virtual bool OnFailure(const TContext& context, int exitCode) = 0;
  virtual void OnStdOut(const TContext& context, const std::string& text) = 0;
  virtual void OnStdErr(const TContext& context, const std::string& text) = 0;
  virtual std::string GetStartDir(const TContext& context) = 0;
};

struct ICustomIteratorAction : virtual IInterface {
  ORVEL_INTERFACE(ICustomIteratorAction);
  static constexpr const char* kIID = "{C1908797-E1EF-4E43-B032-B849C5566B6C}";
  ~ICustomIteratorAction() override;
  using TContext = std::shared_ptr<ICustomActionExecuteContext>;
  virtual bool Validate(const std::shared_ptr<ICustomActionValidateContext>& context) = 0;
  virtual bool InitialiseIterator(const TContext& context, const std::shared_ptr<IStringsObject>& items) = 0;
  virtual std::string GetCurrentValue(const TContext& context, const std::shared_ptr<IStringsObject>& items,
                                      int iteration) = 0;
  virtual bool IsVariableCompulsory(const TContext& context) = 0;
};

// Our own strings object and property store, in place of the outside component's; both are
// made through the class-factory registry.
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
