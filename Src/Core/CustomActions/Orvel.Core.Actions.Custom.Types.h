#pragma once
// The definition classes of action-definition packages: the members (properties, events, script
// parameters and scripts), property pages and control events, options, property-set types,
// action types and the package with its file forms. RegisterTypes makes the service container
// create each class for its interface.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// An ordered list of named definitions, looked up without regard to case (first match wins).
template <class T>
class TNamedDefList {
public:
  using TPtr = std::shared_ptr<T>;
  int Count() const { return static_cast<int>(FItems.size()); }
  TPtr Get(int index) const { return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)] : nullptr; }
  TPtr Find(const std::string& name) const {
    for (const auto& item : FItems)
      if (SameText(item->GetName(), name)) return item;
    return nullptr;
  }
  int IndexOf(const TPtr& item) const {
    for (int i = 0; i < Count(); ++i)
      if (FItems[static_cast<size_t>(i)] == item) return i;
    return -1;
  }
  void Add(const TPtr& item) { FItems.push_back(item); }
  // At the anchor's position, or at the end when the anchor is not in the list.
  void InsertAt(const TPtr& anchor, const TPtr& item) {
    int i = IndexOf(anchor);
    FItems.insert(i < 0 ? FItems.end() : FItems.begin() + i, item);
  }
  void Insert(int index, const TPtr& item) {
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, item);
  }
  void Delete(int index) {
    if (index >= 0 && index < Count()) FItems.erase(FItems.begin() + index);
  }
  void Remove(const TPtr& item) { Delete(IndexOf(item)); }
  void Exchange(const TPtr& a, const TPtr& b) {
    int i = IndexOf(a), j = IndexOf(b);
    if (i >= 0 && j >= 0) std::swap(FItems[static_cast<size_t>(i)], FItems[static_cast<size_t>(j)]);
  }
  void Clear() { FItems.clear(); }
  // The name, or the name followed by 1, 2, ... : the first that no member has.
  std::string UniqueName(const std::string& name) const {
    if (!Find(name)) return name;
    for (int n = 1;; ++n)
      if (!Find(name + std::to_string(n))) return name + std::to_string(n);
  }
  // For each member, a line per later member of exactly the same name.
  void AddDuplicateLines(TStringList& errors, const std::string& prefix, int index) const {
    for (int j = index + 1; j < Count(); ++j)
      if (FItems[static_cast<size_t>(j)]->GetName() == FItems[static_cast<size_t>(index)]->GetName())
        errors.Add(prefix + FItems[static_cast<size_t>(index)]->GetName());
  }
  const std::vector<TPtr>& Items() const { return FItems; }
  std::vector<TPtr>& Items() { return FItems; }

private:
  std::vector<TPtr> FItems;
};

class TKWUserActionPropertyDef : public virtual IKWUserActionPropertyDef {
public:
  std::string GetPropertyDescription() const override { return FPropertyDescription; }
  void SetPropertyDescription(const std::string& value) override { FPropertyDescription = value; }
  std::string GetDefaultValue() const override { return FDefaultValue; }
  void SetDefaultValue(const std::string& value) override { FDefaultValue = value; }
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  TKWUserActionPropertyType GetPropertyType() const override { return FPropertyType; }
  void SetPropertyType(TKWUserActionPropertyType value) override { FPropertyType = value; }
  TKWUserActionPropertySubType GetSubType() const override { return FSubType; }
  void SetSubType(TKWUserActionPropertySubType value) override { FSubType = value; }
  TKWStringPropertySubtype GetStringPropertySubtype() const override { return FStringPropertySubtype; }
  void SetStringPropertySubtype(TKWStringPropertySubtype value) override { FStringPropertySubtype = value; }
  bool GetIsHidden() const override { return FIsHidden; }
  void SetIsHidden(bool value) override { FIsHidden = value; }
  bool GetIsReadOnly() const override { return FIsReadOnly; }
  void SetIsReadOnly(bool value) override { FIsReadOnly = value; }
  std::string GetAlias() const override { return FAlias; }
  void SetAlias(const std::string& value) override { FAlias = value; }
  std::string GetCategory() const override { return FCategory; }
  void SetCategory(const std::string& value) override { FCategory = value; }
  bool GetRequired() const override { return FRequired; }
  void SetRequired(bool value) override { FRequired = value; }
  bool GetEncrypted() const override { return FEncrypted; }
  void SetEncrypted(bool value) override { FEncrypted = value; }
  std::string GetFileFilter() const override { return FFileFilter; }
  void SetFileFilter(const std::string& value) override { FFileFilter = value; }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  std::string GetXML() override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  void Validate(TStringList& errors) override;

private:
  std::string FDefaultValue;
  std::string FName;
  TKWUserActionPropertyType FPropertyType = TKWUserActionPropertyType::ptString;
  TKWUserActionPropertySubType FSubType = TKWUserActionPropertySubType::stNormal;
  TKWStringPropertySubtype FStringPropertySubtype = TKWStringPropertySubtype::stDefault;
  bool FRequired = false;
  bool FEncrypted = false;
  std::string FPropertyDescription;
  std::string FCategory;
  std::string FAlias;
  bool FIsHidden = false;
  bool FIsReadOnly = false;
  std::string FFileFilter;
};

