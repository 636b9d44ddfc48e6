#pragma once
// The definitions of action-definition packages (".kwap" and ".kwapx" files): the package, its
// action types with their properties, events, pages and script events, its options and its
// property-set types, and the custom-action services that load packages and register what they
// define. Every definition reads and writes its own element of the package file and validates
// itself into a list of English lines; members are looked up by name without regard to case.
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Contracts/Orvel.Core.Actions.Custom.Definitions.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

struct IKWUserActionPackageDef;

struct IKWUserActionDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionDef);
  static constexpr const char* kIID = "{7A4E9C3E-4BF3-4107-85AC-C43DDE23BE57}";
  ~IKWUserActionDef() override;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetActionName() const = 0;
  virtual void SetActionName(const std::string& value) = 0;
  virtual std::string GetProgID() const = 0;
  virtual void SetProgID(const std::string& value) = 0;
  virtual std::string GetAssembly() const = 0;
  virtual void SetAssembly(const std::string& value) = 0;
  virtual std::string GetCategory() const = 0;
  virtual void SetCategory(const std::string& value) = 0;
  virtual std::string GetSerializeAs() const = 0;
  virtual void SetSerializeAs(const std::string& value) = 0;
  virtual unsigned GetCodePage() const = 0;
  virtual void SetCodePage(unsigned value) = 0;
  virtual std::string GetIconString() const = 0;
  virtual void SetIconString(const std::string& value) = 0;
  virtual std::string GetQuickHelpFilename() const = 0;
  virtual void SetQuickHelpFilename(const std::string& value) = 0;
  virtual int GetHelpTopicID() const = 0;
  virtual void SetHelpTopicID(int value) = 0;
  virtual std::string GetSearchKeyWords() const = 0;
  virtual void SetSearchKeyWords(const std::string& value) = 0;
  virtual std::string GetActionDescription() const = 0;
  virtual void SetActionDescription(const std::string& value) = 0;
  virtual std::string GetActionID() const = 0;
  virtual void SetActionID(const std::string& value) = 0;
  virtual TKWUserActionImplType GetActionImplType() const = 0;
  // COM and .NET kinds drop every script.
  virtual void SetActionImplType(TKWUserActionImplType value) = 0;
  virtual TKWUserActionBaseType GetBaseType() const = 0;
  // Rebuilds the script events.
  virtual void SetBaseType(TKWUserActionBaseType value) = 0;
  virtual int GetActionVersion() const = 0;
  virtual void SetActionVersion(int value) = 0;
  virtual int GetPropertyCount() const = 0;
  virtual void RemoveProperty(const TPropertyDefPtr& property) = 0;
  virtual void DeleteProperty(int index) = 0;
  virtual TPropertyDefPtr GetProperty(int index) const = 0;
  virtual TPropertyDefPtr FindProperty(const std::string& name) const = 0;
  virtual TPropertyDefPtr NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) = 0;
  virtual void AddProperty(const TPropertyDefPtr& property) = 0;
  virtual void InsertProperty(const TPropertyDefPtr& anchor, const std::string& name, TKWUserActionPropertyType type,
                              bool required, TPropertyDefPtr& property) = 0;
  virtual int IndexOfProperty(const TPropertyDefPtr& property) const = 0;
  virtual std::string GetDescriptionFormat() const = 0;
  virtual void SetDescriptionFormat(const std::string& value) = 0;
  virtual std::string GetFormattedDescription() const = 0;
  virtual int GetEventCount() const = 0;
  virtual void RemoveEvent(const std::shared_ptr<IKWUserActionEventDef>& event) = 0;
  virtual void DeleteEvent(int index) = 0;
  virtual std::shared_ptr<IKWUserActionEventDef> GetEvent(int index) const = 0;
  virtual std::shared_ptr<IKWUserActionEventDef> FindEvent(const std::string& name) const = 0;
  virtual std::shared_ptr<IKWUserActionEventDef> NewEvent(const std::string& name) = 0;
  virtual void AddEvent(const std::shared_ptr<IKWUserActionEventDef>& event) = 0;
  virtual void InsertEvent(const std::shared_ptr<IKWUserActionEventDef>& anchor, const std::string& name,
                           std::shared_ptr<IKWUserActionEventDef>& event) = 0;
  virtual int IndexOfEvent(const std::shared_ptr<IKWUserActionEventDef>& event) const = 0;
  virtual int GetPropertyPageCount() const = 0;
  virtual void RemovePropertyPage(const std::shared_ptr<IKWUserActionPropertyPageDef>& page) = 0;
  virtual void DeletePropertyPage(int index) = 0;
  virtual std::shared_ptr<IKWUserActionPropertyPageDef> GetPropertyPage(int index) const = 0;
  virtual std::shared_ptr<IKWUserActionPropertyPageDef> FindPropertyPage(const std::string& name) const = 0;
  virtual std::string GetPropertyPageFactory() const = 0;
  virtual void SetPropertyPageFactory(const std::string& value) = 0;
  virtual std::shared_ptr<IKWUserActionPropertyPageDef> NewPropertyPage(const std::string& name) = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> NewSharedPageProxy(const std::string& name) = 0;
  // Each proxy becomes the package's shared page of its name; a proxy without one is dropped.
  virtual void ResolveSharedPages(const std::shared_ptr<IKWUserActionPackageDef>& package) = 0;
  virtual void AddPropertyPage(const std::shared_ptr<IKWUserActionPropertyPageDef>& page) = 0;
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual std::string GetXML() = 0;
  virtual void Validate(TStringList& errors) = 0;
  virtual std::shared_ptr<IKWUserScriptDef> GetScript(int index) const = 0;
  // Without regard to case; an independent copy when asked.
  virtual void FindScript(const std::string& name, bool clone, std::shared_ptr<IKWUserScriptDef>& script) const = 0;
  virtual int GetScriptCount() const = 0;
  // The standalone scripts' texts joined.
  virtual std::string GetCommonScript() const = 0;
  virtual void RecreateScriptEvents() = 0;
  virtual std::string GetAuthor() const = 0;
  virtual std::string GetCopyright() const = 0;
  virtual void SetAuthor(const std::string& value) = 0;
  virtual void SetCopyright(const std::string& value) = 0;
  virtual std::string GetScriptLanguage() const = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  virtual std::string GetUIScriptLanguage() const = 0;
  virtual void SetUIScriptLanguage(const std::string& value) = 0;
  virtual void SetAutoIncVer(bool value) = 0;
  virtual bool GetAutoIncVer() const = 0;
  virtual void NewActionID() = 0;
  virtual void ExchangeProperties(const TPropertyDefPtr& a, const TPropertyDefPtr& b) = 0;
  virtual void ExchangeEvents(const std::shared_ptr<IKWUserActionEventDef>& a,
                              const std::shared_ptr<IKWUserActionEventDef>& b) = 0;
  virtual void ExchangePropertyPages(const std::shared_ptr<IKWUserActionPropertyPageDef>& a,
                                     const std::shared_ptr<IKWUserActionPropertyPageDef>& b) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
};

