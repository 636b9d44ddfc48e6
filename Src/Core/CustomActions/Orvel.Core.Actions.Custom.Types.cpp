/*
 * Models a custom-action package in memory and moves it between objects, XML elements and files or
 * streams. A package owns actions, property sets, shared pages, options and common scripts; an
 * action owns its properties, events, pages and scripts. Loading goes through ReadFromDocument,
 * which hands child elements down to the ReadXML methods, and saving goes through WriteToDocument
 * and the matching WriteXML methods, so the element and attribute names of each pair must stay in
 * step. Validation gathers messages in a string list instead of throwing. Script checks ask the
 * scripting provider for language-specific headers and footers, and scripts remember a passed
 * check until their text changes.
 */
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Actions/Orvel.Core.Actions.DefaultScripts.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

using namespace CustomXML;

namespace {

// Line break put between header, body and footer when a script is assembled for checking.
constexpr const char* kCRLF = "\r\n";

// The engine class of a language, or none (also when no provider is set up).
const TKWScriptEngineClass* EngineClassOf(const std::string& language) {
  // A missing scripting provider is treated like an unknown language. Callers test the result for
  // null and then build empty headers and footers, so definitions can be read, written and created
  // without a scripting engine being set up.
  try {
    return TCoreScripting::Provider()->GetScriptEngineClass(language);
  } catch (const EIoCException&) {
    return nullptr;
  }
}

std::string TrueOrNothing(bool value) { return value ? "true" : ""; }

// False is stored by leaving the attribute out. The flags written this way are read back with a
// default of false, so changing such a default in ReadXML would change the meaning of files
// already saved.
void SetIfTrue(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name, bool value) {
  if (value) SetAttr(element, name, TrueOrNothing(value));
}

// Empty text writes no child element at all, so a reader has to treat a missing tag and an empty
// value as the same thing.
void WriteCDataIfAny(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent,
                     const std::string& tag, const std::string& text) {
  if (!text.empty()) WriteCData(doc, parent, tag, text);
}

// A CDATA child that is always read: absent gives empty.
std::string CDataOrEmpty(const std::shared_ptr<IXMLDOMElement>& element, const std::string& tag) {
  // A fresh local is filled, not the caller's field, so a definition that is read again does not
  // keep the old text when the tag is absent.
  std::string value;
  ReadCData(element, tag, value);
  return value;
}

// The two checks exclude each other, so a blank name gives one message. Names end up as
// identifiers and as format tokens; a name such as "Source File" is reported because of its space,
// while other characters are not looked at here.
void ValidateName(const std::string& name, const std::string& kind, TStringList& errors) {
  if (name.empty())
    errors.Add(kind + " name is blank");
  else if (name.find(' ') != std::string::npos)
    errors.Add(kind + " names cannot contain spaces");
}

// Used by the insert methods, which take a name exactly as given. The methods that create an
// object from a base name use UniqueName and so do not come here.
[[noreturn]] void RaiseExists(const std::string& kind, const std::string& name) {
  throw Exception(kind + " : " + name + " - already exists!");
}

// Gives list access the same exception type and wording throughout the package. RemoveAction
// passes -1 when the object is not in the list, so that number in a message means "not found", not
// a bad index from the caller.
[[noreturn]] void RaiseListIndex(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The script element named `name` under the page's "scripts", found by walking: a name never
// becomes part of a query.
std::shared_ptr<IXMLDOMElement> PageScriptElement(const std::shared_ptr<IXMLDOMElement>& page, const std::string& name) {
  // The comparison is exact, including case, and the first match wins. The names looked for are
  // those given to the three scripts by MakeScripts, so renaming one there would stop the stored
  // text from being found.
  for (const auto& script : Children(FirstChild(page, "scripts"), "script"))
    if (HasAttr(script, "name") && Attr(script, "name") == name) return script;
  return nullptr;
}

// Case-insensitive replace: the search runs on upper-cased copies, while the output is cut from
// the original text, so untouched parts keep their case. This relies on UpperCase leaving byte
// positions unchanged, and the token must not be empty. With text "Copy {source}", token
// "{Source}" and value "a.txt", the hit is at 5, the next position is 5 + 8 = 13, and the result
// is "Copy a.txt".
std::string ReplaceAllText(const std::string& text, const std::string& token, const std::string& by) {
  std::string out;
  const std::string upperText = UpperCase(text), upperToken = UpperCase(token);
  size_t pos = 0;
  while (true) {
    size_t hit = upperText.find(upperToken, pos);
    if (hit == std::string::npos) break;
    out += text.substr(pos, hit - pos) + by;
    // Moving past the token in the source text means inserted text is not searched again, so a
    // value that contains its own token cannot loop.
    pos = hit + token.size();
  }
  return out + text.substr(pos);
}

// One script event of a base action type: its name, whether it is a function or a procedure, and
// its parameters in the order in which they go into the script header.
struct TEventRow {
  const char* Name;
  TKWScriptType Type;
  std::vector<std::pair<const char*, TKWEventParamType>> Params;
};

// Gives the event table of a base type. RecreateScriptEvents makes scripts from these rows in this
// order, and AssignScriptParams takes parameter lists from them, so a changed name or parameter
// order affects scripts already stored in packages. The tables are function-local statics, built
// once and shared, so returning a reference is valid for the life of the process.
const std::vector<TEventRow>& ScriptEventsOf(TKWUserActionBaseType base) {
  using enum TKWScriptType;
  static const std::vector<std::pair<const char*, TKWEventParamType>> ctx = {{"Context", ptIn}};
  static const std::vector<std::pair<const char*, TKWEventParamType>> rename = {{"Properties", ptIn}, {"List", ptIn}};
  static const std::vector<std::pair<const char*, TKWEventParamType>> res = {{"Context", ptIn}, {"iRes", ptIn}};
  static const std::vector<std::pair<const char*, TKWEventParamType>> data = {{"Context", ptIn}, {"Data", ptIn}};
  static const std::vector<TEventRow> standard = {{"OnExecute", stFunction, ctx},
                                                  {"OnValidate", stFunction, ctx},
                                                  {"OnLoaded", stProcedure, ctx},
                                                  {"OnPropertiesChanged", stProcedure, ctx},
                                                  {"OnRenameVariables", stProcedure, rename}};
  // BeforeExecute has five in-out parameters, from RedirectStdOut to WaitForCompletion. That
  // direction is held in the parameter definition; BuildScriptHeader passes on just the names.
  static const std::vector<TEventRow> execute = {
      {"OnValidate", stFunction, ctx},
      {"GetExecutablePath", stFunction, ctx},
      {"GetStartDir", stFunction, ctx},
      {"GetEnvironmentBlock", stFunction, {{"Context", ptIn}, {"EnvironmentBlock", ptIn}}},
      {"GetCommandLine", stFunction, {{"Context", ptIn}, {"CommandLine", ptIn}}},
      {"BeforeExecute",
       stFunction,
       {{"Context", ptIn},
        {"CommandLine", ptIn},
        {"RedirectStdOut", ptInOut},
        {"RedirectStdErr", ptInOut},
        {"LiveCapture", ptInOut},
        {"HideWindow", ptInOut},
        {"WaitForCompletion", ptInOut}}},
      {"OnInterpretResult", stFunction, res},
      {"OnSuccess", stFunction, res},
      {"OnFailure", stFunction, res},
      {"OnStdOut", stProcedure, data},
      {"OnStdErr", stProcedure, data},
      {"OnLoaded", stProcedure, ctx},
      {"OnPropertiesChanged", stProcedure, ctx},
      {"OnRenameVariables", stProcedure, rename}};
  static const std::vector<TEventRow> iterator = {
      {"OnValidate", stFunction, ctx},
      {"OnInitialiseIterator", stFunction, {{"Context", ptIn}, {"IteratorList", ptIn}}},
      {"OnGetCurrentValue", stFunction, {{"Context", ptIn}, {"IteratorList", ptIn}, {"CurrentIteration", ptIn}}},
      {"IsVariableCompulsory", stFunction, ctx},
      {"OnLoaded", stProcedure, ctx},
      {"OnPropertiesChanged", stProcedure, ctx},
      {"OnRenameVariables", stProcedure, rename}};
  // Decision actions have no table of their own and use the standard one through the default
  // branch. A new base type would do the same until it gets a case here.
  switch (base) {
  case ExecuteProgramAction: return execute;
  case IteratorAction: return iterator;
  default: return standard;
  }
}

// The enum value is the array index, so the names have to stand in the order of the enum values. A
// new base type needs an entry here as well, since the lookup has no range check. The name is the
// key under which the default-script provider is asked for a script.
const char* BaseTypeIdentifier(TKWUserActionBaseType base) {
  static const char* names[] = {"StandardAction", "ExecuteProgramAction", "IteratorAction", "DecisionAction"};
  return names[base];
}

// These are the two kinds that get event scripts from the table; for other kinds
// RecreateScriptEvents makes nothing but the common script.
bool IsScriptKind(TKWUserActionImplType kind) { return kind == atScript || kind == atRuntimeScript; }

} // namespace

// ---- Properties --------------------------------------------------------------------------------

void TKWUserActionPropertyDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                        const std::shared_ptr<IXMLDOMElement>& parent) {
  // A null parent is passed by GetXML, through ElementXML, to write the property as a document of
  // its own; the action and property-list writers pass their "properties" element.
  auto e = NewElement(doc, parent, "property");
  SetEscaped(e, "name", FName);
  SetAttr(e, "type", KWUserActionPropertyTypeToString(FPropertyType));
  SetIfTrue(e, "required", FRequired);
  SetIfTrue(e, "encrypted", FEncrypted);
  const bool text = FPropertyType == TKWUserActionPropertyType::ptString;
  // The subtype is stored as its enum number, and just for string properties with a subtype other
  // than the default. The numbers are therefore part of the file format and the enum must not be
  // reordered.
  if (text && FStringPropertySubtype != TKWStringPropertySubtype::stDefault)
    SetAttr(e, "stringsubtype", IntToStr(static_cast<int>(FStringPropertySubtype)));
  if (text && FStringPropertySubtype == TKWStringPropertySubtype::stFilePath) WriteCDataIfAny(doc, e, "filefilter", FFileFilter);
  SetIfTrue(e, "ishidden", FIsHidden);
  SetIfTrue(e, "isdesigntimereadonly", FIsReadOnly);
  WriteCDataIfAny(doc, e, "description", FPropertyDescription);
  WriteCDataIfAny(doc, e, "defaultvalue", FDefaultValue);
  WriteCDataIfAny(doc, e, "category", FCategory);
  WriteCDataIfAny(doc, e, "alias", FAlias);
}