class TKWUserActionScriptParamDef : public virtual IKWUserActionScriptParamDef {
public:
  TKWUserActionScriptParamDef() = default;
  TKWUserActionScriptParamDef(std::string name, TKWEventParamType type) : FName(std::move(name)), FParamType(type) {}
  std::shared_ptr<IKWUserActionScriptParamDef> Clone() const override;
  std::string GetName() const override { return FName; }
  void SetName(const std::string& name) override { FName = name; }
  Variant GetValue() const override { return FValue; }
  void SetValue(const Variant& value) override { FValue = value; }
  TKWEventParamType GetParamType() const override { return FParamType; }
  void SetParamType(TKWEventParamType type) override { FParamType = type; }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;

private:
  std::string FName;
  TKWEventParamType FParamType = ptIn;
  Variant FValue;
};

class TKWUserActionScriptParamsDef : public virtual IKWUserActionScriptParamsDef {
public:
  std::shared_ptr<IKWUserActionScriptParamsDef> Clone() const override;
  int GetCount() const override { return FParams.Count(); }
  std::shared_ptr<IKWUserActionScriptParamDef> GetParam(int index) const override { return FParams.Get(index); }
  std::shared_ptr<IKWUserActionScriptParamDef> FindParam(const std::string& name) const override { return FParams.Find(name); }
  std::shared_ptr<IKWUserActionScriptParamDef> AddParam(const std::string& name, TKWEventParamType type) override;
  void RemoveParam(const std::shared_ptr<IKWUserActionScriptParamDef>& param) override { FParams.Remove(param); }
  void RemoveParamByName(const std::string& name) override { FParams.Remove(FParams.Find(name)); }

private:
  TNamedDefList<IKWUserActionScriptParamDef> FParams;
};

class TKWUserActionEventDef : public virtual IKWUserActionEventDef {
public:
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  std::string GetDescription() const override { return FEventDescription; }
  void SetDescription(const std::string& value) override { FEventDescription = value; }
  int GetParameterCount() const override { return FParameters.Count(); }
  std::shared_ptr<IKWUserActionScriptParamDef> GetParameter(int index) const override { return FParameters.Get(index); }
  std::shared_ptr<IKWUserActionScriptParamDef> FindParameter(const std::string& name) const override {
    return FParameters.Find(name);
  }
  std::shared_ptr<IKWUserActionScriptParamDef> AddParameter(const std::string& name, TKWEventParamType type) override;
  void InsertParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& anchor, const std::string& name,
                       TKWEventParamType type, std::shared_ptr<IKWUserActionScriptParamDef>& param) override;
  void MoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param, int newIndex) override;
  void DeleteParameter(int index) override { FParameters.Delete(index); }
  void RemoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param) override { FParameters.Remove(param); }
  int IndexOfParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param) const override {
    return FParameters.IndexOf(param);
  }
  void ClearParameters() override { FParameters.Clear(); }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  std::string GetXML() override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  void Validate(TStringList& errors) override;

private:
  void CheckFree(const std::string& name) const;
  TNamedDefList<IKWUserActionScriptParamDef> FParameters;
  std::string FName;
  std::string FEventDescription;
};