struct IKWUserActionPackageDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionPackageDef);
  static constexpr const char* kIID = "{09D29D20-AC25-4EA7-A9AF-FC7CE28391CE}";
  ~IKWUserActionPackageDef() override;
  virtual int GetActionCount() const = 0;
  // EListError outside the list (and for a RemoveAction of an action not in it).
  virtual std::shared_ptr<IKWUserActionDef> GetAction(int index) const = 0;
  virtual std::shared_ptr<IKWUserActionDef> FindAction(const std::string& name) const = 0;
  virtual std::shared_ptr<IKWUserActionDef> FindActionByID(const std::string& id) const = 0;
  virtual std::shared_ptr<IKWUserActionDef> NewAction(const std::string& name) = 0;
  virtual void RemoveAction(const std::shared_ptr<IKWUserActionDef>& action) = 0;
  virtual void DeleteAction(int index) = 0;
  virtual int GetPropertySetCount() const = 0;
  virtual std::shared_ptr<IKWUserPropertySetDef> GetPropertySet(int index) const = 0;
  virtual std::shared_ptr<IKWUserPropertySetDef> FindPropertySetByTypeName(const std::string& typeName) const = 0;
  virtual std::shared_ptr<IKWUserPropertySetDef> FindPropertySetByID(const std::string& id) const = 0;
  virtual std::shared_ptr<IKWUserPropertySetDef> NewPropertySet(const std::string& typeName) = 0;
  virtual void RemovePropertySet(const std::shared_ptr<IKWUserPropertySetDef>& set) = 0;
  virtual void DeletePropertySet(int index) = 0;
  virtual int GetSharedPageCount() const = 0;
  // Raises "Unable to delete shared property page" for a page not in the package.
  virtual void RemoveSharedPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  virtual void DeleteSharedPage(int index) = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> GetSharedPage(int index) const = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> FindSharedPage(const std::string& name) const = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> NewSharedPage(const std::string& name) = 0;
  virtual void AddSharedPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  virtual std::shared_ptr<IKWUserOptionsDef> GetOptions() const = 0;
  virtual int GetPackageVersion() const = 0;
  virtual void SetPackageVersion(int value) = 0;
  virtual std::string GetDescription() const = 0;
  virtual std::string GetName() const = 0;
  virtual void SetDescription(const std::string& value) = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetFileName() const = 0;
  virtual void SetFileName(const std::string& value) = 0;
  virtual bool GetModified() const = 0;
  virtual void SetModified(bool value) = 0;
  virtual void Validate(TStringList& errors) = 0;
  virtual bool IsValid() = 0;
  virtual std::string GetAuthor() const = 0;
  virtual std::string GetCopyright() const = 0;
  virtual void SetAuthor(const std::string& value) = 0;
  virtual void SetCopyright(const std::string& value) = 0;
  virtual void ExchangeActions(const std::shared_ptr<IKWUserActionDef>& a, const std::shared_ptr<IKWUserActionDef>& b) = 0;
  virtual std::string GetCommonScript(const std::string& language) const = 0;
  // An empty text removes the language's entry.
  virtual void SetCommonScript(const std::string& language, const std::string& script) = 0;
  virtual TDateTime GetLastLoaded() const = 0;
  // The file's last-write time (nanoseconds since the epoch) as it was just before the load that
  // read it; 0 for a package read from a stream. The file has changed when its time differs.
  virtual int64_t GetLoadedFileStamp() const = 0;
  // Rises with every load of any package in the process: two loads within one clock tick still
  // tell apart.
  virtual uint64_t GetLoadSerial() const = 0;
  // Written through a temporary file and a rename, so a failure leaves the old file whole.
  virtual bool SaveToFile(const std::string& fileName, bool newIDs) = 0;
  // A non-empty password adds its salted check value to the written document only.
  virtual bool SaveToStream(std::ostream& stream, const std::string& password) = 0;
  // A missing file answers true with nothing read.
  virtual bool LoadFromXMLFile(const std::string& fileName, std::string& errorText, bool checkVersion,
                               bool includeDisabled) = 0;
  // ".kwapx" (any case) is decrypted whole with the package pass phrase; other names are XML.
  virtual bool LoadFromFile(const std::string& fileName, std::string& errorText) = 0;
  virtual bool LoadFromStream(std::istream& stream, const std::string& password, std::string& errorText) = 0;
  // "Incorrect password" when the document carries a check value the password does not match.
  virtual bool LoadFromStreamWithPassword(const std::string& sourceName, std::istream* stream, std::string& errorText,
                                          const std::string& password) = 0;
  virtual bool GetIsEncrypted() const = 0;
  virtual int GetCommonScriptCount() const = 0;
  virtual std::string GetAssociatedBPL() const = 0;
  virtual void SetAssociatedBPL(const std::string& value) = 0;
};

