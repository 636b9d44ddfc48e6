/*
 * Loads the older XML project files and brings the result to the current shape. Version 1 text is
 * first patched as raw bytes, then parsed and rebuilt as a new document; later versions are parsed
 * directly, and some get their properties renamed or converted in the DOM. Only then are objects
 * read from the document, and UpgradeTo8 reworks the action lists on those objects. The order is
 * binding, since each stage looks for names the one before it has produced. The schema namespace
 * is shared by all threads under a lock, and registration hands factories for reader and writer to
 * the format registry.
 */
#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Project/Legacy/Orvel.Core.Project.Writer.OVXML.h"
#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"
#include "Core/Utils/Orvel.Core.Classes.StringBuilder.h"
#include "Core/Utils/Orvel.Core.Diagnostics.h"
#include "Core/Utils/Orvel.Core.Rtl.Streams.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace {

// Guards the URI below; readers get a copy, so a later change cannot disturb text work in
// progress.
std::mutex gSchemaLock;
std::string gSchemaNamespaceURI = "urn:kilnworth:schemas:project:1";

// Folds a-z only, whatever the locale, so bytes outside ASCII keep their value and the length
// stays the same.
std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::shared_ptr<IXMLDOMElement> AsElement(const std::shared_ptr<IXMLDOMNode>& node) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(node);
}

// The nodes are gathered in a vector before the caller sees them, so changing attributes or moving
// nodes in the loop cannot upset the walk. No list gives an empty vector.
std::vector<std::shared_ptr<IXMLDOMNode>> Select(const std::shared_ptr<IXMLDOMNode>& from, const std::string& xpath) {
  std::vector<std::shared_ptr<IXMLDOMNode>> out;
  auto list = from->selectNodes(xpath);
  for (int i = 0; list && i < list->length(); ++i) out.push_back(list->item(i));
  return out;
}

// Builds elements of the version 1 layout in a new document.
class TLayoutBuilder {
public:
  explicit TLayoutBuilder(std::shared_ptr<IXMLDOMDocument2> doc) : FDoc(std::move(doc)) {}

  // The element is attached before it is returned, so callers add children to a node that is
  // already in the tree.
  std::shared_ptr<IXMLDOMElement> Object(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& cls,
                                         const std::string& id) {
    auto e = FDoc->createElement("Object");
    e->setAttribute("Class", Variant(cls));
    e->setAttribute("XMLID", Variant(id));
    parent->appendChild(e);
    return e;
  }
  // A single-line string property ("MultiValue" "0").
  void String(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& name, const std::string& value) {
    auto e = FDoc->createElement("Property");
    e->setAttribute("MultiValue", Variant(std::string("0")));
    e->setAttribute("name", Variant(name));
    e->setAttribute("type", Variant(std::string("String")));
    // An empty value leaves the property without a child node, whereas Typed writes a text node in
    // every case.
    if (!value.empty()) e->appendChild(FDoc->createTextNode(value));
    parent->appendChild(e);
  }
  void Typed(const std::shared_ptr<IXMLDOMNode>& parent, const std::string& name, const std::string& type,
             const std::string& value) {
    auto e = FDoc->createElement("Property");
    e->setAttribute("name", Variant(name));
    e->setAttribute("type", Variant(type));
    e->appendChild(FDoc->createTextNode(value));
    parent->appendChild(e);
  }
  // The two flags are written as opposites, so a list is either the main or the failure list. `id`
  // becomes the XMLID, while ListID gets a GUID of its own.
  void List(const std::shared_ptr<IXMLDOMNode>& lists, const std::string& id, bool isFailure, const std::string& name,
            const std::shared_ptr<IXMLDOMNode>& action) {
    auto list = Object(lists, "TTarget", id);
    Typed(list, "IsFailure", "Boolean", isFailure ? "True" : "False");
    Typed(list, "IsMain", "Boolean", isFailure ? "False" : "True");
    String(list, "ListID", NewGUIDString());
    String(list, "Name", name);
    list->appendChild(action); // copied in from the old document with all its content
  }

private:
  std::shared_ptr<IXMLDOMDocument2> FDoc;
};

} // namespace