std::string TKWUserActionPropertyDef::GetXML() {
  return ElementXML([&](const auto& doc) { WriteXML(doc, nullptr); });
}

// Reads fields in an order that matters: the type comes before the subtype, which is read for
// strings alone, and the subtype comes before the file filter, which depends on it. Description,
// default value, category and alias become empty when their tag is missing.
void TKWUserActionPropertyDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadEscaped(e, "name", FName);
  FPropertyDescription = CDataOrEmpty(e, "description");
  FDefaultValue = CDataOrEmpty(e, "defaultvalue");
  if (HasAttr(e, "type")) FPropertyType = KWUserPropertyStringToType(Attr(e, "type"));
  // Clamping keeps the cast inside the known enum values: a stored 7 becomes 3 and a stored -1
  // becomes 0. If a subtype is added, the upper bound 3 has to grow with it, or the new value
  // would be read back as the old last one.
  if (FPropertyType == TKWUserActionPropertyType::ptString)
    FStringPropertySubtype = static_cast<TKWStringPropertySubtype>(std::clamp(ReadInt(e, "stringsubtype", 0), 0, 3));
  FRequired = ReadBool(e, "required", false);
  FEncrypted = ReadBool(e, "encrypted", false);
  FIsHidden = ReadBool(e, "ishidden", false);
  FIsReadOnly = ReadBool(e, "isdesigntimereadonly", false);
  FCategory = CDataOrEmpty(e, "category");
  FAlias = CDataOrEmpty(e, "alias");
  if (FStringPropertySubtype == TKWStringPropertySubtype::stFilePath) ReadCData(e, "filefilter", FFileFilter);
}

void TKWUserActionPropertyDef::Validate(TStringList& errors) { ValidateName(FName, "Property", errors); }

// ---- Script parameters -------------------------------------------------------------------------

std::shared_ptr<IKWUserActionScriptParamDef> TKWUserActionScriptParamDef::Clone() const {
  auto copy = MakeObject<TKWUserActionScriptParamDef>(FName, FParamType);
  copy->SetValue(FValue);
  return copy;
}

void TKWUserActionScriptParamDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                           const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "parameter");
  SetEscaped(e, "name", FName);
  SetAttr(e, "type", KWEventParamTypeToString(FParamType));
}

// Clones the elements as well as the list. Adding the same pointers to the new list would let a
// type change through one list show up in the other.
std::shared_ptr<IKWUserActionScriptParamsDef> TKWUserActionScriptParamsDef::Clone() const {
  auto copy = MakeObject<TKWUserActionScriptParamsDef>();
  for (const auto& p : FParams.Items()) copy->FParams.Add(p->Clone());
  return copy;
}

// A known name gets the new type and keeps its place in the list, so calling this twice with the
// same name leaves one entry. AddParameter of an event differs on purpose of use: it raises for a
// name already taken.
std::shared_ptr<IKWUserActionScriptParamDef> TKWUserActionScriptParamsDef::AddParam(const std::string& name,
                                                                                    TKWEventParamType type) {
  if (auto found = FParams.Find(name)) {
    found->SetParamType(type);
    return found;
  }
  auto param = MakeObject<TKWUserActionScriptParamDef>(name, type);
  FParams.Add(param);
  return param;
}

// ---- Events ------------------------------------------------------------------------------------

void TKWUserActionEventDef::CheckFree(const std::string& name) const {
  // Runs before anything is created or changed, so when it raises, the list and the caller's
  // output pointer are as they were.
  if (FParameters.Find(name)) RaiseExists("Parameter", name);
}

std::shared_ptr<IKWUserActionScriptParamDef> TKWUserActionEventDef::AddParameter(const std::string& name,
                                                                                 TKWEventParamType type) {
  CheckFree(name);
  auto param = MakeObject<TKWUserActionScriptParamDef>(name, type);
  FParameters.Add(param);
  return param;
}

void TKWUserActionEventDef::InsertParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& anchor,
                                            const std::string& name, TKWEventParamType type,
                                            std::shared_ptr<IKWUserActionScriptParamDef>& param) {
  CheckFree(name);
  param = MakeObject<TKWUserActionScriptParamDef>(name, type);
  FParameters.InsertAt(anchor, param);
}

// The new index counts positions in the list after the parameter was taken out. Moving A in A, B,
// C to index 2 first leaves B, C and then inserts at 2, giving B, C, A. A parameter that belongs
// to another event is ignored, since inserting it would add it to this one.
void TKWUserActionEventDef::MoveParameter(const std::shared_ptr<IKWUserActionScriptParamDef>& param, int newIndex) {
  if (FParameters.IndexOf(param) < 0) return;
  FParameters.Remove(param);
  FParameters.Insert(newIndex, param);
}

void TKWUserActionEventDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                     const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "event");
  SetEscaped(e, "name", FName);
  WriteCDataIfAny(doc, e, "description", FEventDescription);
  for (const auto& p : FParameters.Items()) p->WriteXML(doc, e);
}

std::string TKWUserActionEventDef::GetXML() {
  return ElementXML([&](const auto& doc) { WriteXML(doc, nullptr); });
}

// Parameters are appended to those the event already has. AddParameter raises on a name that is
// taken, so this expects a new event object, and a file with two equal parameter names in one
// event ends the load with an exception.
void TKWUserActionEventDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadEscaped(e, "name", FName);
  ReadCData(e, "description", FEventDescription);
  for (const auto& p : Children(e, "parameter")) {
    // Both attributes are needed to build a parameter, so an element lacking one is skipped and
    // the rest of the event is still read.
    if (!HasAttr(p, "name") || !HasAttr(p, "type")) continue;
    const TKWEventParamType type = KWUserEventStringToType(Attr(p, "type"));
    AddParameter(UnEscapeForXML(Attr(p, "name")), type);
  }
}

void TKWUserActionEventDef::Validate(TStringList& errors) { ValidateName(FName, "Event", errors); }

// ---- Scripts -----------------------------------------------------------------------------------

TKWUserScriptDef::TKWUserScriptDef() : FParams(MakeObject<TKWUserActionScriptParamsDef>()) {}
TKWUserScriptDef::TKWUserScriptDef(const std::string& name) : TKWUserScriptDef() { FName = name; }
// This constructor accepts another implementation of the interface. The parameter list is cloned,
// so adding a parameter to the new script does not touch the source. The remembered check result
// is not on the interface, hence the cast: it is carried over just when the source is of this
// class.
TKWUserScriptDef::TKWUserScriptDef(const IKWUserScriptDef& other)
    : FScript(other.GetScript()), FName(other.GetName()), FParams(other.GetParams()->Clone()),
      FScriptType(other.GetScriptType()) {
  if (auto def = dynamic_cast<const TKWUserScriptDef*>(&other)) FScriptIsValid = def->FScriptIsValid;
}

std::shared_ptr<IKWUserScriptDef> TKWUserScriptDef::Clone() const { return MakeObject<TKWUserScriptDef>(*this); }

// Setting the same text again keeps the remembered check result and so saves another run of the
// script checker. A real change must clear it, or Validate would return at once and accept the new
// text unchecked.
void TKWUserScriptDef::SetScript(const std::string& script) {
  if (script == FScript) return;
  FScript = script;
  FScriptIsValid = false;
}

void TKWUserScriptDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "script");
  SetAttr(e, "name", FName);
  SetAttr(e, "scripttype", IntToStr(static_cast<int>(FScriptType)));
  WriteCDataIfAny(doc, e, "scriptcode", FScript);
}

// The script type decides whether a header and footer are built, so it is read along with the
// text; if the attribute is missing, the type the object had stays. The flag is cleared by hand
// because the text goes straight into the field and not through SetScript.
void TKWUserScriptDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadAttr(e, "name", FName);
  if (HasAttr(e, "scripttype")) FScriptType = static_cast<TKWScriptType>(StrToInt(Attr(e, "scripttype")));
  ReadCData(e, "scriptcode", FScript);
  FScriptIsValid = false;
}

// Returns an empty string in three cases: a standalone script, a language with no engine class,
// and an engine class that sets no header function. Otherwise the engine gets the script name, the
// prefix and the parameter names in list order; types are not passed on.
std::string TKWUserScriptDef::BuildScriptHeader(const std::string& language, const std::string& namePrefix) const {
  if (FScriptType == TKWScriptType::stStandalone) return {};
  const auto* cls = EngineClassOf(language);
  if (!cls) return {};
  TStringList names;
  for (int i = 0; i < FParams->GetCount(); ++i) names.Add(FParams->GetParam(i)->GetName());
  const auto& header = FScriptType == TKWScriptType::stFunction ? cls->GetActionDefScriptFunctionHeader
                                                                 : cls->GetActionDefScriptProcHeader;
  return header ? header(FName, namePrefix, names) : std::string();
}

