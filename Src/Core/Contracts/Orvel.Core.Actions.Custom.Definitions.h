/*
 * Declares the contracts through which definitions of custom action parts are read, edited and
 * stored. A property list is the common base: options and property-set types both extend it, and
 * options add pages that carry scripts and control events. ReadXML and WriteXML move a definition
 * between memory and XML; WriteXML takes the document and a parent element, so an owner can hand
 * its own element down to its parts. Validate reports into a list the caller supplies, so one list
 * can gather the findings of many parts. Definitions are passed as shared pointers, so an edit
 * made through one holder is seen by the others.
 */
#pragma once
// What an action-definition package defines besides its action types: the properties, events
// and pages of a definition, its options and its property-set types. The property sets and the
// options of the core read these; the custom actions make them from the package files.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// These are names inside namespace Orvel, distinct from global types spelled the same. Only shared
// pointers to them appear here, for which an incomplete type is enough; code that calls into a
// document or element needs the full declaration.
struct IXMLDOMDocument;
struct IXMLDOMElement;

// The property types of custom definitions; their codes are the property store's.
enum class TCustomPropertyType { ptString = 0, ptStrings = 1, ptInteger = 2, ptBoolean = 3, ptDateTime = 4, ptDouble = 5 };
using TKWUserActionPropertyType = TCustomPropertyType;

// How an action type is implemented; "RUNTIMESCRIPT" and "POWERSHELL" both read as the last.
enum TKWUserActionImplType { atScript = 0, atComObject = 1, atDotNet = 2, atRuntimeScript = 3 };
// Which built-in behaviour an action type follows.
enum TKWUserActionBaseType { StandardAction = 0, ExecuteProgramAction = 1, IteratorAction = 2, DecisionAction = 3 };
// The editor kind of a text property ("stringsubtype" in the file).
enum class TKWStringPropertySubtype { stDefault = 0, stFilePath = 1, stFolderPath = 2, stKWVariable = 3 };
// Kept in memory only.
enum class TKWUserActionPropertySubType { stNormal = 0, stOption = 1 };

// Read and changed through GetOptionsLocation and SetOptionsLocation of IKWUserOptionsDef.
ORVEL_ENUM(TKWOptionsSaveLocation, olMachine, olUser)

struct IKWUserActionPropertyDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionPropertyDef);
  // Two interfaces in this header carry such a text, this one and IKWUserActionEventDef. It has to
  // stay unique among interfaces, so a copied declaration needs a new value.
  static constexpr const char* kIID = "{BEA92246-A2FA-42A7-86B8-15D8F89B8D42}";
  // Only declared here. Destroying an implementing class calls it, so it needs exactly one
  // definition in a source file or the program does not link.
  ~IKWUserActionPropertyDef() override;
  virtual std::string GetPropertyDescription() const = 0;
  virtual void SetPropertyDescription(const std::string& value) = 0;
  // The default is text whatever the property type is: a ptInteger property with the default 5
  // holds "5", and whoever applies it does the conversion.
  virtual std::string GetDefaultValue() const = 0;
  virtual void SetDefaultValue(const std::string& value) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  // The codes 0 to 5 are shared with the property store, so reordering the enumerators or
  // inserting one between them would change the meaning of stored values; a new type goes at the
  // end.
  virtual TKWUserActionPropertyType GetPropertyType() const = 0;
  virtual void SetPropertyType(TKWUserActionPropertyType value) = 0;
  // Not the same as GetStringPropertySubtype below. This one lives in memory only, so a definition
  // read back from XML does not bring it along, while the string subtype has its place in the
  // file.
  virtual TKWUserActionPropertySubType GetSubType() const = 0;
  virtual void SetSubType(TKWUserActionPropertySubType value) = 0;
  virtual TKWStringPropertySubtype GetStringPropertySubtype() const = 0;
  virtual void SetStringPropertySubtype(TKWStringPropertySubtype value) = 0;
  virtual bool GetIsHidden() const = 0;
  virtual void SetIsHidden(bool value) = 0;
  virtual bool GetIsReadOnly() const = 0;
  virtual void SetIsReadOnly(bool value) = 0;
  virtual std::string GetAlias() const = 0;
  virtual void SetAlias(const std::string& value) = 0;
  virtual std::string GetCategory() const = 0;
  virtual void SetCategory(const std::string& value) = 0;
  virtual bool GetRequired() const = 0;
  virtual void SetRequired(bool value) = 0;
  virtual bool GetEncrypted() const = 0;
  virtual void SetEncrypted(bool value) = 0;
  virtual std::string GetFileFilter() const = 0;
  virtual void SetFileFilter(const std::string& value) = 0;
  // Appends the "property" element to the parent, or makes it the document element.
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  // Not const, unlike the getters above, so it cannot be called through a const reference to the
  // definition.
  virtual std::string GetXML() = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  // Gives no result. A caller learns of problems only from the list, and if it passes a list that
  // already has entries it must compare the count before and after.
  virtual void Validate(TStringList& errors) = 0;
};

