#include "Core/Project/Orvel.Core.Project.Info.h"

#include <cstdio>
#include <filesystem>

#include "Core/Project/Orvel.Core.Project.SideFiles.h"
#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

using SideFiles::ElementText;
using SideFiles::FileExists;
using SideFiles::TFileLockScope;

namespace {

// ---- XML names ---------------------------------------------------------------------------------

// XML 1.0 name characters, without the colon (it would name a namespace prefix).
bool IsNameStartChar(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The length of an escape "_xHHHH_" or "_xHHHHHHHH_" at `i`, or 0.
size_t EscapeLengthAt(const std::string& s, size_t i) {
  if (s.compare(i, 2, "_x") != 0) return 0;
  for (size_t digits : {size_t(4), size_t(8)}) {
    if (i + 2 + digits >= s.size() || s[i + 2 + digits] != '_') continue;
    bool hex = true;
    for (size_t k = 0; k < digits; ++k) hex = hex && IsHex(s[i + 2 + k]);
    if (hex) return digits + 3;
  }
  return 0;
}

std::string HexEscape(char32_t c) {
  char buf[16];
  if (c <= 0xFFFF)
    std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
  else
    std::snprintf(buf, sizeof buf, "_x%08X_", static_cast<unsigned>(c));
  return buf;
}

// ---- Helpers -------------------------------------------------------------------------------------

std::string WithExtension(const std::string& fileName, const char* ext) {
  return std::filesystem::path(fileName).replace_extension(ext).string();
}

// The unescaped text of the node's first child when that is a CDATA section.
bool CDataText(const std::shared_ptr<IXMLDOMNode>& node, std::string& text) {
  auto first = node ? node->firstChild() : nullptr;
  if (!first || first->nodeType() != NODE_CDATA_SECTION) return false;
  text = UnEscapeForXML(VarToStr(first->nodeValue()));
  return true;
}

std::shared_ptr<IXMLDOMElement> AddElement(IXMLDOMDocument& doc, const std::shared_ptr<IXMLDOMNode>& parent,
                                           const std::string& name, const std::string* text = nullptr) {
  auto element = doc.createElement(name);
  if (text) element->set_text(*text);
  parent->appendChild(element);
  return element;
}

} // namespace

std::string EncodeXMLElementName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    if (name[i] == '_' && EscapeLengthAt(name, i) > 0) {
      out += HexEscape('_');
      ++i;
      first = false;
      continue;
    }
    const size_t start = i;
    const char32_t c = NextCodePoint(name, i);
    if (first ? IsNameStartChar(c) : IsNameChar(c))
      out.append(name, start, i - start);
    else
      out += HexEscape(c);
    first = false;
  }
  return out;
}

std::string DecodeXMLElementName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    if (const size_t len = EscapeLengthAt(name, i)) {
      AppendUtf8(out, static_cast<char32_t>(std::stoul(name.substr(i + 2, len - 3), nullptr, 16)));
      i += len;
    } else {
      out += name[i++];
    }
  }
  return out;
}

// ---- TKWProjectInfo ----------------------------------------------------------------------------

void TKWProjectInfo::SetProjectFilename(const std::string& projectFileName) {
  FProjectFileName = projectFileName;
  FProjectInfoFilename = projectFileName.empty() ? std::string() : WithExtension(projectFileName, ".kwpInf");
}

void TKWProjectInfo::Persist(std::vector<TSection>& sections, const std::string& key, const std::string& name,
                             const std::string& value) {
  for (auto& section : sections) {
    if (!SameText(section.Key, key)) continue;
    for (auto& entry : section.Values)
      if (SameText(entry.first, name)) {
        entry.second = value;
        return;
      }
    section.Values.emplace_back(name, value);
    return;
  }
  sections.push_back({key, {{name, value}}});
}

const TKWProjectInfo::TSection* TKWProjectInfo::FindSection(const std::vector<TSection>& sections, const std::string& key) {
  for (const auto& section : sections)
    if (SameText(section.Key, key)) return &section;
  return nullptr;
}

void TKWProjectInfo::ClearSection(std::vector<TSection>& sections, const std::string& key) {
  std::erase_if(sections, [&](const TSection& s) { return SameText(s.Key, key); });
}