class TKWUserScriptDef : public virtual IKWUserScriptDef {
public:
  TKWUserScriptDef();
  explicit TKWUserScriptDef(const std::string& name);
  explicit TKWUserScriptDef(const IKWUserScriptDef& other);
  std::shared_ptr<IKWUserScriptDef> Clone() const override;
  std::string GetName() const override { return FName; }
  void SetName(const std::string& name) override { FName = name; }
  std::string GetScript() const override { return FScript; }
  void SetScript(const std::string& script) override;
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  void Validate(TStringList& errors, const std::string& language) override;
  std::shared_ptr<IKWUserActionScriptParamsDef> GetParams() const override { return FParams; }
  TKWScriptType GetScriptType() const override { return FScriptType; }
  void SetScriptType(TKWScriptType type) override { FScriptType = type; }
  std::string BuildScriptHeader(const std::string& language, const std::string& namePrefix) const override;
  std::string BuildScriptFooter(const std::string& language) const override;
  bool GetScriptIsValid() const { return FScriptIsValid; }

private:
  std::string FScript;
  std::string FName;
  std::shared_ptr<IKWUserActionScriptParamsDef> FParams;
  TKWScriptType FScriptType = TKWScriptType::stFunction;
  bool FScriptIsValid = false;
};

class TKWUserActionControlEventDef : public virtual IKWUserActionControlEventDef {
public:
  std::string GetControlName() const override { return FControlName; }
  std::string GetName() const override { return FName; }
  void SetControlName(const std::string& value) override { FControlName = value; }
  void SetName(const std::string& value) override { FName = value; }
  TStringList& GetParameters() override { return FParameters; }
  std::string GetScript() const override { return FScript; }
  void SetScript(const std::string& value) override;
  std::string GetEventScriptHeader(const std::string& language, const std::string& controlName) const override;
  std::string GetEventScriptFooter(const std::string& language) const override;
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  void Validate(TStringList& errors, const std::string& language) override;

private:
  std::string FName;
  std::string FControlName;
  TStringList FParameters;
  std::string FScript;
  bool FScriptIsValid = false;
};

// A property page of an action: controls as XML text, control events and three page scripts.
class TKWUserActionPropertyPageDef : public virtual IKWUserActionPropertyPageDef {
public:
  TKWUserActionPropertyPageDef();
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  std::string GetXML() override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  std::shared_ptr<IXMLDOMDocument> GetXMLDocument() override;
  void Validate(TStringList& errors, const std::string& language) override;
  void AddControlEvent(const std::string& controlName, const std::string& eventName, const std::string& parameters,
                       std::shared_ptr<IKWUserActionControlEventDef>& event) override;
  std::shared_ptr<IKWUserScriptDef> GetReadDataScript() const override { return FReadDataScript; }
  std::shared_ptr<IKWUserScriptDef> GetWriteDataScript() const override { return FWriteDataScript; }
  std::shared_ptr<IKWUserScriptDef> GetValidateScript() const override { return FValidateScript; }
  int GetControlEventCount() const override { return FControlEvents.Count(); }
  void RemoveControlEvent(const std::shared_ptr<IKWUserActionControlEventDef>& event) override { FControlEvents.Remove(event); }
  void DeleteControlEvent(int index) override { FControlEvents.Delete(index); }
  std::shared_ptr<IKWUserActionControlEventDef> GetControlEvent(int index) const override { return FControlEvents.Get(index); }
  std::shared_ptr<IKWUserActionControlEventDef> FindControlEvent(const std::string& name) const override {
    return FControlEvents.Find(name);
  }
  void RenameControls(const TStringList& renames) override;
  bool IsSharedPageProxy() const override { return false; }
  std::shared_ptr<IXMLDOMElement> GetControlsElement(const std::shared_ptr<IXMLDOMDocument>& doc) const override;
  void SetControlsXMLSource(const std::string& value) override { FControlsXMLSource = value; }

protected:
  // The page scripts with the parameters of the class.
  void MakeScripts(const std::vector<std::string>& params);
  virtual void WriteExtraAttributes(const std::shared_ptr<IXMLDOMElement>&) {}
  virtual void ReadExtraAttributes(const std::shared_ptr<IXMLDOMElement>&) {}

private:
  std::string FName;
  TNamedDefList<IKWUserActionControlEventDef> FControlEvents;
  std::shared_ptr<IKWUserScriptDef> FReadDataScript;
  std::shared_ptr<IKWUserScriptDef> FWriteDataScript;
  std::shared_ptr<IKWUserScriptDef> FValidateScript;
  std::string FControlsXMLSource = "<controls/>";
};

class TKWUserActionPropertyPageWithScriptDef : public TKWUserActionPropertyPageDef,
                                               public virtual IKWUserPropPageWithScriptDef {
public:
  TKWUserActionPropertyPageWithScriptDef();
  std::string GetScriptLanguage() const override { return FScriptLanguage; }
  void SetScriptLanguage(const std::string& value) override { FScriptLanguage = value; }
  // Always with the page's own language.
  void Validate(TStringList& errors, const std::string& language) override;
  void Validate(TStringList& errors) override;

protected:
  void WriteExtraAttributes(const std::shared_ptr<IXMLDOMElement>& element) override;
  void ReadExtraAttributes(const std::shared_ptr<IXMLDOMElement>& element) override;

private:
  std::string FScriptLanguage = "JavaScript";
};