// One event of a definition with its ordered parameters. Parameters can be addressed by index, by
// object or by name; an index is good only until the next insert, move or delete.
struct IKWUserActionEventDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionEventDef);
  static constexpr const char* kIID = "{09055884-D20D-4119-A063-A47AC1BCFD48}";
  ~IKWUserActionEventDef() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetDescription() const = 0;
  virtual void SetDescription(const std::string& value) = 0;
  virtual int GetParameterCount() const = 0;
  // The method is const but the parameter it hands out is not, so a change made through the
  // pointer alters the event's own definition.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> GetParameter(int index) const = 0;
  virtual std::shared_ptr<IKWUserActionScriptParamDef> FindParameter(const std::string& name) const = 0;
  // Raise "Parameter : <name> - already exists!" for a name present (without regard to case).
  virtual std::shared_ptr<IKWUserActionScriptParamDef> AddParameter(const std::string& name, TKWEventParamType type) = 0;
  // Names are checked as in AddParameter: with "Result" present, "result" is refused. The new
  // parameter comes back through param, not as a result, and anchor is an existing parameter
  // rather than an index.
  virtual void InsertParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& anchor, const std::string& name,
                               TKWEventParamType type, std::shared_ptr<IKWUserActionScriptParamDef>& param) = 0;
  virtual void MoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param, int newIndex) = 0;
  // Takes a position, whereas RemoveParameter takes the object itself and spares the caller a
  // lookup.
  virtual void DeleteParameter(int index) = 0;
  virtual void RemoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param) = 0;
  virtual int IndexOfParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param) const = 0;
  virtual void ClearParameters() = 0;
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  virtual std::string GetXML() = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual void Validate(TStringList& errors) = 0;
};

// Ties a script to one event of one control, so it takes both the control name and the event name
// to say which event is meant. The script's language is not kept here; the methods that depend on
// it get it as an argument.
struct IKWUserActionControlEventDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionControlEventDef);
  ~IKWUserActionControlEventDef() override;
  virtual std::string GetControlName() const = 0;
  virtual std::string GetName() const = 0;
  // RenameControls of the page changes this for many events at once. A line "Edit1=edtName" moves
  // every event of Edit1, but leaves those of "edit1" alone because the old name must match
  // exactly.
  virtual void SetControlName(const std::string& value) = 0;
  virtual void SetName(const std::string& value) = 0;
  // The list itself.
  virtual TStringList& GetParameters() = 0;
  virtual std::string GetScript() const = 0;
  virtual void SetScript(const std::string& value) = 0;
  // The control name is an argument and is not taken from GetControlName, so the caller decides
  // which name appears. Header and footer must be asked for with the same language to fit
  // together.
  virtual std::string GetEventScriptHeader(const std::string& language, const std::string& controlName) const = 0;
  virtual std::string GetEventScriptFooter(const std::string& language) const = 0;
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual void Validate(TStringList& errors, const std::string& language) = 0;
};