void TKWProjectInfo::ActionPersistValue(const std::string& actionID, const std::string& valueName, const std::string& value) {
  Persist(FActionPersist, actionID, valueName, value);
  FModified = true;
}

std::string TKWProjectInfo::ActionRetrieveValue(const std::string& actionID, const std::string& valueName) const {
  if (const auto* section = FindSection(FActionPersist, actionID))
    for (const auto& entry : section->Values)
      if (SameText(entry.first, valueName)) return entry.second;
  return {};
}

void TKWProjectInfo::ActionClearPersistValues(const std::string& actionID) {
  ClearSection(FActionPersist, actionID);
  FModified = true;
}

void TKWProjectInfo::PropertySetPersistValue(const std::string& propSetName, const std::string& valueName,
                                             const std::string& value) {
  Persist(FPropertySets, propSetName, valueName, value);
  FModified = true;
}

std::string TKWProjectInfo::PropertySetRetrieveValue(const std::string& propSetName, const std::string& valueName) const {
  if (const auto* section = FindSection(FPropertySets, propSetName))
    for (const auto& entry : section->Values)
      if (SameText(entry.first, valueName)) return entry.second;
  return {};
}

void TKWProjectInfo::PropertySetClearValues(const std::string& propSetName) {
  ClearSection(FPropertySets, propSetName);
  FModified = true;
}

bool TKWProjectInfo::PropertySetSectionExists(const std::string& propSetName) const {
  return FindSection(FPropertySets, propSetName) != nullptr;
}

void TKWProjectInfo::PropertySetGetNames(const std::string& propSetName, TStringList& names) const {
  names.Clear();
  if (const auto* section = FindSection(FPropertySets, propSetName))
    for (const auto& entry : section->Values) names.Add(entry.first);
}

void TKWProjectInfo::GetWatchesList(TStringList& list) const { list.Assign(FWatches); }

void TKWProjectInfo::SetWatchesList(const TStringList& list) {
  FWatches.Assign(list);
  FModified = true;
}

void TKWProjectInfo::GetCollapsedNodeStates(TStringList& list) const { list.SetCommaText(FCollapsedNodes); }

void TKWProjectInfo::SetCollapsedNodeStates(const TStringList& list) {
  FCollapsedNodes = list.CommaText();
  FModified = true;
}

std::string TKWProjectInfo::GetPersistentVariableValue(const std::string& name) const {
  for (const auto& entry : FPersistentVariables)
    if (SameText(entry.first, name)) return entry.second;
  return {};
}

void TKWProjectInfo::SetPersistentVariableValue(const std::string& name, const std::string& value) {
  for (auto& entry : FPersistentVariables)
    if (SameText(entry.first, name)) {
      entry.second = value;
      FModified = true;
      return;
    }
  FPersistentVariables.emplace_back(name, value);
  FModified = true;
}

bool TKWProjectInfo::PersistentVariableExists(const std::string& name) const {
  for (const auto& entry : FPersistentVariables)
    if (SameText(entry.first, name)) return true;
  return false;
}

void TKWProjectInfo::ClearPersistentVariables() { FPersistentVariables.clear(); }

void TKWProjectInfo::StorePersistentValues(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns) {
  if (!ns) return;
  for (const auto& variable : ns->Variables()) {
    if (!variable || !variable->GetIsPersistent() || !variable->CanConvertToString()) continue;
    // The current value (the parameterless form gives a password's default).
    TVariableAntiRecursion guard;
    std::string text = variable->GetAsString(guard, false);
    if (variable->GetVariableType() == btPassword) text = TCryptoUtils::EncryptString(algorithm, text);
    SetPersistentVariableValue(variable->GetName(), text);
  }
}

void TKWProjectInfo::SavePersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns) {
  FPersistentVariables.clear();
  StorePersistentValues(algorithm, ns);
}

void TKWProjectInfo::UpdatePersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns) {
  StorePersistentValues(algorithm, ns);
}