class TKWUserSharedPropertyPage : public TKWUserActionPropertyPageWithScriptDef, public virtual IKWUserSharedPropertyPage {
public:
  TKWUserSharedPropertyPage();
};

// An action's stand-in for the package's shared page of its name.
class TKWUserActionPropertyPageProxyDef : public virtual IKWUserPropPageWithScriptDef,
                                          public virtual IKWUserActionPropertyPageProxyDef {
public:
  std::string GetName() const override { return FName; }
  void SetName(const std::string& value) override { FName = value; }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  std::string GetXML() override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  std::shared_ptr<IXMLDOMDocument> GetXMLDocument() override { return nullptr; }
  void Validate(TStringList&, const std::string&) override {}
  void Validate(TStringList&) override {}
  void AddControlEvent(const std::string&, const std::string&, const std::string&,
                       std::shared_ptr<IKWUserActionControlEventDef>& event) override {
    event = nullptr;
  }
  std::shared_ptr<IKWUserScriptDef> GetReadDataScript() const override { return nullptr; }
  std::shared_ptr<IKWUserScriptDef> GetWriteDataScript() const override { return nullptr; }
  std::shared_ptr<IKWUserScriptDef> GetValidateScript() const override { return nullptr; }
  int GetControlEventCount() const override { return 0; }
  void RemoveControlEvent(const std::shared_ptr<IKWUserActionControlEventDef>&) override {}
  void DeleteControlEvent(int) override {}
  std::shared_ptr<IKWUserActionControlEventDef> GetControlEvent(int) const override { return nullptr; }
  std::shared_ptr<IKWUserActionControlEventDef> FindControlEvent(const std::string&) const override { return nullptr; }
  void RenameControls(const TStringList&) override {}
  bool IsSharedPageProxy() const override { return true; }
  std::shared_ptr<IXMLDOMElement> GetControlsElement(const std::shared_ptr<IXMLDOMDocument>&) const override { return nullptr; }
  void SetControlsXMLSource(const std::string&) override {}
  std::string GetScriptLanguage() const override { return "VBScript"; }
  void SetScriptLanguage(const std::string&) override {}

private:
  std::string FName;
};

// The property operations options and property-set types share.
class TKWPropertyListDef : public virtual IKWUserPropertyListDef {
public:
  int GetPropertyCount() const override { return FProperties.Count(); }
  void RemoveProperty(const TPropertyDefPtr& property) override { FProperties.Remove(property); }
  void DeleteProperty(int index) override { FProperties.Delete(index); }
  TPropertyDefPtr GetProperty(int index) const override { return FProperties.Get(index); }
  TPropertyDefPtr FindProperty(const std::string& name) const override { return FProperties.Find(name); }
  void AddProperty(const std::string& baseName, TKWUserActionPropertyType type, bool required,
                   TPropertyDefPtr& property) override;
  void AddPropertyDef(const TPropertyDefPtr& property) override { FProperties.Add(property); }
  void InsertProperty(const TPropertyDefPtr& before, const std::string& name, TKWUserActionPropertyType type,
                      bool required, TPropertyDefPtr& property) override;
  int IndexOfProperty(const TPropertyDefPtr& property) const override { return FProperties.IndexOf(property); }

protected:
  // Duplicate lines (exact names), then each property's own lines.
  void ValidateProperties(TStringList& errors, const std::string& duplicatePrefix) const;
  void WriteProperties(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) const;
  void ReadProperties(const std::shared_ptr<IXMLDOMElement>& element);
  TNamedDefList<IKWUserActionPropertyDef> FProperties;
};