// A page of a definition: its controls as XML, three scripts of its own and the events of its
// controls. The page offers no language at this level, which is why Validate asks for one.
struct IKWUserActionPropertyPageDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionPropertyPageDef);
  ~IKWUserActionPropertyPageDef() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  virtual std::string GetXML() = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual std::shared_ptr<IXMLDOMDocument> GetXMLDocument() = 0;
  virtual void Validate(TStringList& errors, const std::string& language) = 0;
  // The new event comes back only through the last argument. The parameters are handed over as a
  // single text, while the event itself offers them as a list.
  virtual void AddControlEvent(const std::string& controlName, const std::string& eventName, const std::string& parameters,
                               std::shared_ptr<IKWUserActionControlEventDef>& event) = 0;
  // This script and the two below have getters but no setters: they are edited through the
  // returned object, not replaced.
  virtual std::shared_ptr<IKWUserScriptDef> GetReadDataScript() const = 0;
  virtual std::shared_ptr<IKWUserScriptDef> GetWriteDataScript() const = 0;
  virtual std::shared_ptr<IKWUserScriptDef> GetValidateScript() const = 0;
  virtual int GetControlEventCount() const = 0;
  virtual void RemoveControlEvent(const std::shared_ptr<IKWUserActionControlEventDef>& event) = 0;
  virtual void DeleteControlEvent(int index) = 0;
  virtual std::shared_ptr<IKWUserActionControlEventDef> GetControlEvent(int index) const = 0;
  virtual std::shared_ptr<IKWUserActionControlEventDef> FindControlEvent(const std::string& name) const = 0;
  // Lines "old=new": every event of control old (exact) moves to control new.
  virtual void RenameControls(const TStringList& renames) = 0;
  virtual bool IsSharedPageProxy() const = 0;
  virtual std::shared_ptr<IXMLDOMElement> GetControlsElement(const std::shared_ptr<IXMLDOMDocument>& doc) const = 0;
  virtual void SetControlsXMLSource(const std::string& value) = 0;
};

// A page that knows its script language. Its one-argument Validate would hide the inherited
// two-argument form, so a using declaration brings that back and both can be called on this type.
// Removing it would break callers that pass a language through this interface.
struct IKWUserPropPageWithScriptDef : virtual IKWUserActionPropertyPageDef {
  ORVEL_INTERFACE(IKWUserPropPageWithScriptDef);
  ~IKWUserPropPageWithScriptDef() override;
  virtual std::string GetScriptLanguage() const = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  using IKWUserActionPropertyPageDef::Validate;
  // With the page's own language.
  virtual void Validate(TStringList& errors) = 0;
};

// Markers: a package's shared page, and an action's stand-in for one.
struct IKWUserSharedPropertyPage : virtual IInterface {
  // Has no operations, so the only thing to learn from it is whether an object implements it. It
  // does not derive from the page interface: code that holds the marker needs a cast to reach the
  // page.
  ORVEL_INTERFACE(IKWUserSharedPropertyPage);
  ~IKWUserSharedPropertyPage() override;
};
// Like the marker above, it derives from IInterface virtually. A static_cast down from a virtual
// base does not compile, so the test has to be made at run time.
struct IKWUserActionPropertyPageProxyDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionPropertyPageProxyDef);
  ~IKWUserActionPropertyPageProxyDef() override;
};

using TPropertyDefPtr = std::shared_ptr<IKWUserActionPropertyDef>;

// The property list that options and property-set types share.
struct IKWUserPropertyListDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserPropertyListDef);
  ~IKWUserPropertyListDef() override;
  virtual int GetPropertyCount() const = 0;
  // Removes by object; DeleteProperty removes by position. When several are deleted by position,
  // going from the last to the first keeps the remaining positions valid.
  virtual void RemoveProperty(const TPropertyDefPtr& property) = 0;
  virtual void DeleteProperty(int index) = 0;
  // Nothing outside the range.
  virtual TPropertyDefPtr GetProperty(int index) const = 0;
  virtual TPropertyDefPtr FindProperty(const std::string& name) const = 0;
  // A free name: the base name, else the base name followed by 1, 2, ...
  virtual void AddProperty(const std::string& baseName, TKWUserActionPropertyType type, bool required,
                           TPropertyDefPtr& property) = 0;
  // AddProperty above makes the object and may alter the name: with "Field" and "Field1" taken,
  // the base name "Field" gives "Field2", so its caller must read the name back. This method takes
  // a finished definition that already has its name.
  virtual void AddPropertyDef(const TPropertyDefPtr& property) = 0;
  // The place is given by an existing property, not by an index, and the new one is returned
  // through the last argument.
  virtual void InsertProperty(const TPropertyDefPtr& before, const std::string& name, TKWUserActionPropertyType type,
                              bool required, TPropertyDefPtr& property) = 0;
  virtual int IndexOfProperty(const TPropertyDefPtr& property) const = 0;
};

