#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"

#include <cstdio>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "Core/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

namespace Orvel {

namespace {

TCryptoAlgorithm AlgorithmOf(const ISerializable* object) {
  if (auto* project = dynamic_cast<const IKWProject*>(object)) return project->GetCryptoAlgorithm();
  return TCryptoAlgorithm::Blowfish;
}

} // namespace

// ---- Writer ------------------------------------------------------------------------------------

TXMLWriter::TXMLWriter(std::shared_ptr<IXMLDOMDocument> document, std::shared_ptr<IXMLDOMElement> parentElement)
    : FDocument(std::move(document)), FCurrentElement(std::move(parentElement)) {}

bool TXMLWriter::WriteProject(const std::shared_ptr<ISerializable>& project) {
  FCryptoAlgorithm = AlgorithmOf(project.get());
  return WriteRootObject(project);
}

bool TXMLWriter::WriteRootObject(const std::shared_ptr<ISerializable>& object) {
  if (!object) return false;
  try {
    FDocument = CoFreeThreadedDOMDocument60::Create();
    FDocument->appendChild(
        FDocument->createProcessingInstruction("xml", "version=\"1.0\" encoding=\"" + FileEncoding() + "\""));
    FCurrentElement = FDocument->createElement("kilnworth");
    FDocument->appendChild(FCurrentElement);
    WriteObject(object);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TXMLWriter::AppendValue(const std::string& name, const std::string& value, bool cdata) {
  auto element = FDocument->createElement(name);
  std::string escaped = EscapeForXML(value, true, false);
  if (cdata) element->appendChild(FDocument->createCDATASection(escaped));
  else if (!escaped.empty()) element->appendChild(FDocument->createTextNode(escaped));
  FCurrentElement->appendChild(element);
}

void TXMLWriter::WriteObject(const std::shared_ptr<ISerializable>& object) {
  TSerializableObject* impl = object->GetImplementation();
  TObjectStateScope writing(*object, osWriting);
  if (!FDocument || !FCurrentElement) return;
  std::string typeName = GetSerializeName(*impl);
  if (typeName.empty()) throw Exception("No SerializeName for " + impl->ClassName());
  auto element = FDocument->createElement(typeName);
  FCurrentElement->appendChild(element);
  auto parent = FCurrentElement;
  FCurrentElement = element;
  struct TBack {
    TXMLWriter& W;
    std::shared_ptr<IXMLDOMElement> Parent;
    ~TBack() { W.FCurrentElement = Parent; }
  } back{*this, parent};
  for (const TStoredProperty& sp : StoredProperties(*impl, PropertyEncryptor(static_cast<int>(FCryptoAlgorithm)))) {
    bool cdata = sp.IsStrings;
    if (sp.Prop->IsStringKind())
      cdata = sp.IsScript || IsStringMultiline(sp.Text) || DoesStringHaveWhitespace(sp.Text);
    AppendValue(LowerCase(sp.Prop->Name), sp.Text, cdata);
  }
  if (auto* custom = dynamic_cast<ICustomPropertyObject*>(impl)) custom->WriteProperties(*this);
  object->GetChildren([&](const std::shared_ptr<ISerializable>& child) { WriteObject(child); });
}

void TXMLWriter::WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) {
  if (type == ptString && value.empty()) return;
  AppendValue("as." + LowerCase(name), value, IsStringMultiline(value));
}

void TXMLWriter::Format() {
  if (!FPrettyFormat || !FDocument) return;
  int level = 0;
  if (auto root = FDocument->documentElement()) PrettyFormatXML(root, 2, level);
}

std::string TXMLWriter::SaveToBytes() {
  if (!FDocument) throw Exception("There is no document to save");
  Format();
  std::ostringstream out;
  XMLSaveToStream(FDocument, out);
  return out.str();
}

bool TXMLWriter::WriteToStream(std::ostream& stream) {
  try {
    std::string bytes = SaveToBytes();
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(stream);
  } catch (const std::exception&) {
    return false;
  }
}

bool TXMLWriter::WriteToFile(const std::string& fileName) {
  TFileWriter::SaveBytesToFile(fileName, SaveToBytes());
  return true;
}

std::string TXMLWriter::SaveAsXMLString() {
  try {
    if (!FDocument) return {};
    Format();
    return FDocument->xml();
  } catch (const std::exception&) {
    return {};
  }
}

// ---- Reader ------------------------------------------------------------------------------------

TXMLReader::TXMLReader(std::shared_ptr<IXMLDOMDocument> document, const std::shared_ptr<IXMLDOMElement>& parentElement)
    : FDocument(std::move(document)) {
  if (!parentElement || !parentElement->hasChildNodes())
    throw Exception("TXMLReader.Create - AParentElement has zero child nodes!");
  FCurrentElement = std::dynamic_pointer_cast<IXMLDOMElement>(parentElement->firstChild());
}

bool TXMLReader::FinishLoad(bool ok) {
  if (!ok) {
    TXMLDOMParseError e = FDocument->parseError();
    FErrorString = e.reason + "\r\nLine : " + std::to_string(e.line) + "\r\nChar : " + std::to_string(e.linepos);
  }
  return ok;
}

bool TXMLReader::LoadFile(const std::string& fileName) {
  FErrorString.clear();
  try {
    FDocument = CoFreeThreadedDOMDocument60::Create();
    FDocument->set_preserveWhiteSpace(false);
    return FinishLoad(FDocument->load(fileName));
  } catch (const std::exception& e) {
    FErrorString = e.what();
    return false;
  }
}

bool TXMLReader::LoadFromStream(std::istream& stream) {
  FErrorString.clear();
  try {
    FDocument = CoFreeThreadedDOMDocument60::Create();
    FDocument->set_preserveWhiteSpace(false);
    stream.clear();
    stream.seekg(0);
    return FinishLoad(XMLLoadFromStream(FDocument, stream));
  } catch (const std::exception& e) {
    FErrorString = e.what();
    return false;
  }
}

bool TXMLReader::LoadFromXMLString(const std::string& text) {
  FErrorString.clear();
  try {
    FDocument = CoFreeThreadedDOMDocument60::Create();
    FDocument->set_preserveWhiteSpace(false);
    return FinishLoad(FDocument->loadXML(text));
  } catch (const std::exception& e) {
    FErrorString = e.what();
    return false;
  }
}

bool TXMLReader::LoadFromXMLDoc(std::shared_ptr<IXMLDOMDocument> document) {
  FDocument = std::move(document);
  return true;
}

std::shared_ptr<ISerializable> TXMLReader::Deserialize(const std::shared_ptr<ISerializable>& root) {
  if (!FDocument) return nullptr;
  auto docElement = FDocument->documentElement();
  if (!docElement) return nullptr;
  if (!SameText(docElement->nodeName(), "kilnworth")) throw Exception("Invalid project file");
  if (!docElement->hasChildNodes()) return nullptr;
  auto first = docElement->firstChild();
  while (first && first->nodeType() == NODE_COMMENT) first = first->nextSibling();
  auto element = std::dynamic_pointer_cast<IXMLDOMElement>(first);
  if (!element || first->nodeType() != NODE_ELEMENT) throw Exception("Invalid project file");
  FCurrentElement = element;
  std::string name = element->nodeName();
  TSerializableClass cls = FRootClass ? FRootClass : TSerializationRegistry::FindClass(name);
  if (!cls) {
    bool raise = false;
    if (auto& proc = ClassNotFoundProc()) proc(name, raise);
    if (raise) throw ESerializableClassNotFound(name, "class not found for : " + name);
    return nullptr;
  }
  auto object = TSerializationRegistry::CreateObject(cls, nullptr, "");
  object->SetObjectStates({osReading});
  object->SetRootObject(root);
  std::shared_ptr<ISerializable> self = object;
  ReadObject(*object, root ? root : self);
  object->SetObjectStates({});
  return object;
}

std::string TXMLReader::ReadValue(const std::shared_ptr<IXMLDOMNode>& element) const {
  auto first = element->firstChild();
  if (!first) return {};
  if (first->nodeType() == NODE_CDATA_SECTION) {
    if (auto cdata = std::dynamic_pointer_cast<IXMLDOMCharacterData>(first)) return UnEscapeForXML(cdata->data());
  }
  Variant value = first->nodeValue();
  if (value.IsNull() || value.IsEmpty()) return {};
  return UnEscapeForXML(VarToStr(value));
}

void TXMLReader::ReadObject(TSerializableObject& object, const std::shared_ptr<ISerializable>& root) {
  if (!FHaveProject) {
    FCryptoAlgorithm = AlgorithmOf(root.get());
    FHaveProject = true;
  }
  object.SetObjectStates({osReading});
  struct TLoaded {
    TSerializableObject& Obj;
    ~TLoaded() {
      try {
        Obj.Loaded();
      } catch (...) {
      }
      Obj.SetObjectStates({});
    }
  } loaded{object};
  auto element = FCurrentElement;
  if (!element->hasChildNodes()) return;
  std::unordered_map<std::string, const TPropInfo*> lookup;
  for (const TPropInfo* prop : object.ClassType().Properties())
    if (prop->IsPublished() && prop->IsWritable() && prop->Kind != TTypeKind::tkMethod) lookup[LowerCase(prop->Name)] = prop;
  auto* custom = dynamic_cast<ICustomPropertyObject*>(&object);
  // Walked by sibling links: a list index is a walk of its own, quadratic over large lists.
  for (auto node = element->firstChild(); node; node = node->nextSibling()) {
    if (node->nodeType() == NODE_COMMENT || node->nodeType() == NODE_PROCESSING_INSTRUCTION) continue;
    if (node->nodeType() != NODE_ELEMENT)
      throw Exception("Unexpected content in the element " + element->nodeName());
    auto child = std::dynamic_pointer_cast<IXMLDOMElement>(node);
    std::string name = LowerCase(child->nodeName());
    if (StartsText("as.", name)) {
      name = name.substr(3);
      if (custom && custom->HasProperty(name)) {
        try {
          custom->UpdateProperty(name, ReadValue(child));
        } catch (const std::exception& e) {
          FWarnings.push_back(name + ": " + e.what());
        }
        continue;
      }
    }
    if (auto it = lookup.find(name); it != lookup.end()) {
      const TPropInfo* prop = it->second;
      try {
        std::string value = ReadValue(child);
        if (prop->Kind == TTypeKind::tkEnumeration && prop->Enum)
          value = TSerializationRegistry::GetEnumValueAlias(*prop->Enum, value);
        if (auto* enc = prop->GetAttribute<SerializeEncryptedAttribute>(); enc && !value.empty()) {
          value = enc->Password.empty() ? TCryptoUtils::DecryptString(FCryptoAlgorithm, value)
                                        : TCryptoUtils::DecryptStringWithKey(FCryptoAlgorithm, value, enc->Password);
        }
        SetPropAsString(object, prop, value);
      } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
        std::fflush(stdout);
        FWarnings.push_back(prop->Name + ": " + e.what());
      }
      continue;
    }
    if (TSerializationRegistry::FindClass(name)) {
      auto made = TSerializationRegistry::CreateObject(TSerializationRegistry::FindClass(name), object.SelfSerializable(), "");
      made->SetRootObject(root);
      FCurrentElement = child;
      struct TUp {
        TXMLReader& R;
        std::shared_ptr<IXMLDOMElement> E;
        ~TUp() { R.FCurrentElement = E; }
      } up{*this, element};
      ReadObject(*made, root);
      object.AddChildObject(made);
      continue;
    }
    if (name.find('.') == std::string::npos) continue;
    bool raise = false;
    if (auto& proc = ClassNotFoundProc()) proc(name, raise);
    if (raise) throw ESerializableClassNotFound(name, "class : " + name + " not registered");
  }
}

std::shared_ptr<ISerializable> CopyXMLObject(const std::shared_ptr<ISerializable>& source,
                                             const std::shared_ptr<ISerializable>& root) {
  TXMLWriter writer;
  writer.SetCryptoAlgorithm(AlgorithmOf(root.get()));
  if (!writer.WriteRootObject(source)) throw Exception("The object could not be copied");
  TXMLReader reader;
  if (!reader.LoadFromXMLDoc(writer.GetXMLDocument())) throw Exception(reader.GetErrorString());
  return reader.Deserialize(root);
}

} // namespace Orvel