class TKWUserOptionsDef : public TKWPropertyListDef, public virtual IKWUserOptionsDef {
public:
  TKWUserOptionsDef();
  std::string GetSearchKeyWords() const override { return FSearchKeyWords; }
  void SetSearchKeyWords(const std::string& value) override { FSearchKeyWords = value; }
  int GetOptionPageCount() const override { return FOptionPages.Count(); }
  void RemoveOptionPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) override { FOptionPages.Remove(page); }
  void DeleteOptionPage(int index) override { FOptionPages.Delete(index); }
  std::shared_ptr<IKWUserPropPageWithScriptDef> GetOptionPage(int index) const override { return FOptionPages.Get(index); }
  std::shared_ptr<IKWUserPropPageWithScriptDef> FindOptionPage(const std::string& name) const override {
    return FOptionPages.Find(name);
  }
  void AddOptionPage(const std::string& baseName, std::shared_ptr<IKWUserPropPageWithScriptDef>& page) override;
  void AddOptionPageDef(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) override { FOptionPages.Add(page); }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  void Validate(TStringList& errors) override;
  void ExchangeProperties(const TPropertyDefPtr& a, const TPropertyDefPtr& b) override { FProperties.Exchange(a, b); }
  void ExchangeOptionPages(const std::shared_ptr<IKWUserPropPageWithScriptDef>& a,
                           const std::shared_ptr<IKWUserPropPageWithScriptDef>& b) override {
    FOptionPages.Exchange(a, b);
  }
  std::string GetOptionGUID() const override { return FOptionGUID; }
  std::string GetOptionTitle() const override { return FOptionTitle; }
  void SetOptionGUID(const std::string& value) override { FOptionGUID = value; }
  void SetOptionTitle(const std::string& value) override { FOptionTitle = value; }
  std::string GetCategory() const override { return FCategory; }
  void SetCategory(const std::string& value) override { FCategory = value; }
  std::string GetOptionsKeyName() const override { return FOptionsKeyName; }
  void SetOptionsKeyName(const std::string& value) override { FOptionsKeyName = value; }
  TKWOptionsSaveLocation GetOptionsLocation() const override { return FOptionsLocation; }
  void SetOptionsLocation(TKWOptionsSaveLocation value) override { FOptionsLocation = value; }
  std::string GetIconString() const override { return FIconString; }
  void SetIconString(const std::string& value) override { FIconString = value; }
  unsigned GetOptionsFrameHelpTopic() const override { return FOptionsFrameHelpTopic; }
  void SetOptionsFrameHelpTopic(unsigned value) override { FOptionsFrameHelpTopic = value; }
  void NewOptionGUID() override;

private:
  TNamedDefList<IKWUserPropPageWithScriptDef> FOptionPages;
  std::string FOptionGUID;
  std::string FOptionTitle = "Options Title";
  std::string FCategory;
  std::string FIconString;
  std::string FOptionsKeyName;
  TKWOptionsSaveLocation FOptionsLocation = olMachine;
  unsigned FOptionsFrameHelpTopic = 0;
  std::string FSearchKeyWords;
};

class TKWUserPropertySetDef : public TKWPropertyListDef, public virtual IKWUserPropertySetDef {
public:
  TKWUserPropertySetDef();
  explicit TKWUserPropertySetDef(const std::string& fileName);
  std::string GetGUID() const override { return FGUID; }
  void SetGUID(const std::string& value) override { FGUID = value; }
  void NewGUID() override;
  std::string GetTypeName() const override { return FTypeName; }
  void SetTypeName(const std::string& value) override { FTypeName = value; }
  std::string GetFileName() const override { return FFileName; }
  std::string GetDescription() const override { return FDescription; }
  void SetDescription(const std::string& value) override { FDescription = value; }
  std::string GetStoredTypeName() const override { return CustomPropertySetStoredName(FTypeName); }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  std::string GetXML() override;
  void Validate(TStringList& errors) override;
  void ClearProperties() override { FProperties.Clear(); }

private:
  std::string FGUID;
  std::string FTypeName = "New Property Set - Rename Me!";
  std::string FDescription;
  std::string FFileName;
};