void TKWProjectInfo::LoadPersistentVariables(TCryptoAlgorithm algorithm, const std::shared_ptr<IVariableNameSpace>& ns) {
  if (!ns) throw Exception("LoadPersistentVariables needs a variable namespace.");
  for (const auto& variable : ns->Variables()) {
    if (!variable || variable->GetVariableScope() != vtProject || !variable->GetIsPersistent() || variable->GetIsProxy())
      continue;
    if (!PersistentVariableExists(variable->GetName())) continue;
    std::string text = GetPersistentVariableValue(variable->GetName());
    if (variable->GetVariableType() == btPassword) {
      try {
        text = TCryptoUtils::DecryptString(algorithm, text);
      } catch (const Exception&) {
        // A value that does not decrypt (another key, a damaged file) leaves the variable alone
        // rather than giving it garbage.
        continue;
      }
    }
    variable->SetAsString(text);
  }
}

void TKWProjectInfo::ApplyProjectProperties(const std::string& projectAuthor, const std::string& projectNotes,
                                            TDateTime lastBuildStart, TDateTime lastBuildRun, bool lastBuildState,
                                            int /*lastBuildID*/) {
  FProjectAuthor = projectAuthor;
  FProjectNotes = projectNotes;
  FLastBuildStart = lastBuildStart;
  FLastBuildRun = lastBuildRun;
  FLastBuildState = lastBuildState;
  FModified = true;
}

std::shared_ptr<IXMLDOMDocument2> TKWProjectInfo::BuildDocument() const {
  auto doc = NewXMLDocument();
  auto root = doc->createElement("project");
  doc->appendChild(root);

  auto watches = AddElement(*doc, root, "watches");
  for (int i = 0; i < FWatches.Count(); ++i) AddElement(*doc, watches, "watch", &FWatches[i]);
  AddElement(*doc, root, "collapsedNodes", &FCollapsedNodes);

  auto writeSections = [&](const char* outer, const char* inner, const char* attr, const std::vector<TSection>& sections) {
    auto parent = AddElement(*doc, root, outer);
    for (const auto& section : sections) {
      auto element = AddElement(*doc, parent, inner);
      element->setAttribute(attr, Variant(section.Key));
      for (const auto& entry : section.Values) {
        if (entry.first.empty()) continue; // an element needs a name
        AddElement(*doc, element, EncodeXMLElementName(entry.first), &entry.second);
      }
    }
  };
  writeSections("actions", "action", "id", FActionPersist);
  writeSections("propertysets", "propertyset", "name", FPropertySets);

  auto variables = AddElement(*doc, root, "variables");
  for (const auto& entry : FPersistentVariables) {
    if (entry.first.empty()) continue;
    auto element = AddElement(*doc, variables, EncodeXMLElementName(entry.first));
    element->appendChild(doc->createCDATASection(EscapeForXML(entry.second, true)));
  }

  auto properties = AddElement(*doc, root, "properties");
  AddElement(*doc, properties, "Author", &FProjectAuthor);
  AddElement(*doc, properties, "Notes")->appendChild(doc->createCDATASection(EscapeForXML(FProjectNotes, false)));
  const std::string run = FormatDateTime("hh:nn:ss", FLastBuildRun);
  AddElement(*doc, properties, "LastBuildRun", &run);
  const std::string start = DateTimeToStr(FLastBuildStart);
  AddElement(*doc, properties, "LastBuildStart", &start);
  const std::string state = FLastBuildState ? "True" : "False";
  AddElement(*doc, properties, "LastBuildState", &state);

  int level = 0;
  PrettyFormatXML(root, 2, level);
  return doc;
}

void TKWProjectInfo::Save() {
  if (FProjectInfoFilename.empty()) return;
  try {
    auto doc = BuildDocument();
    TFileMutex lock;
    lock.SetTimeOut(FLockTimeout);
    TFileLockScope scope(lock, FProjectInfoFilename);
    doc->save(FProjectInfoFilename);
  } catch (const std::exception& e) {
    throw Exception("Error saving project info file : " + FProjectInfoFilename + "\r\n" + e.what());
  }
  FModified = false;
}