std::string TKWUserScriptDef::BuildScriptFooter(const std::string& language) const {
  if (FScriptType == TKWScriptType::stStandalone) return {};
  const auto* cls = EngineClassOf(language);
  if (!cls) return {};
  // Functions and procedures end differently in some languages, so the footer is chosen by the
  // same test as the header. The two must agree, or the assembled text would open one kind of
  // routine and close another.
  const auto& footer = FScriptType == TKWScriptType::stFunction ? cls->GetScriptFunctionFooter : cls->GetScriptFooter;
  return footer ? footer() : std::string();
}

// Checks the body inside its header and footer, as a body alone may refer to parameters that the
// header declares. Both line breaks are added even when header and footer are empty, so a
// standalone body also starts on the second line. A failed check leaves the flag false and is run
// again on the next call; a passed one is remembered until the text changes.
void TKWUserScriptDef::Validate(TStringList& errors, const std::string& language) {
  if (FScriptIsValid) return;
  const std::string text = BuildScriptHeader(language, "") + kCRLF + FScript + kCRLF + BuildScriptFooter(language);
  FScriptIsValid = CheckUserScript(FName, text, language, errors);
}

// ---- Control events ----------------------------------------------------------------------------

void TKWUserActionControlEventDef::SetScript(const std::string& value) {
  if (value == FScript) return;
  FScript = value;
  FScriptIsValid = false;
}

// The control name is passed as the name prefix, so handlers for the same event on two controls
// can have different routine names. Control events are procedures in every case, hence no choice
// by script type as in TKWUserScriptDef.
std::string TKWUserActionControlEventDef::GetEventScriptHeader(const std::string& language,
                                                               const std::string& controlName) const {
  const auto* cls = EngineClassOf(language);
  return cls && cls->GetActionDefScriptProcHeader ? cls->GetActionDefScriptProcHeader(FName, controlName, FParameters)
                                                  : std::string();
}

std::string TKWUserActionControlEventDef::GetEventScriptFooter(const std::string& language) const {
  const auto* cls = EngineClassOf(language);
  return cls && cls->GetScriptFooter ? cls->GetScriptFooter() : std::string();
}

void TKWUserActionControlEventDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                            const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "controlevent");
  SetAttr(e, "name", FName);
  SetAttr(e, "controlname", FControlName);
  // The parameter names travel as one comma-separated attribute and are split again with
  // SetCommaText on reading, so their order is kept; it is the order used in the header.
  SetAttr(e, "parameters", FParameters.CommaText());
  WriteCDataIfAny(doc, e, "scriptcode", FScript);
}

void TKWUserActionControlEventDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadAttr(e, "name", FName);
  ReadAttr(e, "controlname", FControlName);
  if (HasAttr(e, "parameters")) FParameters.SetCommaText(Attr(e, "parameters"));
  ReadCData(e, "scriptcode", FScript);
  FScriptIsValid = false;
}

// Works like the check in TKWUserScriptDef, with one difference: for PowerShell the script is
// marked as valid without being run through the checker. In the messages the script goes by
// control name plus event name, for instance Button1 and OnClick give Button1OnClick.
void TKWUserActionControlEventDef::Validate(TStringList& errors, const std::string& language) {
  if (FScriptIsValid) return;
  if (language == "PowerShell") {
    FScriptIsValid = true;
    return;
  }
  const std::string text =
      GetEventScriptHeader(language, FControlName) + kCRLF + FScript + kCRLF + GetEventScriptFooter(language);
  FScriptIsValid = CheckUserScript(FControlName + FName, text, language, errors);
}

// ---- Property pages ----------------------------------------------------------------------------

TKWUserActionPropertyPageDef::TKWUserActionPropertyPageDef() { MakeScripts({"Action", "Page", "Properties"}); }

// Replaces the three page scripts with new ones that have the given parameters. The order of the
// names counts, because the header lists them in that order. The three page kinds differ in it:
// Action, Page, Properties for a page of an action; Page, Properties for an option page; Page,
// Properties, Action for a shared page.
void TKWUserActionPropertyPageDef::MakeScripts(const std::vector<std::string>& params) {
  auto make = [&](const char* name, TKWScriptType type) {
    auto script = MakeObject<TKWUserScriptDef>(name);
    script->SetScriptType(type);
    for (const auto& p : params) script->GetParams()->AddParam(p, ptIn);
    return std::static_pointer_cast<IKWUserScriptDef>(script);
  };
  FReadDataScript = make("ReadData", TKWScriptType::stProcedure);
  FWriteDataScript = make("WriteData", TKWScriptType::stProcedure);
  // Validate is the one function among the three, so its header and footer come from the function
  // variants of the engine; ReadData and WriteData are procedures.
  FValidateScript = make("Validate", TKWScriptType::stFunction);
}

// Builds the element first and attaches it after its controls are in place; with no parent it
// becomes the root of the document, which GetXML and GetXMLDocument rely on. The children are
// written in the order controls, control events, scripts.
void TKWUserActionPropertyPageDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                            const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = doc->createElement("propertypage");
  SetEscaped(e, "name", FName);
  WriteExtraAttributes(e);
  // Controls text that does not parse is written as empty controls rather than lost silently
  // into a broken file.
  auto controls = CoFreeThreadedDOMDocument60::Create();
  // The controls are kept as source text and parsed in a separate document, so their root has to
  // be copied in. The deep clone brings the whole control tree along, and the source document can
  // go away afterwards.
  if (controls->loadXML(FControlsXMLSource) && controls->documentElement())
    e->appendChild(controls->documentElement()->cloneNode(true));
  else
    e->appendChild(doc->createElement("controls"));
  if (parent)
    parent->appendChild(e);
  else
    doc->set_documentElement(e);
  if (FControlEvents.Count() > 0) {
    auto events = NewElement(doc, e, "controlevents");
    for (const auto& ev : FControlEvents.Items()) ev->WriteXML(doc, events);
  }
  auto scripts = NewElement(doc, e, "scripts");
  FReadDataScript->WriteXML(doc, scripts);
  FWriteDataScript->WriteXML(doc, scripts);
  FValidateScript->WriteXML(doc, scripts);
}

std::string TKWUserActionPropertyPageDef::GetXML() {
  return ElementXML([&](const auto& doc) { WriteXML(doc, nullptr); });
}

// Gives a new document on each call. Changes made to it do not reach the page; GetControlsElement
// finds the controls in a document of this shape.
std::shared_ptr<IXMLDOMDocument> TKWUserActionPropertyPageDef::GetXMLDocument() {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  WriteXML(doc, nullptr);
  return doc;
}

// Fills an existing page. The controls text and the control events are replaced just when the
// element has them, while the three scripts are set in any case: a script missing from the element
// ends up empty.
void TKWUserActionPropertyPageDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadEscaped(e, "name", FName);
  if (auto controls = FirstChild(e, "controls")) FControlsXMLSource = controls->xml();
  auto events = Children(FirstChild(e, "controlevents"), "controlevent");
  if (!events.empty()) {
    // Clearing first makes the list match the file instead of growing by another set when the same
    // page is read again.
    FControlEvents.Clear();
    for (const auto& element : events) {
      auto ev = MakeObject<TKWUserActionControlEventDef>();
      ev->ReadXML(element);
      FControlEvents.Add(ev);
    }
  }
  for (const auto& script : {FReadDataScript, FWriteDataScript, FValidateScript}) {
    std::string text;
    ReadCData(PageScriptElement(e, script->GetName()), "scriptcode", text);
    // SetScript is used here so that text which differs from the old one also drops the remembered
    // check result.
    script->SetScript(text);
  }
  ReadExtraAttributes(e);
}

void TKWUserActionPropertyPageDef::Validate(TStringList& errors, const std::string& language) {
  if (Trim(FName).empty()) errors.Add("Property Page name is blank");
  for (const auto& script : {FReadDataScript, FWriteDataScript, FValidateScript}) script->Validate(errors, language);
  for (const auto& ev : FControlEvents.Items()) ev->Validate(errors, language);
}

void TKWUserActionPropertyPageDef::AddControlEvent(const std::string& controlName, const std::string& eventName,
                                                   const std::string& parameters,
                                                   std::shared_ptr<IKWUserActionControlEventDef>& event) {
  event = MakeObject<TKWUserActionControlEventDef>();
  event->SetName(eventName);
  event->SetControlName(controlName);
  event->GetParameters().SetCommaText(parameters);
  FControlEvents.Add(event);
}

// Takes lines of the form old=new and moves control events to the new control names; a line with
// no equals sign is skipped. Lines work in order on the outcome of the earlier ones: with A=B
// followed by B=C, an event on A is first moved to B and then to C. The controls text itself is
// not changed here.
void TKWUserActionPropertyPageDef::RenameControls(const TStringList& renames) {
  for (int i = 0; i < renames.Count(); ++i) {
    const std::string& line = renames[i];
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string from = line.substr(0, eq), to = line.substr(eq + 1);
    for (const auto& ev : FControlEvents.Items())
      if (ev->GetControlName() == from) ev->SetControlName(to);
  }
}

std::shared_ptr<IXMLDOMElement> TKWUserActionPropertyPageDef::GetControlsElement(
    const std::shared_ptr<IXMLDOMDocument>& doc) const {
  return doc ? FirstChild(doc->documentElement(), "controls") : nullptr;
}

// The base constructor has already made three scripts that start with an Action parameter. This
// second call replaces them, as an option page has no action to pass.
TKWUserActionPropertyPageWithScriptDef::TKWUserActionPropertyPageWithScriptDef() { MakeScripts({"Page", "Properties"}); }