class TKWUserActionDef : public virtual IKWUserActionDef {
public:
  TKWUserActionDef();
  explicit TKWUserActionDef(const std::string& fileName);
  std::string GetFileName() const override { return FFileName; }
  std::string GetActionName() const override { return FActionName; }
  void SetActionName(const std::string& value) override { FActionName = value; }
  std::string GetProgID() const override { return FProgID; }
  void SetProgID(const std::string& value) override { FProgID = value; }
  std::string GetAssembly() const override { return FAssembly; }
  void SetAssembly(const std::string& value) override { FAssembly = value; }
  std::string GetCategory() const override { return FCategory; }
  void SetCategory(const std::string& value) override { FCategory = value; }
  std::string GetSerializeAs() const override { return FSerializeAs; }
  void SetSerializeAs(const std::string& value) override { FSerializeAs = value; }
  unsigned GetCodePage() const override { return FCodePage; }
  void SetCodePage(unsigned value) override { FCodePage = value; }
  std::string GetIconString() const override { return FIconString; }
  void SetIconString(const std::string& value) override { FIconString = value; }
  std::string GetQuickHelpFilename() const override { return FQuickHelpFilename; }
  void SetQuickHelpFilename(const std::string& value) override { FQuickHelpFilename = value; }
  int GetHelpTopicID() const override { return FHelpTopicID; }
  void SetHelpTopicID(int value) override { FHelpTopicID = value; }
  std::string GetSearchKeyWords() const override { return FSearchKeyWords; }
  void SetSearchKeyWords(const std::string& value) override { FSearchKeyWords = value; }
  std::string GetActionDescription() const override { return FActionDescription; }
  void SetActionDescription(const std::string& value) override { FActionDescription = value; }
  std::string GetActionID() const override { return FActionID; }
  void SetActionID(const std::string& value) override;
  TKWUserActionImplType GetActionImplType() const override { return FActionImplType; }
  void SetActionImplType(TKWUserActionImplType value) override;
  TKWUserActionBaseType GetBaseType() const override { return FBaseType; }
  void SetBaseType(TKWUserActionBaseType value) override;
  int GetActionVersion() const override { return FActionVersion; }
  void SetActionVersion(int value) override { FActionVersion = value; }
  int GetPropertyCount() const override { return FProperties.Count(); }
  void RemoveProperty(const TPropertyDefPtr& property) override { FProperties.Remove(property); }
  void DeleteProperty(int index) override { FProperties.Delete(index); }
  TPropertyDefPtr GetProperty(int index) const override { return FProperties.Get(index); }
  TPropertyDefPtr FindProperty(const std::string& name) const override { return FProperties.Find(name); }
  TPropertyDefPtr NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) override;
  void AddProperty(const TPropertyDefPtr& property) override { FProperties.Add(property); }
  void InsertProperty(const TPropertyDefPtr& anchor, const std::string& name, TKWUserActionPropertyType type,
                      bool required, TPropertyDefPtr& property) override;
  int IndexOfProperty(const TPropertyDefPtr& property) const override { return FProperties.IndexOf(property); }
  std::string GetDescriptionFormat() const override { return FDescriptionFormat; }
  void SetDescriptionFormat(const std::string& value) override { FDescriptionFormat = value; }
  std::string GetFormattedDescription() const override;
  int GetEventCount() const override { return FEvents.Count(); }
  void RemoveEvent(const std::shared_ptr<IKWUserActionEventDef>& event) override { FEvents.Remove(event); }
  void DeleteEvent(int index) override { FEvents.Delete(index); }
  std::shared_ptr<IKWUserActionEventDef> GetEvent(int index) const override { return FEvents.Get(index); }
  std::shared_ptr<IKWUserActionEventDef> FindEvent(const std::string& name) const override { return FEvents.Find(name); }
  std::shared_ptr<IKWUserActionEventDef> NewEvent(const std::string& name) override;
  void AddEvent(const std::shared_ptr<IKWUserActionEventDef>& event) override { FEvents.Add(event); }
  void InsertEvent(const std::shared_ptr<IKWUserActionEventDef>& anchor, const std::string& name,
                   std::shared_ptr<IKWUserActionEventDef>& event) override;
  int IndexOfEvent(const std::shared_ptr<IKWUserActionEventDef>& event) const override { return FEvents.IndexOf(event); }
  int GetPropertyPageCount() const override { return FPropertyPages.Count(); }
  void RemovePropertyPage(const std::shared_ptr<IKWUserActionPropertyPageDef>& page) override { FPropertyPages.Remove(page); }
  void DeletePropertyPage(int index) override { FPropertyPages.Delete(index); }
  std::shared_ptr<IKWUserActionPropertyPageDef> GetPropertyPage(int index) const override { return FPropertyPages.Get(index); }
  std::shared_ptr<IKWUserActionPropertyPageDef> FindPropertyPage(const std::string& name) const override {
    return FPropertyPages.Find(name);
  }
  std::string GetPropertyPageFactory() const override { return FPropertyPageFactory; }
  void SetPropertyPageFactory(const std::string& value) override { FPropertyPageFactory = value; }
  std::shared_ptr<IKWUserActionPropertyPageDef> NewPropertyPage(const std::string& name) override;
  std::shared_ptr<IKWUserPropPageWithScriptDef> NewSharedPageProxy(const std::string& name) override;
  void ResolveSharedPages(const std::shared_ptr<IKWUserActionPackageDef>& package) override;
  void AddPropertyPage(const std::shared_ptr<IKWUserActionPropertyPageDef>& page) override { FPropertyPages.Add(page); }
  void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) override;
  void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) override;
  std::string GetXML() override;
  void Validate(TStringList& errors) override;
  std::shared_ptr<IKWUserScriptDef> GetScript(int index) const override { return FScripts.Get(index); }
  void FindScript(const std::string& name, bool clone, std::shared_ptr<IKWUserScriptDef>& script) const override;
  int GetScriptCount() const override { return FScripts.Count(); }
  std::string GetCommonScript() const override;
  void RecreateScriptEvents() override;
  std::string GetAuthor() const override { return FAuthor; }
  std::string GetCopyright() const override { return FCopyright; }
  void SetAuthor(const std::string& value) override { FAuthor = value; }
  void SetCopyright(const std::string& value) override { FCopyright = value; }
  std::string GetScriptLanguage() const override { return FScriptLanguage; }
  void SetScriptLanguage(const std::string& value) override { FScriptLanguage = value; }
  std::string GetUIScriptLanguage() const override;
  void SetUIScriptLanguage(const std::string& value) override;
  void SetAutoIncVer(bool value) override { FAutoIncVer = value; }
  bool GetAutoIncVer() const override { return FAutoIncVer; }
  void NewActionID() override;
  void ExchangeProperties(const TPropertyDefPtr& a, const TPropertyDefPtr& b) override { FProperties.Exchange(a, b); }
  void ExchangeEvents(const std::shared_ptr<IKWUserActionEventDef>& a,
                      const std::shared_ptr<IKWUserActionEventDef>& b) override {
    FEvents.Exchange(a, b);
  }
  void ExchangePropertyPages(const std::shared_ptr<IKWUserActionPropertyPageDef>& a,
                             const std::shared_ptr<IKWUserActionPropertyPageDef>& b) override {
    FPropertyPages.Exchange(a, b);
  }
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }

