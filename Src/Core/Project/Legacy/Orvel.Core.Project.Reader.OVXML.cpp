#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"

#include <mutex>
#include <utility>

#include "Core/Utils/Orvel.Core.Classes.StringBuilder.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace {

std::mutex gSchemaLock;
std::string gSchemaNamespaceURI = "urn:kilnworth:schemas:project:1";

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::shared_ptr<IXMLDOMElement> AsElement(const std::shared_ptr<IXMLDOMNode>& node) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(node);
}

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
  const std::string uri = GetOVXMLSchemaNamespaceURI();
  const std::string declaration = "xmlns:orvel=\"" + uri + "\"";
  // Every text searched and inserted is ASCII and letters fold A-Z only, so the replacements
  // work on the file's bytes as they are: the ANSI text comes back in its own code page, and
  // bytes that code page leaves undefined survive unchanged.
  if (AsciiUpper(bytes).find(AsciiUpper(declaration)) == std::string::npos) return bytes;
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
  for (const auto& [from, to] : kFixups) text.ReplaceNoCase(from ? std::string(from) : " " + declaration, to);
  return text.ToString();
}

std::shared_ptr<IXMLDOMDocument2> ConvertFirstVersionDocument(const std::shared_ptr<IXMLDOMDocument2>& document) {
  if (!document) return nullptr;
  for (const auto& node : Select(document, "//Object"))
    if (auto e = AsElement(node)) e->setAttribute("XMLID", Variant(NewGUIDString()));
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
  b.List(lists, NewGUIDString(), false, "Main", actions[0]);
  if (actions.size() >= 2) b.List(lists, "999996", true, "OnFailure", actions[1]);
  auto variables = b.Object(project, "TKWVariablesCollection", NewGUIDString());
  int i = 0;
  for (const auto& node : Select(document, "//OVXML/projectvariable")) {
    auto old = AsElement(node);
    if (!old) continue;
    auto variable = b.Object(variables, "TKWVariable", std::to_string(999994 - i++));
    b.String(variable, "DefaultValue", VarToStr(old->getAttribute("defaultvalue")));
    b.Typed(variable, "IsMacro", "Boolean", "False");
    b.Typed(variable, "MakeEnv", "Boolean", VarToStr(old->getAttribute("makeenv")) == "0" ? "False" : "True");
    b.String(variable, "Name", VarToStr(old->getAttribute("name")));
    b.Typed(variable, "VariableType", "TKWVariableScope", "vtProject");
  }
  return doc;
}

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
  auto project = AsElement(document->selectSingleNode("/OVXML/Object[@Class=\"TKWProject\"]"));
  if (!project) return;
  static const std::pair<const char*, const char*> kScripts[] = {{"GlobalJScript", "JavaScript"},
                                                                 {"GlobalVBScript", "VBScript"}};
  for (const auto& [property, language] : kScripts) {
    auto element = document->selectSingleNode("/OVXML/Object/Property[@name = \"" + std::string(property) + "\"]");
    if (!element) continue;
    auto first = element->firstChild();
    if (first && (first->nodeType() == NODE_CDATA_SECTION || first->nodeType() == NODE_TEXT)) {
      auto script = document->createElement("Object");
      script->setAttribute("Class", Variant(std::string("TKWProjectGlobalScript")));
      auto text = document->createElement("Property");
      text->setAttribute("MultiValue", Variant(std::string("1")));
      text->setAttribute("name", Variant(std::string("Script")));
      text->setAttribute("type", Variant(std::string("string")));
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

} // namespace Orvel