// The language argument is ignored: a page of this kind carries its own script language, stored in
// its "language" attribute, and is checked in that one whatever the caller passes.
void TKWUserActionPropertyPageWithScriptDef::Validate(TStringList& errors, const std::string&) {
  TKWUserActionPropertyPageDef::Validate(errors, FScriptLanguage);
}
void TKWUserActionPropertyPageWithScriptDef::Validate(TStringList& errors) {
  TKWUserActionPropertyPageDef::Validate(errors, FScriptLanguage);
}
void TKWUserActionPropertyPageWithScriptDef::WriteExtraAttributes(const std::shared_ptr<IXMLDOMElement>& e) {
  SetAttr(e, "language", FScriptLanguage);
}
void TKWUserActionPropertyPageWithScriptDef::ReadExtraAttributes(const std::shared_ptr<IXMLDOMElement>& e) {
  ReadAttr(e, "language", FScriptLanguage);
}

TKWUserSharedPropertyPage::TKWUserSharedPropertyPage() { MakeScripts({"Page", "Properties", "Action"}); }

// A proxy stores a name and a marker in place of controls and scripts. The action reader tests
// whether the marker attribute exists, not what it says, so writing it with the value "False"
// would still make a proxy. ResolveSharedPages later uses the name to find the real page.
void TKWUserActionPropertyPageProxyDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                                 const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "propertypage");
  SetEscaped(e, "name", FName);
  SetAttr(e, "sharedpageproxy", "True");
}

std::string TKWUserActionPropertyPageProxyDef::GetXML() {
  return ElementXML([&](const auto& doc) { WriteXML(doc, nullptr); });
}

void TKWUserActionPropertyPageProxyDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) { ReadEscaped(e, "name", FName); }

// ---- Property lists of options and property sets -----------------------------------------------

void TKWPropertyListDef::AddProperty(const std::string& baseName, TKWUserActionPropertyType type,
                                                 bool required, TPropertyDefPtr& property) {
  property = MakeObject<TKWUserActionPropertyDef>();
  property->SetName(FProperties.UniqueName(baseName));
  property->SetPropertyType(type);
  property->SetRequired(required);
  FProperties.Add(property);
}

void TKWPropertyListDef::InsertProperty(const TPropertyDefPtr& before, const std::string& name,
                                                    TKWUserActionPropertyType type, bool required,
                                                    TPropertyDefPtr& property) {
  // Checked before the output pointer is assigned, so a refused name leaves the caller's pointer
  // and the list unchanged.
  if (FProperties.Find(name)) RaiseExists("Property", name);
  property = MakeObject<TKWUserActionPropertyDef>();
  property->SetName(name);
  property->SetPropertyType(type);
  property->SetRequired(required);
  FProperties.InsertAt(before, property);
}

// Duplicate names are looked for here because UniqueName and the insert check do not cover names
// read from a file or changed later. The prefix lets options and property sets word the message
// their own way.
void TKWPropertyListDef::ValidateProperties(TStringList& errors, const std::string& duplicatePrefix) const {
  for (int i = 0; i < FProperties.Count(); ++i) {
    FProperties.AddDuplicateLines(errors, duplicatePrefix, i);
    FProperties.Get(i)->Validate(errors);
  }
}

void TKWPropertyListDef::WriteProperties(const std::shared_ptr<IXMLDOMDocument>& doc,
                                                     const std::shared_ptr<IXMLDOMElement>& parent) const {
  auto list = NewElement(doc, parent, "properties");
  for (const auto& p : FProperties.Items()) p->WriteXML(doc, list);
}

// Appends to the list and does not check names, so a list with duplicates can still be loaded and
// then reported by ValidateProperties. Reading into a definition that already has properties would
// keep both sets.
void TKWPropertyListDef::ReadProperties(const std::shared_ptr<IXMLDOMElement>& element) {
  for (const auto& e : Children(FirstChild(element, "properties"), "property")) {
    auto p = MakeObject<TKWUserActionPropertyDef>();
    p->ReadXML(e);
    FProperties.Add(p);
  }
}


// ---- Options -----------------------------------------------------------------------------------

TKWUserOptionsDef::TKWUserOptionsDef() : FOptionGUID(NewGUIDString()) {}

void TKWUserOptionsDef::NewOptionGUID() { FOptionGUID = NewGUIDString(); }

void TKWUserOptionsDef::AddOptionPage(const std::string& baseName, std::shared_ptr<IKWUserPropPageWithScriptDef>& page) {
  page = MakeObject<TKWUserActionPropertyPageWithScriptDef>();
  page->SetName(FOptionPages.UniqueName(baseName));
  FOptionPages.Add(page);
}

// The bitmap goes out with a false last argument to WriteCData and is read with the same argument
// in ReadXML; the two calls have to be changed together. Empty property and page lists write no
// element.
void TKWUserOptionsDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "options");
  if (!FIconString.empty()) WriteCData(doc, e, "bitmap", FIconString, false);
  SetAttr(e, "title", FOptionTitle);
  SetAttr(e, "guid", FOptionGUID);
  SetAttr(e, "category", FCategory);
  SetAttr(e, "optionkeyname", FOptionsKeyName);
  SetAttr(e, "framehelptopic", UIntToStr(FOptionsFrameHelpTopic));
  SetAttr(e, "optionslocation", FOptionsLocation == olUser ? "USER" : "MACHINE");
  SetEscaped(e, "searchkeywords", FSearchKeyWords);
  if (FProperties.Count() > 0) WriteProperties(doc, e);
  if (FOptionPages.Count() > 0) {
    auto pages = NewElement(doc, e, "optionpages");
    for (const auto& p : FOptionPages.Items()) p->WriteXML(doc, pages);
  }
}

// The package calls this with null when the file has no options element; the early return then
// leaves the options as constructed. Properties and pages are appended, so a new object is
// expected.
void TKWUserOptionsDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadCData(e, "bitmap", FIconString, false);
  ReadAttr(e, "title", FOptionTitle);
  ReadAttr(e, "guid", FOptionGUID);
  ReadAttr(e, "category", FCategory);
  ReadAttr(e, "optionkeyname", FOptionsKeyName);
  ReadEscaped(e, "searchkeywords", FSearchKeyWords);
  if (HasAttr(e, "framehelptopic")) FOptionsFrameHelpTopic = static_cast<unsigned>(StrToInt(Attr(e, "framehelptopic")));
  // Anything other than the exact text "USER" selects the machine location. When the attribute is
  // missing, the location set before stays.
  if (HasAttr(e, "optionslocation")) FOptionsLocation = Attr(e, "optionslocation") == "USER" ? olUser : olMachine;
  ReadProperties(e);
  for (const auto& element : Children(FirstChild(e, "optionpages"), "propertypage")) {
    auto page = MakeObject<TKWUserActionPropertyPageWithScriptDef>();
    page->ReadXML(element);
    FOptionPages.Add(page);
  }
}

void TKWUserOptionsDef::Validate(TStringList& errors) {
  for (int i = 0; i < FOptionPages.Count(); ++i) {
    FOptionPages.AddDuplicateLines(errors, "Duplicate option page name: ", i);
    FOptionPages.Get(i)->Validate(errors);
  }
  ValidateProperties(errors, "Duplicate option property name: ");
  // Title, category and key name are required once there is a page to show. Options without pages
  // pass with these fields blank, so a package that has no options is not reported for them.
  if (FOptionPages.Count() > 0) {
    if (Trim(FOptionTitle).empty()) errors.Add("Options title is blank");
    if (Trim(FCategory).empty()) errors.Add("Options category is blank");
    if (Trim(FOptionsKeyName).empty()) errors.Add("Options Key Name is blank");
  }
}

// ---- Property-set types ------------------------------------------------------------------------

TKWUserPropertySetDef::TKWUserPropertySetDef() : FGUID(NewGUIDString()) {}
TKWUserPropertySetDef::TKWUserPropertySetDef(const std::string& fileName) : TKWUserPropertySetDef() { FFileName = fileName; }

void TKWUserPropertySetDef::NewGUID() { FGUID = NewGUIDString(); }

void TKWUserPropertySetDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc,
                                     const std::shared_ptr<IXMLDOMElement>& parent) {
  auto e = NewElement(doc, parent, "propertyset");
  SetEscaped(e, "typename", FTypeName);
  SetAttr(e, "id", FGUID);
  WriteCDataIfAny(doc, e, "description", FDescription);
  WriteProperties(doc, e);
}

void TKWUserPropertySetDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadEscaped(e, "typename", FTypeName);
  ReadAttr(e, "id", FGUID);
  ReadCData(e, "description", FDescription);
  ReadProperties(e);
}

std::string TKWUserPropertySetDef::GetXML() {
  return ElementXML([&](const auto& doc) { WriteXML(doc, nullptr); });
}

// A type name made of blanks counts as blank, because it is trimmed first. The duplicate and name
// checks of the properties are shared with the options through ValidateProperties.
void TKWUserPropertySetDef::Validate(TStringList& errors) {
  if (Trim(FTypeName).empty()) errors.Add("PropertySet type name is blank");
  if (FGUID.empty()) errors.Add("PropertySet ID is blank");
  ValidateProperties(errors, "Duplicate property name: ");
}

// ---- Action definitions ------------------------------------------------------------------------

TKWUserActionDef::TKWUserActionDef() { SetBaseType(StandardAction); }
TKWUserActionDef::TKWUserActionDef(const std::string& fileName) : TKWUserActionDef() { FFileName = fileName; }