struct IKWCustomActionServices : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomActionServices);
  static constexpr const char* kIID = "{518C6F9A-1A2E-4EBB-BCE0-E6826B454574}";
  ~IKWCustomActionServices() override;
  // Constants: nothing changes them.
  virtual bool GetLoaded() const = 0;
  virtual int GetLoadErrorCount() const = 0;
  virtual int GetCustomActionCount() const = 0;
  // The exclusive list (";"-separated) replaces the known-packages list and the folder scan.
  virtual void LoadActionPackages(const std::string& folder, bool isIDE, bool showFileNames,
                                  const std::string& exclusiveList) = 0;
  // Whether LoadActionPackages writes what it found (new packages in the folder, known ones gone
  // missing) into the option files; on by default. A host that only runs builds loads what the
  // folder holds for its run and leaves the option files as they are.
  virtual void SetRecordsPackageChanges(bool value) = 0;
  // Loads the changed file into a new definition first; on failure the old package stays.
  virtual bool ReloadActionPackage(const std::string& fileName) = 0;
  virtual bool UnloadActionPackage(const std::string& fileName) = 0;
  virtual void ReloadAllActionPackages() = 0;
  virtual void LoadActionPackageFromStream(std::istream& stream, const std::string& fileName, bool isIDE,
                                           std::shared_ptr<IKWUserActionPackageDef>& package) = 0;
  virtual void LoadEncryptedActionPackageFromStream(std::istream& stream, const std::string& fileName, bool isIDE,
                                                    std::shared_ptr<IKWUserActionPackageDef>& package) = 0;
  // Lookups by ID without regard to case; the definitions stay valid while a caller holds them.
  virtual std::shared_ptr<IKWUserActionDef> FindActionDef(const std::string& actionTypeID) = 0;
  virtual std::shared_ptr<IKWUserOptionsDef> FindOptionsDef(const std::string& optionsID) = 0;
  virtual std::shared_ptr<IKWUserActionPackageDef> FindActionPackage(const std::string& actionTypeID) = 0;
  virtual std::shared_ptr<IKWUserActionPackageDef> FindOptionsPackage(const std::string& optionsID) = 0;
  virtual std::string MapActionTypeID(const std::string& actionTypeID) = 0;
  virtual void ReleaseAll() = 0;
  virtual void SetPackageErrorCallback(const TPackageLoadErrorCallback& callback) = 0;
  virtual void SetPackageFeedbackCallback(const TPackageLoadFeedbackProc& callback) = 0;
};


// Counts the changes to which definition an action type ID finds: packages loaded, reloaded,
// unloaded or released, actions added to or taken from a package, an action's ID changed. While
// the count stays, a definition found for an ID is still the one the ID finds, so an action
// keeps the one it bound instead of looking it up at every call.
uint64_t CustomDefinitionsGeneration();
void NoteCustomDefinitionsChanged();

} // namespace Orvel