private:
  void AssignScriptParams(const std::shared_ptr<IKWUserScriptDef>& script) const;

  std::string FSerializeAs;
  unsigned FCodePage = 1;
  TNamedDefList<IKWUserActionPropertyDef> FProperties;
  TNamedDefList<IKWUserActionEventDef> FEvents;
  TNamedDefList<IKWUserActionPropertyPageDef> FPropertyPages;
  TNamedDefList<IKWUserScriptDef> FScripts;
  TKWUserActionImplType FActionImplType = atDotNet;
  TKWUserActionBaseType FBaseType = StandardAction;
  std::string FActionName;
  std::string FActionID;
  int FActionVersion = 0;
  std::string FActionDescription;
  std::string FFileName;
  std::string FProgID;
  std::string FIconString;
  std::string FAuthor;
  std::string FCopyright;
  std::string FAssembly;
  std::string FCategory;
  bool FAutoIncVer = false;
  std::string FQuickHelpFilename;
  int FHelpTopicID = 0;
  std::string FPropertyPageFactory;
  std::string FDescriptionFormat = "{Action Name}";
  bool FEnabled = true;
  std::string FSearchKeyWords;
  std::string FScriptLanguage = "JavaScript";
  std::string FUIScriptLanguage;
};

class TKWUserActionPackageDef : public virtual IKWUserActionPackageDef {
public:
  TKWUserActionPackageDef();
  int GetActionCount() const override { return static_cast<int>(FActions.size()); }
  std::shared_ptr<IKWUserActionDef> GetAction(int index) const override;
  std::shared_ptr<IKWUserActionDef> FindAction(const std::string& name) const override;
  std::shared_ptr<IKWUserActionDef> FindActionByID(const std::string& id) const override;
  std::shared_ptr<IKWUserActionDef> NewAction(const std::string& name) override;
  void RemoveAction(const std::shared_ptr<IKWUserActionDef>& action) override;
  void DeleteAction(int index) override;
  int GetPropertySetCount() const override { return static_cast<int>(FPropertySets.size()); }
  std::shared_ptr<IKWUserPropertySetDef> GetPropertySet(int index) const override;
  std::shared_ptr<IKWUserPropertySetDef> FindPropertySetByTypeName(const std::string& typeName) const override;
  std::shared_ptr<IKWUserPropertySetDef> FindPropertySetByID(const std::string& id) const override;
  std::shared_ptr<IKWUserPropertySetDef> NewPropertySet(const std::string& typeName) override;
  void RemovePropertySet(const std::shared_ptr<IKWUserPropertySetDef>& set) override;
  void DeletePropertySet(int index) override;
  int GetSharedPageCount() const override { return FPropertyPages.Count(); }
  void RemoveSharedPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) override;
  void DeleteSharedPage(int index) override { FPropertyPages.Delete(index); }
  std::shared_ptr<IKWUserPropPageWithScriptDef> GetSharedPage(int index) const override { return FPropertyPages.Get(index); }
  std::shared_ptr<IKWUserPropPageWithScriptDef> FindSharedPage(const std::string& name) const override {
    return FPropertyPages.Find(name);
  }
  std::shared_ptr<IKWUserPropPageWithScriptDef> NewSharedPage(const std::string& name) override;
  void AddSharedPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) override { FPropertyPages.Add(page); }
  std::shared_ptr<IKWUserOptionsDef> GetOptions() const override { return FOptions; }
  int GetPackageVersion() const override { return FPackageVersion; }
  void SetPackageVersion(int value) override { FPackageVersion = value; }
  std::string GetDescription() const override { return FDescription; }
  std::string GetName() const override { return FName; }
  void SetDescription(const std::string& value) override { FDescription = value; }
  void SetName(const std::string& value) override { FName = value; }
  std::string GetFileName() const override { return FFileName; }
  void SetFileName(const std::string& value) override { FFileName = value; }
  bool GetModified() const override { return FModified; }
  void SetModified(bool value) override { FModified = value; }
  void Validate(TStringList& errors) override;
  bool IsValid() override;
  std::string GetAuthor() const override { return FAuthor; }
  std::string GetCopyright() const override { return FCopyright; }
  void SetAuthor(const std::string& value) override { FAuthor = value; }
  void SetCopyright(const std::string& value) override { FCopyright = value; }
  void ExchangeActions(const std::shared_ptr<IKWUserActionDef>& a, const std::shared_ptr<IKWUserActionDef>& b) override;
  std::string GetCommonScript(const std::string& language) const override;
  void SetCommonScript(const std::string& language, const std::string& script) override;
  TDateTime GetLastLoaded() const override { return FLastLoaded; }
  int64_t GetLoadedFileStamp() const override { return FLoadedFileStamp; }
  uint64_t GetLoadSerial() const override { return FLoadSerial; }
  bool SaveToFile(const std::string& fileName, bool newIDs) override;
  bool SaveToStream(std::ostream& stream, const std::string& password) override;
  bool LoadFromXMLFile(const std::string& fileName, std::string& errorText, bool checkVersion,
                       bool includeDisabled) override;
  bool LoadFromFile(const std::string& fileName, std::string& errorText) override;
  bool LoadFromStream(std::istream& stream, const std::string& password, std::string& errorText) override;
  bool LoadFromStreamWithPassword(const std::string& sourceName, std::istream* stream, std::string& errorText,
                                  const std::string& password) override;
  bool GetIsEncrypted() const override;
  int GetCommonScriptCount() const override { return static_cast<int>(FCommonScripts.size()); }
  std::string GetAssociatedBPL() const override { return FAssociatedBPL; }
  void SetAssociatedBPL(const std::string& value) override { FAssociatedBPL = value; }

  bool ReadFromDocument(const std::shared_ptr<IXMLDOMDocument>& doc, std::string& errorText, bool checkVersion,
                        bool includeDisabled);
  bool WriteToDocument(const std::shared_ptr<IXMLDOMDocument>& doc, bool newIDs);

private:
  std::map<std::string, std::string> FCommonScripts;
  std::vector<std::shared_ptr<IKWUserActionDef>> FActions;
  TNamedDefList<IKWUserPropPageWithScriptDef> FPropertyPages;
  std::vector<std::shared_ptr<IKWUserPropertySetDef>> FPropertySets;
  std::shared_ptr<IKWUserOptionsDef> FOptions;
  std::string FName;
  std::string FDescription;
  std::string FFileName;
  bool FModified = false;
  std::string FAuthor;
  std::string FCopyright;
  TDateTime FLastLoaded = 0;
  int64_t FLoadedFileStamp = 0;
  uint64_t FLoadSerial = 0;
  std::string FAssociatedBPL;
  int FPackageVersion = 80;
};

} // namespace Orvel

namespace Orvel::Actions::Custom::Types {

// Registers the fourteen definition classes with the service container (once).
void RegisterTypes();

} // namespace Orvel::Actions::Custom::Types