// COM and .NET actions have their code outside the package, so the scripts are dropped on a switch
// to them. A switch back to a script kind does not bring scripts back by itself; that happens in
// RecreateScriptEvents.
void TKWUserActionDef::SetActionImplType(TKWUserActionImplType value) {
  if (value == FActionImplType) return;
  FActionImplType = value;
  if (value == atComObject || value == atDotNet) FScripts.Clear();
}

void TKWUserActionDef::SetBaseType(TKWUserActionBaseType value) {
  // The same base type is a no-op just while scripts exist. Without the count test, a new action,
  // or one whose scripts were cleared, would stay without scripts when its current base type is
  // set again.
  if (value == FBaseType && FScripts.Count() > 0) return;
  FBaseType = value;
  RecreateScriptEvents();
}

// Copies the parameters of the table row whose name matches the script, ignoring case. A script
// with a name outside the table gets none. Repeating the call is harmless, because AddParam reuses
// an existing parameter of that name.
void TKWUserActionDef::AssignScriptParams(const std::shared_ptr<IKWUserScriptDef>& script) const {
  for (const auto& row : ScriptEventsOf(FBaseType))
    if (SameText(row.Name, script->GetName()))
      for (const auto& [name, type] : row.Params) script->GetParams()->AddParam(name, type);
}

// Throws away the current scripts, including edited text, and builds the set for the current
// language, kind and base type. Script kinds get one script per table row with the provider's
// default text; the common script is added last for all kinds. Callers must set language, kind and
// base type first, as the result depends on all three.
void TKWUserActionDef::RecreateScriptEvents() {
  FScripts.Clear();
  const auto* cls = EngineClassOf(FScriptLanguage);
  // When the language has no engine class or no comment token, "#" is used, so the explanation in
  // the common script still begins with a comment mark.
  const std::string comment = cls && cls->GetCommentToken ? cls->GetCommentToken() : "#";
  if (IsScriptKind(FActionImplType)) {
    auto provider = KWDefaultActionScriptProvider();
    for (const auto& row : ScriptEventsOf(FBaseType)) {
      auto script = MakeObject<TKWUserScriptDef>(row.Name);
      script->SetScriptType(row.Type);
      std::string text;
      provider->GetDefaultScript(FScriptLanguage, BaseTypeIdentifier(FBaseType), row.Name, text);
      script->SetScript(text);
      FScripts.Add(script);
      // The list holds shared pointers, so filling in the parameters after the script was added
      // still changes the script in the list.
      AssignScriptParams(script);
    }
  }
  auto common = MakeObject<TKWUserScriptDef>("CommonScript");
  // Standalone means no header or footer is put around it, and it is also what GetCommonScript
  // looks for.
  common->SetScriptType(TKWScriptType::stStandalone);
  common->SetScript(comment + (FScriptLanguage == "PowerShell"
                                   ? "Any script in here is available to the other script events for this action, "
                                     "however not the UI events!"
                                   : "Any script in here is available to the other script events for this action"));
  FScripts.Add(common);
}

TPropertyDefPtr TKWUserActionDef::NewProperty(const std::string& name, TKWUserActionPropertyType type, bool required) {
  auto p = MakeObject<TKWUserActionPropertyDef>();
  p->SetName(FProperties.UniqueName(name));
  p->SetPropertyType(type);
  p->SetRequired(required);
  FProperties.Add(p);
  return p;
}

void TKWUserActionDef::InsertProperty(const TPropertyDefPtr& anchor, const std::string& name, TKWUserActionPropertyType type,
                                      bool required, TPropertyDefPtr& property) {
  if (FProperties.Find(name)) RaiseExists("Property", name);
  property = MakeObject<TKWUserActionPropertyDef>();
  property->SetName(name);
  property->SetPropertyType(type);
  property->SetRequired(required);
  FProperties.InsertAt(anchor, property);
}

std::shared_ptr<IKWUserActionEventDef> TKWUserActionDef::NewEvent(const std::string& name) {
  auto e = MakeObject<TKWUserActionEventDef>();
  e->SetName(FEvents.UniqueName(name));
  FEvents.Add(e);
  return e;
}

void TKWUserActionDef::InsertEvent(const std::shared_ptr<IKWUserActionEventDef>& anchor, const std::string& name,
                                   std::shared_ptr<IKWUserActionEventDef>& event) {
  if (FEvents.Find(name)) RaiseExists("Event", name);
  event = MakeObject<TKWUserActionEventDef>();
  event->SetName(name);
  FEvents.InsertAt(anchor, event);
}

std::shared_ptr<IKWUserActionPropertyPageDef> TKWUserActionDef::NewPropertyPage(const std::string& name) {
  auto page = MakeObject<TKWUserActionPropertyPageDef>();
  page->SetName(FPropertyPages.UniqueName(name));
  FPropertyPages.Add(page);
  return page;
}

std::shared_ptr<IKWUserPropPageWithScriptDef> TKWUserActionDef::NewSharedPageProxy(const std::string& name) {
  auto proxy = MakeObject<TKWUserActionPropertyPageProxyDef>();
  proxy->SetName(FPropertyPages.UniqueName(name));
  FPropertyPages.Add(proxy);
  return proxy;
}