// A set of options: the inherited property list plus pages to edit it. Pages follow the same
// pattern as properties, with one method that creates from a base name and one that takes a
// finished object.
struct IKWUserOptionsDef : virtual IKWUserPropertyListDef {
  ORVEL_INTERFACE(IKWUserOptionsDef);
  ~IKWUserOptionsDef() override;
  virtual std::string GetSearchKeyWords() const = 0;
  virtual void SetSearchKeyWords(const std::string& value) = 0;
  virtual int GetOptionPageCount() const = 0;
  virtual void RemoveOptionPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  virtual void DeleteOptionPage(int index) = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> GetOptionPage(int index) const = 0;
  virtual std::shared_ptr<IKWUserPropPageWithScriptDef> FindOptionPage(const std::string& name) const = 0;
  virtual void AddOptionPage(const std::string& baseName, std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  virtual void AddOptionPageDef(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) = 0;
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  // None changes nothing.
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual void Validate(TStringList& errors) = 0;
  // Names the two entries by object, so the caller does not need their indexes.
  // ExchangeOptionPages does the same for pages.
  virtual void ExchangeProperties(const TPropertyDefPtr& a, const TPropertyDefPtr& b) = 0;
  virtual void ExchangeOptionPages(const std::shared_ptr<IKWUserPropPageWithScriptDef>& a,
                                   const std::shared_ptr<IKWUserPropPageWithScriptDef>& b) = 0;
  virtual std::string GetOptionGUID() const = 0;
  virtual std::string GetOptionTitle() const = 0;
  virtual void SetOptionGUID(const std::string& value) = 0;
  virtual void SetOptionTitle(const std::string& value) = 0;
  virtual std::string GetCategory() const = 0;
  virtual void SetCategory(const std::string& value) = 0;
  virtual std::string GetOptionsKeyName() const = 0;
  virtual void SetOptionsKeyName(const std::string& value) = 0;
  virtual TKWOptionsSaveLocation GetOptionsLocation() const = 0;
  virtual void SetOptionsLocation(TKWOptionsSaveLocation value) = 0;
  virtual std::string GetIconString() const = 0;
  virtual void SetIconString(const std::string& value) = 0;
  // Unsigned, whereas the help topic of an action is an int; copying between the two converts the
  // sign.
  virtual unsigned GetOptionsFrameHelpTopic() const = 0;
  virtual void SetOptionsFrameHelpTopic(unsigned value) = 0;
  // Gives nothing back; a caller that needs the new value reads GetOptionGUID afterwards. Whatever
  // refers to the old value no longer matches.
  virtual void NewOptionGUID() = 0;
};

// A property-set type: the inherited property list with an identity of its own. It has both a GUID
// and a type name, and the stored name follows from the type name, not from the GUID.
struct IKWUserPropertySetDef : virtual IKWUserPropertyListDef {
  ORVEL_INTERFACE(IKWUserPropertySetDef);
  ~IKWUserPropertySetDef() override;
  virtual std::string GetGUID() const = 0;
  virtual void SetGUID(const std::string& value) = 0;
  virtual void NewGUID() = 0;
  virtual std::string GetTypeName() const = 0;
  // Changes the stored name too. Case, blanks and dots do not count there: "My Set" and "my.set"
  // both give "propertyset.myset", so two types must differ in more than these.
  virtual void SetTypeName(const std::string& value) = 0;
  // There is no setter, so the file name cannot be changed through this interface.
  virtual std::string GetFileName() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual void SetDescription(const std::string& value) = 0;
  // "propertyset." + the type name in lower case without blanks and dots.
  virtual std::string GetStoredTypeName() const = 0;
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  virtual std::string GetXML() = 0;
  virtual void Validate(TStringList& errors) = 0;
  // Offered for property sets only; the shared list and the options have no call that empties them
  // at once.
  virtual void ClearProperties() = 0;
};

// "propertyset." + the type name in lower case with every blank and "." removed.
std::string CustomPropertySetStoredName(const std::string& typeName);

} // namespace Orvel