void TKWProjectInfo::ReadDocument(const std::shared_ptr<IXMLDOMDocument2>& doc) {
  FWatches.Clear();
  if (auto watches = doc->selectNodes("/project/watches/watch"))
    for (int i = 0; i < watches->length(); ++i) {
      auto first = watches->item(i)->firstChild();
      FWatches.Add(first ? VarToStr(first->nodeValue()) : std::string());
    }

  FCollapsedNodes.clear();
  FCollapsedNodes = ElementText(doc->selectSingleNode("/project/collapsedNodes"));

  auto readSections = [&](const char* path, const char* attr, std::vector<TSection>& sections) {
    auto nodes = doc->selectNodes(path);
    if (!nodes) return;
    for (int i = 0; i < nodes->length(); ++i) {
      auto element = std::dynamic_pointer_cast<IXMLDOMElement>(nodes->item(i));
      if (!element) continue;
      const std::string key = VarToStr(element->getAttribute(attr));
      auto children = element->childNodes();
      for (int k = 0; k < children->length(); ++k) {
        auto child = children->item(k);
        if (child->nodeType() != NODE_ELEMENT) continue;
        Persist(sections, key, DecodeXMLElementName(child->nodeName()), ElementText(child));
      }
    }
  };
  readSections("/project/actions/action", "id", FActionPersist);
  readSections("/project/propertysets/propertyset", "name", FPropertySets);

  if (auto variables = doc->selectSingleNode("/project/variables")) {
    auto children = variables->childNodes();
    for (int k = 0; k < children->length(); ++k) {
      auto child = children->item(k);
      std::string text;
      if (child->nodeType() == NODE_ELEMENT && CDataText(child, text))
        SetPersistentVariableValue(DecodeXMLElementName(child->nodeName()), text);
    }
  }

  FProjectAuthor = ElementText(doc->selectSingleNode("/project/properties/Author"));
  std::string notes;
  if (CDataText(doc->selectSingleNode("/project/properties/Notes"), notes)) FProjectNotes = notes;

  TDateTime value = 0;
  FLastBuildRun = TryStrToDateTime(ElementText(doc->selectSingleNode("/project/properties/LastBuildRun")), value) ? value : 0;
  // Written in the format settings; ISO 8601 text reads as well.
  value = 0;
  FLastBuildStart = TryStrToDateTime(ElementText(doc->selectSingleNode("/project/properties/LastBuildStart")), value) ? value : 0;
  // A state that cannot be read is no success.
  bool state = false;
  FLastBuildState = TryStrToBool(ElementText(doc->selectSingleNode("/project/properties/LastBuildState")), state) && state;
}

void TKWProjectInfo::Load(bool attemptToUpgrade) {
  if (FProjectInfoFilename.empty()) return;
  if (!FileExists(FProjectInfoFilename)) {
    if (attemptToUpgrade) LoadOlderFiles();
    return;
  }
  auto doc = NewXMLDocument();
  {
    TFileMutex lock;
    lock.SetTimeOut(FLockTimeout);
    TFileLockScope scope(lock, FProjectInfoFilename);
    if (!doc->load(FProjectInfoFilename))
      throw Exception("Error loading project information file (" + FProjectInfoFilename + "): " + doc->parseError().reason);
  }
  ReadDocument(doc);
  FModified = false;
}

void TKWProjectInfo::LoadOlderFiles() {
  const std::string variablesFile = WithExtension(FProjectFileName, ".kwv");
  if (FileExists(variablesFile)) {
    auto doc = NewXMLDocument();
    if (doc->load(variablesFile))
      if (auto first = doc->documentElement()) {
        auto children = first->childNodes();
        for (int k = 0; k < children->length(); ++k) {
          std::string text;
          auto child = children->item(k);
          if (child->nodeType() == NODE_ELEMENT && CDataText(child, text)) SetPersistentVariableValue(child->nodeName(), text);
        }
      }
  }
  const std::string dataFile = WithExtension(FProjectFileName, ".kwd");
  if (FileExists(dataFile)) {
    try {
      TOrvelIniFile ini(dataFile);
      TStringList sections;
      ini.ReadSections(sections);
      for (int s = 0; s < sections.Count(); ++s) {
        TStringList lines;
        ini.ReadSectionValues(sections[s], lines);
        const bool isAction = StartsText("{", sections[s]);
        for (int l = 0; l < lines.Count(); ++l) {
          if (isAction)
            ActionPersistValue(sections[s], lines.Names(l), lines.ValueFromIndex(l));
          else
            PropertySetPersistValue(sections[s], lines.Names(l), lines.ValueFromIndex(l));
        }
      }
    } catch (...) {
      // An unreadable data file of an old version is skipped.
    }
  }
}

} // namespace Orvel