// Swaps each page proxy for the shared page of the same name in the package, so after this call
// the action and the package refer to one page object and a change through either is seen by both.
// With a null package no proxy can be resolved, so all of them are removed.
void TKWUserActionDef::ResolveSharedPages(const std::shared_ptr<IKWUserActionPackageDef>& package) {
  // A proxy whose shared page the package lacks is dropped, so no empty slot stays in the list.
  auto& pages = FPropertyPages.Items();
  // The index moves on just when an entry stays, because erasing shifts the next page into the
  // current slot. For pages Own, proxy A (found) and proxy B (missing), slot 1 becomes the shared
  // A, slot 2 is erased, and the loop ends with two pages.
  for (size_t i = 0; i < pages.size();) {
    if (!pages[i]->IsSharedPageProxy()) {
      ++i;
      continue;
    }
    auto shared = package ? package->FindSharedPage(pages[i]->GetName()) : nullptr;
    if (shared) {
      pages[i] = shared;
      ++i;
    } else {
      pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// A plain script action has one language for its code and its pages. COM and .NET actions use the
// UI language and fall back to the script language when it is empty. A runtime-script action
// returns its UI language as it is, even if empty.
std::string TKWUserActionDef::GetUIScriptLanguage() const {
  if (FActionImplType == atScript) return FScriptLanguage;
  if ((FActionImplType == atComObject || FActionImplType == atDotNet) && FUIScriptLanguage.empty()) return FScriptLanguage;
  return FUIScriptLanguage;
}

// Mirrors the getter: for a script action the value goes into the script language, as that is the
// field the getter reads back.
void TKWUserActionDef::SetUIScriptLanguage(const std::string& value) {
  if (FActionImplType == atScript)
    FScriptLanguage = value;
  else
    FUIScriptLanguage = value;
}

void TKWUserActionDef::NewActionID() {
  FActionID = NewGUIDString();
  // NewActionID, SetActionID and ReadXML all call this after the ID has changed. A new method that
  // writes FActionID directly should do the same.
  NoteCustomDefinitionsChanged();
}

void TKWUserActionDef::SetActionID(const std::string& value) {
  FActionID = value;
  NoteCustomDefinitionsChanged();
}

// With clone set, the caller gets a script whose text can be edited without changing the one in
// the action. Without it the result is the action's own object. An unknown name gives a null
// script in both cases.
void TKWUserActionDef::FindScript(const std::string& name, bool clone, std::shared_ptr<IKWUserScriptDef>& script) const {
  script = FScripts.Find(name);
  if (script && clone) script = script->Clone();
}

// Joins the text of all standalone scripts in list order, with nothing put between them.
std::string TKWUserActionDef::GetCommonScript() const {
  std::string out;
  for (const auto& s : FScripts.Items())
    if (s->GetScriptType() == TKWScriptType::stStandalone) out += s->GetScript();
  return out;
}

// Fills the description format with the action name and the properties' default values. An empty
// format gives the action name. For "Copy {Source} {Count} times", with Source defaulting to
// "a.txt" and an integer Count with no default, the result is "Copy a.txt 0 times". A token that
// matches no property stays as it is, and line breaks become spaces.
std::string TKWUserActionDef::GetFormattedDescription() const {
  if (FDescriptionFormat.empty()) return FActionName;
  std::string text = ReplaceAllText(FDescriptionFormat, "{Action Name}", FActionName);
  for (const auto& p : FProperties.Items()) {
    // With no brace left there is nothing more to replace, so the remaining properties need not be
    // looked at.
    const size_t brace = text.find('{');
    if (brace == std::string::npos) break;
    const std::string token = "{" + p->GetName() + "}";
    if (UpperCase(text.substr(brace)).find(UpperCase(token)) == std::string::npos) continue;
    std::string value = p->GetDefaultValue();
    // An empty default would leave a hole in the sentence, so number, boolean and date properties
    // show the zero value of their type. Strings and other types fall through and their token is
    // replaced by nothing.
    if (value.empty()) switch (p->GetPropertyType()) {
      case TKWUserActionPropertyType::ptInteger: value = "0"; break;
      case TKWUserActionPropertyType::ptBoolean: value = "False"; break;
      case TKWUserActionPropertyType::ptDateTime: value = DateTimeToStr(0); break;
      case TKWUserActionPropertyType::ptDouble: value = "0.0"; break;
      default: break;
      }
    text = ReplaceAllText(text, token, value);
  }
  return StringReplace(text, "\r\n", " ", {rfReplaceAll});
}

void TKWUserActionDef::WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) {
  if (FActionImplType == atComObject || FActionImplType == atDotNet) FScriptLanguage = FUIScriptLanguage;
  auto e = NewElement(doc, parent, "action");
  SetEscaped(e, "name", FActionName);
  SetEscaped(e, "category", FCategory);
  SetAttr(e, "id", FActionID);
  SetAttr(e, "serialize-as", FSerializeAs);
  SetAttr(e, "progid", FProgID);
  SetAttr(e, "typeenabled", FEnabled ? "-1" : "0");
  SetEscaped(e, "searchkeywords", FSearchKeyWords);
  // Code page 1 is the default on reading, so it is left out here; the two places have to keep the
  // same number.
  if (FCodePage != 1) SetAttr(e, "codepage", UIntToStr(FCodePage));
  if (!FPropertyPageFactory.empty()) SetAttr(e, "propertypagefactory", FPropertyPageFactory);
  if (!FAssembly.empty()) SetAttr(e, "assembly", FAssembly);
  SetAttr(e, "descriptionformat", FDescriptionFormat);
  WriteCDataIfAny(doc, e, "description", FActionDescription);
  if (!FIconString.empty()) WriteCData(doc, e, "bitmap", FIconString, false);
  SetAttr(e, "type", KWUserActionTypeToString(FActionImplType));
  SetAttr(e, "base", KWUserActionBaseTypeToString(FBaseType));
  SetAttr(e, "version", IntToStr(FActionVersion));
  SetEscaped(e, "author", FAuthor);
  SetEscaped(e, "copyright", FCopyright);
  SetAttr(e, "autoincver", FAutoIncVer ? "True" : "False");
  SetAttr(e, "language", FScriptLanguage);
  SetAttr(e, "uilanguage", FUIScriptLanguage);
  SetEscaped(e, "quickhelpfilename", FQuickHelpFilename);
  SetAttr(e, "helptopicid", IntToStr(FHelpTopicID));
  auto properties = NewElement(doc, e, "properties");
  for (const auto& p : FProperties.Items()) p->WriteXML(doc, properties);
  auto events = NewElement(doc, e, "events");
  for (const auto& ev : FEvents.Items()) ev->WriteXML(doc, events);
  auto pages = NewElement(doc, e, "propertypages");
  for (const auto& p : FPropertyPages.Items()) p->WriteXML(doc, pages);
  // An action whose scripts were cleared gets no "scripts" element at all.
  if (FScripts.Count() > 0) {
    auto scripts = NewElement(doc, e, "scripts");
    for (const auto& s : FScripts.Items()) s->WriteXML(doc, scripts);
  }
}

std::string TKWUserActionDef::GetXML() {
  return ElementXML([&](const auto& doc) { WriteXML(doc, nullptr); });
}

// Fills a new action from its element. Properties, events, pages and unmatched scripts are
// appended, so an action that already has content would keep it. Fields with a stated fallback,
// such as category "Custom" or base type standard, are set even if their attribute is missing.
void TKWUserActionDef::ReadXML(const std::shared_ptr<IXMLDOMElement>& e) {
  if (!e) return;
  ReadEscaped(e, "name", FActionName);
  ReadAttr(e, "id", FActionID);
  NoteCustomDefinitionsChanged();
  ReadAttr(e, "serialize-as", FSerializeAs);
  ReadAttr(e, "progid", FProgID);
  ReadAttr(e, "assembly", FAssembly);
  FCategory = HasAttr(e, "category") ? UnEscapeForXML(Attr(e, "category")) : "Custom";
  FCodePage = HasAttr(e, "codepage") ? static_cast<unsigned>(StrToIntDef(UnEscapeForXML(Attr(e, "codepage")), 1)) : 1;
  ReadEscaped(e, "searchkeywords", FSearchKeyWords);
  // A missing attribute means enabled, so packages whose actions lack it still have them loaded;
  // ReadFromDocument uses this value to decide whether the action is kept.
  FEnabled = ReadBool(e, "typeenabled", true);
  ReadAttr(e, "language", FScriptLanguage);
  ReadAttr(e, "uilanguage", FUIScriptLanguage);
  ReadAttr(e, "propertypagefactory", FPropertyPageFactory);
  FAutoIncVer = ReadBool(e, "autoincver", false);
  FDescriptionFormat = HasAttr(e, "descriptionformat") ? Attr(e, "descriptionformat") : "{Action Name}";
  FBaseType = HasAttr(e, "base") ? KWUserActionStringToBaseType(Attr(e, "base")) : StandardAction;
  ReadCData(e, "description", FActionDescription);
  ReadCData(e, "bitmap", FIconString, false);
  if (HasAttr(e, "type")) FActionImplType = KWUserActionStringToType(Attr(e, "type"));
  FActionVersion = ReadInt(e, "version", 0);
  ReadEscaped(e, "author", FAuthor);
  ReadEscaped(e, "copyright", FCopyright);
  ReadEscaped(e, "quickhelpfilename", FQuickHelpFilename);
  FHelpTopicID = ReadInt(e, "helptopicid", 0);
  for (const auto& element : Children(FirstChild(e, "properties"), "property")) {
    auto p = MakeObject<TKWUserActionPropertyDef>();
    p->ReadXML(element);
    FProperties.Add(p);
  }
  for (const auto& element : Children(FirstChild(e, "events"), "event")) {
    auto ev = MakeObject<TKWUserActionEventDef>();
    ev->ReadXML(element);
    FEvents.Add(ev);
  }
  for (const auto& element : Children(FirstChild(e, "propertypages"), "propertypage")) {
    std::shared_ptr<IKWUserActionPropertyPageDef> page;
    // The presence of the marker decides the class. A proxy reads no more than its name, and has
    // to be resolved by ResolveSharedPages before its page content is available.
    if (HasAttr(element, "sharedpageproxy"))
      page = MakeObject<TKWUserActionPropertyPageProxyDef>();
    else
      page = MakeObject<TKWUserActionPropertyPageDef>();
    page->ReadXML(element);
    FPropertyPages.Add(page);
  }
  // Must come after language, kind and base type were read, since it builds the default set from
  // them, and before the stored scripts, which are laid over that set. An event that the file
  // lacks therefore keeps its default text.
  RecreateScriptEvents();
  for (const auto& element : Children(FirstChild(e, "scripts"), "script")) {
    auto script = MakeObject<TKWUserScriptDef>();
    script->ReadXML(element);
    auto same = std::find_if(FScripts.Items().begin(), FScripts.Items().end(),
                             [&](const auto& s) { return s->GetName() == script->GetName(); });
    // For a script that exists already, just the text is taken; its type and parameters stay as
    // the event table gives them, whatever the file says. A script with another name is added
    // whole and gets parameters if the table knows it.
    if (same != FScripts.Items().end()) {
      (*same)->SetScript(script->GetScript());
    } else {
      FScripts.Add(script);
      AssignScriptParams(script);
    }
  }
}

// Gathers all problems of the action in one pass instead of stopping at the first. Pages are
// checked in the UI language and the action's scripts in the script language, as the two can
// differ.
void TKWUserActionDef::Validate(TStringList& errors) {
  if (Trim(FActionName).empty()) errors.Add("Action name is blank");
  if (FActionID.empty()) errors.Add("Action ID is blank");
  for (int i = 0; i < FProperties.Count(); ++i) {
    FProperties.AddDuplicateLines(errors, "Duplicate property name: ", i);
    FProperties.Get(i)->Validate(errors);
  }
  for (int i = 0; i < FEvents.Count(); ++i) {
    FEvents.AddDuplicateLines(errors, "Duplicate event name: ", i);
    FEvents.Get(i)->Validate(errors);
  }
  // A .NET action can get its pages from a factory class or from this definition, and having both
  // is reported. A factory name alone, or pages alone, passes this test.
  if (FActionImplType == atDotNet && !FPropertyPageFactory.empty() && FPropertyPages.Count() > 0)
    errors.Add("Property pages cannot be loaded from both a Property Page Factory Class and also from Kitbench.");
  const std::string& f = FDescriptionFormat;
  size_t pos = 0;
  // Walks the format string from brace to brace and looks up each name as a property. In "{Action
  // Name} to {Target}" the first name is the built-in one and is accepted, the position moves to
  // 13, just after its closing brace, and "Target" has to be a property. An opening brace with no
  // end is reported and stops the walk.
  while (pos + 1 < f.size()) {
    const size_t open = f.find('{', pos);
    if (open == std::string::npos) break;
    // A brace followed by a question mark does not start a property name. Scanning goes on at the
    // question mark, so normal tokens after it are still checked.
    if (open + 1 < f.size() && f[open + 1] == '?') {
      pos = open + 1;
      continue;
    }
    const size_t close = f.find('}', open + 1);
    if (close == std::string::npos) {
      errors.Add("Unterminated property name in Format string : " + f.substr(open + 1));
      break;
    }
    const std::string name = f.substr(open + 1, close - open - 1);
    if (!SameText(name, "Action Name") && !FProperties.Find(name)) errors.Add("Property not found from format string : " + name);
    pos = close + 1;
  }
  const std::string uiLanguage = GetUIScriptLanguage();
  for (int i = 0; i < FPropertyPages.Count(); ++i) {
    FPropertyPages.AddDuplicateLines(errors, "Duplicate property page name: ", i);
    FPropertyPages.Get(i)->Validate(errors, uiLanguage);
  }
  for (const auto& s : FScripts.Items()) s->Validate(errors, FScriptLanguage);
}

// ---- Packages ----------------------------------------------------------------------------------

TKWUserActionPackageDef::TKWUserActionPackageDef() : FOptions(MakeObject<TKWUserOptionsDef>()) {}

// Raises for an index out of range, while the Find methods answer null for something they do not
// have. Callers that are unsure should search rather than index.
std::shared_ptr<IKWUserActionDef> TKWUserActionPackageDef::GetAction(int index) const {
  if (index < 0 || index >= GetActionCount()) RaiseListIndex(index);
  return FActions[static_cast<size_t>(index)];
}

std::shared_ptr<IKWUserActionDef> TKWUserActionPackageDef::FindAction(const std::string& name) const {
  for (const auto& a : FActions)
    if (SameText(a->GetActionName(), name)) return a;
  return nullptr;
}

// Action IDs are compared without regard to case, so an ID typed or stored in another case still
// finds its action.
std::shared_ptr<IKWUserActionDef> TKWUserActionPackageDef::FindActionByID(const std::string& id) const {
  for (const auto& a : FActions)
    if (SameText(a->GetActionID(), id)) return a;
  return nullptr;
}

std::shared_ptr<IKWUserActionDef> TKWUserActionPackageDef::NewAction(const std::string& name) {
  std::string unique = name;
  for (int n = 1; FindAction(unique); ++n) unique = name + std::to_string(n);
  auto action = MakeObject<TKWUserActionDef>(FFileName);
  action->SetActionName(unique);
  action->NewActionID();
  action->SetAuthor(FAuthor);
  action->SetCopyright(FCopyright);
  FActions.push_back(action);
  NoteCustomDefinitionsChanged();
  return action;
}

// Removing an action the package does not have is an error here, in contrast to RemovePropertySet,
// which does nothing in that case. The object itself lives on as long as someone else holds it.
void TKWUserActionPackageDef::RemoveAction(const std::shared_ptr<IKWUserActionDef>& action) {
  auto it = std::find(FActions.begin(), FActions.end(), action);
  if (it == FActions.end()) RaiseListIndex(-1);
  FActions.erase(it);
  NoteCustomDefinitionsChanged();
}

void TKWUserActionPackageDef::DeleteAction(int index) {
  if (index < 0 || index >= GetActionCount()) RaiseListIndex(index);
  FActions.erase(FActions.begin() + index);
  NoteCustomDefinitionsChanged();
}

std::shared_ptr<IKWUserPropertySetDef> TKWUserActionPackageDef::GetPropertySet(int index) const {
  if (index < 0 || index >= GetPropertySetCount()) RaiseListIndex(index);
  return FPropertySets[static_cast<size_t>(index)];
}

std::shared_ptr<IKWUserPropertySetDef> TKWUserActionPackageDef::FindPropertySetByTypeName(const std::string& typeName) const {
  for (const auto& s : FPropertySets)
    if (SameText(s->GetTypeName(), typeName)) return s;
  return nullptr;
}

std::shared_ptr<IKWUserPropertySetDef> TKWUserActionPackageDef::FindPropertySetByID(const std::string& id) const {
  for (const auto& s : FPropertySets)
    if (SameText(s->GetGUID(), id)) return s;
  return nullptr;
}

// Type names are made unique in the same way as action names, by a number at the end. The ID comes
// from the set's constructor, so it needs no call here.
std::shared_ptr<IKWUserPropertySetDef> TKWUserActionPackageDef::NewPropertySet(const std::string& typeName) {
  std::string unique = typeName;
  for (int n = 1; FindPropertySetByTypeName(unique); ++n) unique = typeName + std::to_string(n);
  auto set = MakeObject<TKWUserPropertySetDef>(FFileName);
  set->SetTypeName(unique);
  FPropertySets.push_back(set);
  return set;
}

void TKWUserActionPackageDef::RemovePropertySet(const std::shared_ptr<IKWUserPropertySetDef>& set) {
  std::erase(FPropertySets, set);
}

void TKWUserActionPackageDef::DeletePropertySet(int index) {
  if (index < 0 || index >= GetPropertySetCount()) RaiseListIndex(index);
  FPropertySets.erase(FPropertySets.begin() + index);
}

// The membership test comes first so that a page from another package, or one already removed,
// raises instead of passing unnoticed.
void TKWUserActionPackageDef::RemoveSharedPage(const std::shared_ptr<IKWUserPropPageWithScriptDef>& page) {
  if (FPropertyPages.IndexOf(page) < 0) throw Exception("Unable to delete shared property page");
  FPropertyPages.Remove(page);
}

std::shared_ptr<IKWUserPropPageWithScriptDef> TKWUserActionPackageDef::NewSharedPage(const std::string& name) {
  auto page = MakeObject<TKWUserSharedPropertyPage>();
  page->SetName(FPropertyPages.UniqueName(name));
  FPropertyPages.Add(page);
  return page;
}

// Both actions must be in this package; otherwise the order is left alone and nothing is reported.
// IDs and content stay with their actions, just the positions change.
void TKWUserActionPackageDef::ExchangeActions(const std::shared_ptr<IKWUserActionDef>& a,
                                              const std::shared_ptr<IKWUserActionDef>& b) {
  auto i = std::find(FActions.begin(), FActions.end(), a), j = std::find(FActions.begin(), FActions.end(), b);
  if (i != FActions.end() && j != FActions.end()) std::iter_swap(i, j);
}

// Languages are stored in lower case, so "VBScript" and "vbscript" share one entry; the setter
// lowers its key in the same way. An unknown language gives empty text.
std::string TKWUserActionPackageDef::GetCommonScript(const std::string& language) const {
  auto it = FCommonScripts.find(LowerCase(language));
  return it == FCommonScripts.end() ? std::string() : it->second;
}

// Empty text removes the entry, so the getter gives the same answer for "removed" and "not set",
// and no empty script is written to the file.
void TKWUserActionPackageDef::SetCommonScript(const std::string& language, const std::string& script) {
  if (script.empty())
    FCommonScripts.erase(LowerCase(language));
  else
    FCommonScripts[LowerCase(language)] = script;
}

// Judged by the file name, not the content: the extension .kwapx in any case counts as encrypted,
// and so does a package with no file name, such as a new one or one read by LoadFromStream.
bool TKWUserActionPackageDef::GetIsEncrypted() const {
  return FFileName.empty() || SameText(std::filesystem::path(FFileName).extension().string(), ".kwapx");
}

void TKWUserActionPackageDef::Validate(TStringList& errors) {
  if (FName.empty()) errors.Add("Package name is blank");
  FOptions->Validate(errors);
  for (int i = 0; i < FPropertyPages.Count(); ++i) {
    FPropertyPages.AddDuplicateLines(errors, "Duplicate shared property page name: ", i);
    FPropertyPages.Get(i)->Validate(errors);
  }
  // Serialize names are compared in lower case, so "Copy" and "copy" clash and the second one is
  // reported. Blank names are reported separately and not remembered, so two blank ones do not
  // also count as duplicates.
  std::vector<std::string> seen;
  for (const auto& a : FActions) {
    const std::string serializeAs = a->GetSerializeAs();
    if (serializeAs.empty()) {
      errors.Add(a->GetActionName() + ": Serialize A cannot be empty");
    } else if (std::find(seen.begin(), seen.end(), LowerCase(serializeAs)) != seen.end()) {
      errors.Add(a->GetActionName() + ": Serialize as is not unique : " + serializeAs);
    } else {
      seen.push_back(LowerCase(serializeAs));
    }
    // The action writes into a list of its own so that its name can be put in front of each
    // message; otherwise messages from several actions could not be told apart.
    TStringList own;
    a->Validate(own);
    for (int i = 0; i < own.Count(); ++i) errors.Add(a->GetActionName() + ": " + own[i]);
  }
}

bool TKWUserActionPackageDef::IsValid() {
  TStringList errors;
  Validate(errors);
  return errors.Count() == 0;
}

// Common reader behind the file and stream loads. It appends actions, pages and property sets, so
// it expects a new package object. It returns false with a message when the root or its name is
// missing or the version is too high; the callers set file name and stamp after it succeeds.
bool TKWUserActionPackageDef::ReadFromDocument(const std::shared_ptr<IXMLDOMDocument>& doc, std::string& errorText,
                                               bool checkVersion, bool includeDisabled) {
  auto root = doc->documentElement();
  if (!root || !HasAttr(root, "name")) {
    errorText = "Missing action package name attribute";
    return false;
  }
  FName = UnEscapeForXML(Attr(root, "name"));
  // A file with no version attribute counts as version 3, and one whose attribute is not a number
  // counts as 0. The load is refused when the file's version is higher than this package's own, so
  // files of the same or a lower version pass.
  const int fileVersion = HasAttr(root, "kwversion") ? StrToIntDef(Attr(root, "kwversion"), 0) : 3;
  if (checkVersion && FPackageVersion < fileVersion) {
    errorText = "Invalid Action Package Version: " + IntToStr(fileVersion);
    return false;
  }
  ReadCData(root, "description", FDescription);
  // The two single-language elements are read first and the general "CommonScript" element after
  // them. All go through SetCommonScript, so when a language appears in both forms the later,
  // general one wins.
  std::string legacy;
  if (ReadCData(root, "CommonVBScript", legacy)) SetCommonScript("VBScript", legacy);
  legacy.clear();
  if (ReadCData(root, "CommonJScript", legacy)) SetCommonScript("JavaScript", legacy);
  if (auto common = FirstChild(root, "CommonScript")) {
    for (auto node = common->firstChild(); node && node->nodeType() == NODE_ELEMENT; node = node->nextSibling()) {
      auto script = std::dynamic_pointer_cast<IXMLDOMElement>(node);
      auto first = script->firstChild();
      if (HasAttr(script, "Language") && first && first->nodeType() == NODE_CDATA_SECTION)
        SetCommonScript(Attr(script, "Language"), UnEscapeForXML(first->nodeValue().AsString()));
    }
  }
  ReadCData(root, "AssociatedBPL", FAssociatedBPL);
  ReadEscaped(root, "author", FAuthor);
  ReadEscaped(root, "copyright", FCopyright);
  for (const auto& element : Children(FirstChild(root, "propertypages"), "propertypage")) {
    auto page = MakeObject<TKWUserSharedPropertyPage>();
    page->ReadXML(element);
    FPropertyPages.Add(page);
  }
  for (const auto& element : Children(root, "action")) {
    auto action = MakeObject<TKWUserActionDef>(FFileName);
    action->ReadXML(element);
    // Disabled actions are parsed and then left out unless the caller asks for them. Code that
    // loads a package to edit and save it needs includeDisabled, because WriteToDocument writes
    // just the actions in this list.
    if (includeDisabled || action->GetEnabled()) FActions.push_back(action);
  }
  for (const auto& element : Children(root, "propertyset")) {
    auto set = MakeObject<TKWUserPropertySetDef>(FFileName);
    set->ReadXML(element);
    FPropertySets.push_back(set);
  }
  FOptions->ReadXML(FirstChild(root, "options"));
  FLastLoaded = Now();
  // One counter for the whole process, atomic because packages may be read on several threads.
  // Each successful read gets a higher number, starting at 1, so two loads of the same file can be
  // told apart even within one clock tick.
  static std::atomic<uint64_t> loads{0};
  FLoadSerial = ++loads;
  return true;
}

// Writes the whole package into an empty document. This also changes the package: actions with
// automatic versioning go up by one on each write, and newIDs gives the actions new IDs that stay
// in memory afterwards.
bool TKWUserActionPackageDef::WriteToDocument(const std::shared_ptr<IXMLDOMDocument>& doc, bool newIDs) {
  doc->appendChild(doc->createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
  auto root = doc->createElement("kwactionpackage");
  SetEscaped(root, "name", FName);
  SetEscaped(root, "author", FAuthor);
  SetEscaped(root, "copyright", FCopyright);
  SetAttr(root, "kwversion", IntToStr(FPackageVersion));
  if (!FDescription.empty()) WriteCData(doc, root, "description", FDescription);
  if (!FCommonScripts.empty()) {
    auto common = NewElement(doc, root, "CommonScript");
    for (const auto& [language, text] : FCommonScripts) {
      if (text.empty()) continue;
      auto script = doc->createElement("Script");
      SetAttr(script, "Language", language);
      // The text is escaped before it goes into the CDATA section and unescaped in
      // ReadFromDocument; changing one side alone would alter scripts on each round trip.
      script->appendChild(doc->createCDATASection(EscapeForXML(text, true)));
      common->appendChild(script);
    }
  }
  if (!FAssociatedBPL.empty()) WriteCData(doc, root, "AssociatedBPL", FAssociatedBPL);
  doc->set_documentElement(root);
  auto pages = NewElement(doc, root, "propertypages");
  for (const auto& p : FPropertyPages.Items()) p->WriteXML(doc, pages);
  for (const auto& a : FActions) {
    // Raised before the action is written, so the file and the object hold the same number:
    // version 4 in memory is saved as 5 and stays 5.
    if (a->GetAutoIncVer()) a->SetActionVersion(a->GetActionVersion() + 1);
    if (newIDs) a->NewActionID();
    a->WriteXML(doc, root);
  }
  for (const auto& s : FPropertySets) s->WriteXML(doc, root);
  FOptions->WriteXML(doc, root);
  int level = 0;
  PrettyFormatXML(root, 2, level);
  return true;
}

bool TKWUserActionPackageDef::SaveToFile(const std::string& fileName, bool newIDs) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!WriteToDocument(doc, newIDs)) return false;
  // The document's save replaces the file through a temporary file and a rename.
  doc->save(fileName);
  // Set after the save went through, so a save that throws leaves the package tied to its former
  // file.
  FFileName = fileName;
  return true;
}

// Writes the document to a stream and, when a password is given, adds a check value made from it,
// not the password itself. Action IDs are kept, but automatic versions go up here as well, since
// WriteToDocument does that. The file name of the package does not change.
bool TKWUserActionPackageDef::SaveToStream(std::ostream& stream, const std::string& password) {
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!WriteToDocument(doc, false)) return false;
  auto root = doc->documentElement();
  if (!password.empty()) SetAttr(root, "Password", MakePasswordCheckValue(password));
  doc->saveToStream(stream);
  root->removeAttribute("Password");
  return true;
}