std::string GetOVXMLSchemaNamespaceURI() {
  std::lock_guard guard(gSchemaLock);
  return gSchemaNamespaceURI;
}

void SetOVXMLSchemaNamespaceURI(const std::string& uri) {
  std::lock_guard guard(gSchemaLock);
  gSchemaNamespaceURI = uri;
}

std::string ApplyFirstVersionTextFixups(const std::string& bytes) {
  // Taken once, so the test for the declaration and its removal work with the same URI even if
  // another thread sets a new one.
  const std::string uri = GetOVXMLSchemaNamespaceURI();
  const std::string declaration = "xmlns:orvel=\"" + uri + "\"";
  // Every text searched and inserted is ASCII and letters fold A-Z only, so the replacements
  // work on the file's bytes as they are: the ANSI text comes back in its own code page, and
  // bytes that code page leaves undefined survive unchanged.
  if (AsciiUpper(bytes).find(AsciiUpper(declaration)) == std::string::npos) return bytes;
  // The order matters. Ignoring case, "TVSDotNetBuildAction" contains "TBuildAction" (the t of
  // "Net"), so it is parked as "TKWXX" while that name is replaced, then restored. The longer
  // "orvel:PropertyType" and "orvel:PropertyName" must go before the bare prefix is stripped.
  // "SetRunTitle" follows "SetLogTitle", as its replacement contains that word and would otherwise
  // get "Action." twice.
  static const std::pair<const char*, const char*> kFixups[] = {
      {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>"},
      {nullptr, ""}, // the namespace declaration itself
      {"\"TExportFormat\">XML<", "\"TExportFormat\">efXML<"},
      {"\"TExportFormat\">HTML<", "\"TExportFormat\">efHTML<"},
      {"\"TExportFormat\">Text<", "\"TExportFormat\">efText<"},
      {"orvel:PropertyType", "type"},
      {"orvel:PropertyName", "name"},
      {"orvel:", ""},
      {"TVSDotNetBuildAction", "TKWXX"},
      {"TBuildAction", "TKWAction"},
      {"TKWXX", "TVSDotNetBuildAction"},
      {"ExpandExpression", "Action.ExpandExpression"},
      {"SetLogTitle", "Action.SetLogTitle"},
      {"SetRunTitle", "Action.SetLogTitle"},
      {"ExportLogFile", "'- ExportLogFile not available in KW2"},
      {"ExportLogRunFile", "'- ExportLogRunFile not available in KW2"},
  };
  TOrvelStringBuilder text(bytes);
  // The null entry stands for the declaration, which depends on the current URI and so cannot sit
  // in a static table. The leading space goes with it, leaving no gap between attributes.
  for (const auto& [from, to] : kFixups) text.ReplaceNoCase(from ? std::string(from) : " " + declaration, to);
  return text.ToString();
}

// Returns a new document, or null when there is no document or no action to carry over. The
// document passed in is changed too, as its objects get new ids.
std::shared_ptr<IXMLDOMDocument2> ConvertFirstVersionDocument(const std::shared_ptr<IXMLDOMDocument2>& document) {
  if (!document) return nullptr;
  // Done before any action is taken over, so ids inside the action trees cannot clash with each
  // other in the new document.
  for (const auto& node : Select(document, "//Object"))
    if (auto e = AsElement(node)) e->setAttribute("XMLID", Variant(NewGUIDString()));
  // Finds the version 1 actions only after the text fixups have renamed "TBuildAction" to this
  // class.
  const auto actions = Select(document, "//OVXML/Object[@Class=\"TKWAction\"]");
  if (actions.empty()) return nullptr;

  auto doc = CoFreeThreadedDOMDocument60::Create();
  doc->appendChild(doc->createProcessingInstruction("xml", "version=\"1.0\" encoding=\"ISO-8859-1\" "));
  auto root = doc->createElement("OVXML");
  doc->appendChild(root);
  TLayoutBuilder b(doc);
  auto project = b.Object(root, "TKWProject", NewGUIDString());
  b.String(project, "Name", "Imported KW1 Project");
  b.String(project, "ProjectID", "");
  auto lists = b.Object(project, "TTargetCollection", NewGUIDString());
  // Position decides the role: the first action tree becomes "Main" and the second, if present,
  // "OnFailure". UpgradeTo8 looks the lists up by exactly these names.
  b.List(lists, NewGUIDString(), false, "Main", actions[0]);
  if (actions.size() >= 2) b.List(lists, "999996", true, "OnFailure", actions[1]);
  auto variables = b.Object(project, "TKWVariablesCollection", NewGUIDString());
  int i = 0;
  for (const auto& node : Select(document, "//OVXML/projectvariable")) {
    auto old = AsElement(node);
    if (!old) continue;
    // Ids count down, 999994 for the first variable, 999993 for the second, and so stay clear of
    // the failure list's 999996. Skipped nodes use up no number.
    auto variable = b.Object(variables, "TKWVariable", std::to_string(999994 - i++));
    b.String(variable, "DefaultValue", VarToStr(old->getAttribute("defaultvalue")));
    b.Typed(variable, "IsMacro", "Boolean", "False");
    // Only the exact text "0" turns the flag off; any other value counts as on.
    b.Typed(variable, "MakeEnv", "Boolean", VarToStr(old->getAttribute("makeenv")) == "0" ? "False" : "True");
    b.String(variable, "Name", VarToStr(old->getAttribute("name")));
    // Written under the old property name; LoadFromStream runs RenameVariableScopeProperties on
    // this document afterwards.
    b.Typed(variable, "VariableType", "TKWVariableScope", "vtProject");
  }
  return doc;
}

// Renamed properties no longer match the query, so a second run changes nothing.
void RenameVariableScopeProperties(const std::shared_ptr<IXMLDOMDocument2>& document) {
  if (!document) return;
  for (const auto& node : Select(document, "//Property[@name=\"VariableType\"]")) {
    if (auto e = AsElement(node)) {
      e->setAttribute("name", Variant(std::string("VariableScope")));
      e->setAttribute("type", Variant(std::string("TKWVariableScope")));
    }
  }
}

void ConvertGlobalScriptProperties(const std::shared_ptr<IXMLDOMDocument2>& document) {
  if (!document) return;
  // The new script objects are hung under this node, so without a project the old properties stay
  // untouched.
  auto project = AsElement(document->selectSingleNode("/OVXML/Object[@Class=\"TKWProject\"]"));
  if (!project) return;
  static const std::pair<const char*, const char*> kScripts[] = {{"GlobalJScript", "JavaScript"},
                                                                 {"GlobalVBScript", "VBScript"}};
  for (const auto& [property, language] : kScripts) {
    auto element = document->selectSingleNode("/OVXML/Object/Property[@name = \"" + std::string(property) + "\"]");
    if (!element) continue;
    auto first = element->firstChild();
    // Only a property that starts with text or CDATA yields a script object. One without content
    // is just removed below.
    if (first && (first->nodeType() == NODE_CDATA_SECTION || first->nodeType() == NODE_TEXT)) {
      auto script = document->createElement("Object");
      script->setAttribute("Class", Variant(std::string("TKWProjectGlobalScript")));
      auto text = document->createElement("Property");
      text->setAttribute("MultiValue", Variant(std::string("1")));
      text->setAttribute("name", Variant(std::string("Script")));
      text->setAttribute("type", Variant(std::string("string")));
      // Always CDATA, even if the source was plain text, so characters such as < and & in a script
      // need no escaping.
      text->appendChild(document->createCDATASection(VarToStr(first->nodeValue())));
      script->appendChild(text);
      auto lang = document->createElement("Property");
      lang->setAttribute("name", Variant(std::string("ScriptLanguage")));
      lang->setAttribute("type", Variant(std::string("string")));
      lang->appendChild(document->createTextNode(language));
      script->appendChild(lang);
      project->appendChild(script);
    }
    // The selection may have found the property under another top-level object.
    if (auto parent = element->parentNode()) parent->removeChild(element);
  }
}

// ---- The reader ---------------------------------------------------------------------------------

namespace {

const char* const kLoadFailed = "Unable to load project: ";

std::shared_ptr<IXMLDOMDocument2> LoadDocument(std::istream& stream) {
  TOVXMLReader loader;
  if (!loader.LoadFromStream(stream)) throw Exception(kLoadFailed + loader.GetErrorString());
  return loader.GetXMLDocument();
}

// Reads from the start, wherever the stream stands. The state is cleared first because seekg does
// nothing on a failed stream. A zip member stream accepts this rewind only while none of its text
// has been consumed.
std::string ReadWhole(std::istream& stream) {
  stream.clear();
  stream.seekg(0);
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// A new action of a flow-control class, appended to `parent`'s children.
std::shared_ptr<IKWAction> NewAction(const char* className, const std::shared_ptr<IKWAction>& parent,
                                     const std::shared_ptr<ISerializable>& project) {
  // Looks the class up by name at run time, so the action classes must be registered before a
  // project is upgraded. An unknown name and an object that is no action both end in the same
  // exception.
  auto cls = TSerializationRegistry::FindClassByClassName(className);
  auto obj = cls ? TSerializationRegistry::CreateObject(cls, nullptr, className) : nullptr;
  auto action = std::dynamic_pointer_cast<IKWAction>(obj);
  if (!action) throw Exception(std::string("Cannot upgrade the project: the action class ") + className + " is not registered");
  action->SetParent(parent);
  action->SetRootObject(project);
  return action;
}

} // namespace

std::shared_ptr<IKWProject> TOVXMLProjectReader::LoadFromFile(const std::string& fileName) {
  // Binary mode keeps line ends and code page bytes as stored, which the byte-wise fixups count
  // on.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError(Format("Cannot open file \"%s\". %s", {fileName, std::string(std::strerror(errno))}));
  return LoadFromStream(in);
}

std::shared_ptr<IKWProject> TOVXMLProjectReader::LoadFromStream(std::istream& stream) {
  // Warnings describe the latest load only; they are cleared even when the version checks below
  // raise.
  FWarnings.clear();
  if (FProjectVersion == pfInvalid) throw Exception("Unknown project version");
  if (FProjectVersion == kw8) throw Exception("Cannot load KW8 project using TOVXMLProjectReader");
  if (FProjectVersion < kw1 || FProjectVersion > kw8) throw Exception("Unknown project version");

  std::shared_ptr<IXMLDOMDocument2> doc;
  if (FProjectVersion == kw1) {
    // The fixups need the whole text before parsing, so version 1 is read into memory and parsed
    // from a second stream.
    std::istringstream fixed(ApplyFirstVersionTextFixups(ReadWhole(stream)));
    doc = ConvertFirstVersionDocument(LoadDocument(fixed));
    if (!doc) throw Exception(std::string(kLoadFailed) + "the version 1 file holds no actions");
    // Always needed here, because the rebuilt document writes each variable with the old property
    // name.
    RenameVariableScopeProperties(doc);
  } else {
    doc = LoadDocument(stream);
    // In this branch that means versions 2 to 6; version 7 goes to the reader as parsed.
    if (FProjectVersion <= kw6) RenameVariableScopeProperties(doc);
    if (FProjectVersion == kw4 || FProjectVersion == kw5) ConvertGlobalScriptProperties(doc);
  }

  // A second reader turns the finished document into objects; the one in LoadDocument only parsed
  // the text.
  TOVXMLReader reader;
  reader.LoadFromXMLDoc(doc);
  std::shared_ptr<ISerializable> obj;
  reader.ReadRootObject(nullptr, nullptr, obj);
  auto project = std::dynamic_pointer_cast<IKWProject>(obj);
  if (!project) throw Exception(std::string(kLoadFailed) + "the file holds no project");
  std::string warning;
  // The project is changed in place and the same pointer comes back, so the result can be ignored.
  UpgradeTo8(project, &warning);
  if (!warning.empty()) FWarnings.push_back(warning);
  return project;
}

// Returns the pointer it was given on each path, null included. `warning` may be null and is
// written only when a list is missing.
std::shared_ptr<IKWProject> TOVXMLProjectReader::UpgradeTo8(const std::shared_ptr<IKWProject>& project, std::string* warning) {
  if (!project) return project;
  auto lists = project->GetActionLists();
  auto main = lists ? lists->GetListByName("Main") : nullptr;
  auto failure = lists ? lists->GetListByName("OnFailure") : nullptr;
  if (!main || !failure) {
    // Both lists are needed to build the start list; without one the project is left as it was
    // stored rather than given a start list that runs nothing or half of what it did.
    const std::string text = Format("The project \"%s\" has no action list \"%s\": its action lists were not upgraded.",
                                    {project->GetName(), std::string(main ? "OnFailure" : "Main")});
    // Logged even if the caller asked for no text. When both lists are missing, the message names
    // "Main".
    TDiagnostics::Log()->Warn(text);
    if (warning) *warning = text;
    return project;
  }
  // The former start list keeps its actions under a name of its own; the new list takes its
  // place as the one main list.
  if (auto existing = lists->GetListByName("Default")) {
    // Frees the name "Default" before another list takes it below, so a lookup by that name stays
    // unambiguous.
    existing->SetListName("Default_");
    existing->SetIsMain(false);
  }
  main->SetIsMain(false);
  auto failureRoot = failure->GetRootAction();
  // With nothing to run on failure no try block is needed: the failure list goes and the former
  // "Main" takes the name "Default" itself.
  if (!failureRoot || failureRoot->GetChildActionCount() == 0) {
    lists->RemoveActionList(failure);
    main->SetListName("Default");
    return project;
  }

  // The new list reads: try, run the main list; except, run the failure list, then stop the build;
  // end. NewAction appends, so the calls below must stay in this order.
  auto start = TCoreIoC::Resolve<ITarget>();
  start->SetIsMain(true);
  start->SetListName("Default");
  lists->Insert(start, 0);
  auto root = start->GetRootAction();
  // NewAction wants the project as the root object under this interface, so the cast is made once
  // for all six actions.
  auto self = std::dynamic_pointer_cast<ISerializable>(project);
  auto tryBlock = NewAction("TKWTryAction", root, self);
  auto runMain = NewAction("TRunActionListAction", tryBlock, self);
  // Refers to the list by its target id, so the link does not depend on the list's name.
  SetPropAsString(*runMain->GetImplementation(), "ActionListID", main->GetTargetID());
  auto exceptBlock = NewAction("TKWExceptAction", root, self);
  auto runFailure = NewAction("TRunActionListAction", exceptBlock, self);
  SetPropAsString(*runFailure->GetImplementation(), "ActionListID", failure->GetTargetID());
  // The failure list has children here but perhaps none that can be executed. Its call is then
  // kept but disabled, and the stop action after it is still added.
  if (!failureRoot->GetFirstExcutableChildAction()) runFailure->SetEnabled(false);
  NewAction("TKWStopBuildAction", exceptBlock, self);
  // Added to the root beside the try and except blocks, not inside them, so that it closes both.
  NewAction("TKWEndBlockAction", root, self);
  return project;
}

} // namespace Orvel

namespace Orvel::Project::Legacy {

// Registers factories rather than instances. Each request makes a new reader for the version asked
// for, so warnings of one load do not mix with those of another reader.
void RegisterFormats() {
  TProjectFormatRegistry::RegisterOldVersionReader(
      [](TProjectFileVersion version) -> std::shared_ptr<IProjectReader> { return std::make_shared<TOVXMLProjectReader>(version); });
  TProjectFormatRegistry::RegisterOVXMLWriter([]() -> std::shared_ptr<IProjectWriter> { return std::make_shared<TOVXMLProjectWriter>(); });
}

} // namespace Orvel::Project::Legacy