bool TKWUserActionPackageDef::LoadFromXMLFile(const std::string& fileName, std::string& errorText, bool checkVersion,
                                              bool includeDisabled) {
  errorText.clear();
  std::error_code ec;
  // A file that does not exist is no error: the result is true with an empty message, and the
  // definition is left as it was. Callers that need the package to have content have to look at it
  // afterwards.
  if (!std::filesystem::exists(fileName, ec)) return true;
  // Taken before the read: a save during the read shows as a change afterwards.
  const int64_t stamp = TFileInfo::GetFileStamp(fileName);
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!doc->load(fileName)) {
    errorText = doc->parseError().reason;
    return false;
  }
  if (!ReadFromDocument(doc, errorText, checkVersion, includeDisabled)) return false;
  FFileName = fileName;
  FLoadedFileStamp = stamp;
  return true;
}

// Chooses the format by extension: .kwapx is decrypted in memory and then parsed, anything else is
// read as plain XML. Both ways check the version and leave out disabled actions. The file name is
// cleared first and set again on success, so it stays empty after a failed load. A .kwapx file
// that cannot be opened throws, while bad content returns false.
bool TKWUserActionPackageDef::LoadFromFile(const std::string& fileName, std::string& errorText) {
  FFileName.clear();
  errorText.clear();
  if (LowerCase(std::filesystem::path(fileName).extension().string()) != ".kwapx")
    return LoadFromXMLFile(fileName, errorText, true, false);
  // Taken before the file is opened, for the same reason as in LoadFromXMLFile. Binary mode on the
  // next line matters too, as newline translation would change encrypted bytes.
  const int64_t stamp = TFileInfo::GetFileStamp(fileName);
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(errno));
  std::ostringstream plain;
  try {
    TCryptoUtils::DecryptStream(in, plain, TCustomActionPassPhrases::PackagePassPhrase());
  } catch (const ECryptoError&) {
    // Another pass phrase gives bytes that are no XML: the parser says so below.
  }
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!doc->loadXML(plain.str())) {
    errorText = doc->parseError().reason;
    // Makes sure that a false result comes with a message, even when the parser gives no reason.
    if (errorText.empty()) errorText = "The package file is not a valid XML document";
    return false;
  }
  if (!ReadFromDocument(doc, errorText, true, false)) return false;
  FFileName = fileName;
  FLoadedFileStamp = stamp;
  return true;
}

bool TKWUserActionPackageDef::LoadFromStream(std::istream& stream, const std::string& password, std::string& errorText) {
  return LoadFromStreamWithPassword("", &stream, errorText, password);
}

bool TKWUserActionPackageDef::LoadFromStreamWithPassword(const std::string& sourceName, std::istream* stream,
                                                         std::string& errorText, const std::string& password) {
  errorText.clear();
  if (!stream) throw EAssertionFailed("Assertion failure (Orvel.Core.Actions.Custom.Types)");
  // The flags are cleared before seeking because a stream that failed earlier would not move.
  // Reading then starts at the beginning wherever the stream stood, so it has to be seekable and
  // to hold just the package.
  stream->clear();
  stream->seekg(0);
  auto doc = CoFreeThreadedDOMDocument60::Create();
  if (!doc->loadFromStream(*stream)) {
    errorText = doc->parseError().reason;
    return false;
  }
  if (!ReadFromDocument(doc, errorText, true, false)) return false;
  auto root = doc->documentElement();
  if (HasAttr(root, "Password") && !PasswordMatchesCheckValue(Attr(root, "Password"), password)) {
    errorText = "Incorrect password";
    return false;
  }
  FFileName = sourceName;
  // A stream has no file stamp, so zero replaces any stamp from an earlier file load.
  FLoadedFileStamp = 0;
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::Custom::Types {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Actions.Custom.Types.RegisterTypes");
  // The package type is tested because it is registered last: finding it means the whole list
  // below was gone through, and a second call does nothing. New registrations should go above that
  // last line.
  if (TCoreIoCRegister::IsRegistered<IKWUserActionPackageDef>()) return;
  TCoreIoCRegister::RegisterType<IKWUserActionPropertyPageDef, TKWUserActionPropertyPageDef>();
  TCoreIoCRegister::RegisterType<IKWUserPropPageWithScriptDef, TKWUserActionPropertyPageWithScriptDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionPropertyPageProxyDef, TKWUserActionPropertyPageProxyDef>();
  TCoreIoCRegister::RegisterType<IKWUserSharedPropertyPage, TKWUserSharedPropertyPage>();
  TCoreIoCRegister::RegisterType<IKWUserActionControlEventDef, TKWUserActionControlEventDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionPropertyDef, TKWUserActionPropertyDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionEventDef, TKWUserActionEventDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionScriptParamDef, TKWUserActionScriptParamDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionScriptParamsDef, TKWUserActionScriptParamsDef>();
  TCoreIoCRegister::RegisterType<IKWUserScriptDef, TKWUserScriptDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionDef, TKWUserActionDef>();
  TCoreIoCRegister::RegisterType<IKWUserOptionsDef, TKWUserOptionsDef>();
  TCoreIoCRegister::RegisterType<IKWUserPropertySetDef, TKWUserPropertySetDef>();
  TCoreIoCRegister::RegisterType<IKWUserActionPackageDef, TKWUserActionPackageDef>();
}

} // namespace Orvel::Actions::Custom::Types
