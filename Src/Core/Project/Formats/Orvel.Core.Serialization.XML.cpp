#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"

#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"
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

// The name of an element as nodeName gives it ("prefix:name").
std::string QualifiedName(TXMLNodeRef element) {
  std::string_view prefix = element.Prefix();
  if (prefix.empty()) return std::string(element.LocalName());
  return std::string(prefix) + ":" + std::string(element.LocalName());
}

std::string LowerName(TXMLNodeRef element) {
  return element.Prefix().empty() ? LowerCase(element.LocalName()) : LowerCase(QualifiedName(element));
}

// An element of a project as a block keeps it: project elements hold elements, text and CDATA
// only. The parser turned the CR LF of a section into LF; the writer wrote CR LF.
TStoredXMLNode StoredElement(TXMLNodeRef element) {
  TStoredXMLNode out{TStoredXMLNode::nkElement, QualifiedName(element), {}};
  for (TXMLNodeRef node = element.FirstChild(); node; node = node.NextSibling()) {
    if (node.Type() == NODE_ELEMENT) {
      out.Children.push_back(StoredElement(node));
    } else if (node.Type() == NODE_CDATA_SECTION || node.Type() == NODE_TEXT) {
      std::string text;
      for (char c : node.Content()) {
        if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += c;
      }
      out.Children.push_back({node.Type() == NODE_TEXT ? TStoredXMLNode::nkText : TStoredXMLNode::nkCData, std::move(text), {}});
    }
  }
  return out;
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
  FLeftOut.clear();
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
  if (auto* kept = dynamic_cast<IKeepsStoredBlock*>(impl)) {
    const TStoredBlock& block = *kept->StoredBlock();
    if (block.Format != TStoredBlockFormat::XML) throw Exception(StoredBlockFormatMismatch(block));
    AppendStored(block);
    return;
  }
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
  TKeptItemsWriter kept(*impl, TStoredBlockFormat::XML, [this](const TStoredBlock& block) { AppendStored(block); }, FLeftOut);
  for (const TStoredProperty& sp : StoredProperties(*impl, PropertyEncryptor(static_cast<int>(FCryptoAlgorithm)))) {
    bool cdata = sp.IsStrings;
    if (sp.Prop->IsStringKind())
      cdata = sp.IsScript || IsStringMultiline(sp.Text) || DoesStringHaveWhitespace(sp.Text);
    kept.BeforeProperty(sp.Prop->Name);
    AppendValue(LowerCase(sp.Prop->Name), sp.Text, cdata);
  }
  kept.AfterProperties(false);
  if (auto* custom = dynamic_cast<ICustomPropertyObject*>(impl)) custom->WriteProperties(*this);
  kept.AfterProperties(true);
  size_t written = 0;
  kept.AfterChildren(written);
  object->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
    WriteObject(child);
    kept.AfterChildren(++written);
  });
  kept.End();
}

void TXMLWriter::AppendStored(const TStoredBlock& block) {
  std::function<std::shared_ptr<IXMLDOMNode>(const TStoredXMLNode&)> make = [&](const TStoredXMLNode& node) {
    if (node.Kind == TStoredXMLNode::nkCData) return std::shared_ptr<IXMLDOMNode>(FDocument->createCDATASection(node.Text));
    if (node.Kind == TStoredXMLNode::nkText) return std::shared_ptr<IXMLDOMNode>(FDocument->createTextNode(node.Text));
    std::shared_ptr<IXMLDOMNode> element = FDocument->createElement(node.Text);
    for (const auto& child : node.Children) element->appendChild(make(child));
    return element;
  };
  FCurrentElement->appendChild(make(block.Element));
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

bool TXMLReader::Load(const std::function<bool(IXMLDOMDocument& document)>& load) {
  FErrorString.clear();
  try {
    auto document = CoFreeThreadedDOMDocument60::CreateForReading();
    document->set_preserveWhiteSpace(false);
    // An entity the reader would not expand would cut the value it stands in.
    document->setProperty("ProhibitEntityReferences", true);
    FDocument = document;
    return FinishLoad(load(*document));
  } catch (const std::exception& e) {
    FErrorString = e.what();
    return false;
  }
}

bool TXMLReader::LoadFile(const std::string& fileName) {
  return Load([&](IXMLDOMDocument& document) { return document.load(fileName); });
}

bool TXMLReader::LoadFromStream(std::istream& stream) {
  return Load([&](IXMLDOMDocument& document) {
    stream.clear();
    stream.seekg(0);
    return document.loadFromStream(stream);
  });
}

bool TXMLReader::LoadFromXMLString(const std::string& text) {
  return Load([&](IXMLDOMDocument& document) { return document.loadXML(text); });
}

bool TXMLReader::LoadFromXMLDoc(std::shared_ptr<IXMLDOMDocument> document) {
  FDocument = std::move(document);
  return true;
}

std::shared_ptr<ISerializable> TXMLReader::Deserialize(const std::shared_ptr<ISerializable>& root) {
  FWarnings.Clear();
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
  ReadObject(*object, TXMLNodeRef(element), root ? root : self);
  object->SetObjectStates({});
  return object;
}

std::string TXMLReader::ReadValue(TXMLNodeRef element) {
  TXMLNodeRef first = element.FirstChild();
  switch (first.Type()) {
  case NODE_TEXT:
  case NODE_CDATA_SECTION:
  case NODE_COMMENT:
  case NODE_PROCESSING_INSTRUCTION: return UnEscapeForXML(first.Content());
  default: return {};
  }
}

void TXMLReader::ReadProperty(TSerializableObject& object, const TPropInfo* prop, TXMLNodeRef element) {
  std::string value = ReadValue(element);
  if (prop->Kind == TTypeKind::tkEnumeration && prop->Enum)
    value = TSerializationRegistry::GetEnumValueAlias(*prop->Enum, value);
  if (auto* enc = prop->GetAttribute<SerializeEncryptedAttribute>(); enc && !value.empty()) {
    const std::string key = enc->Key();
    try {
      value = key.empty() ? TCryptoUtils::DecryptString(FCryptoAlgorithm, value)
                          : TCryptoUtils::DecryptStringWithKey(FCryptoAlgorithm, value, key);
    } catch (const std::exception&) {
      if (!enc->PlainWhenUndecryptable()) {
        FWarnings.Add(object, TLoadWarningKind::lwOther, "the value of " + prop->Name + " could not be decrypted.");
        return;
      }
    }
  }
  // A value that is not taken is skipped and reading goes on; the caller hears of it.
  FWarnings.SetProperty(object, prop, value);
}

void TXMLReader::ReadObject(TSerializableObject& object, TXMLNodeRef element, const std::shared_ptr<ISerializable>& root) {
  if (!FHaveProject) {
    FCryptoAlgorithm = AlgorithmOf(root.get());
    FHaveProject = true;
  }
  object.SetObjectStates({osReading});
  struct TLoaded {
    TSerializableObject& Obj;
    TLoadWarningCollector& Warnings;
    ~TLoaded() {
      try {
        Obj.Loaded();
      } catch (...) {
      }
      Obj.SetObjectStates({});
      Warnings.Leave(Obj);
    }
  } loaded{object, FWarnings};
  FWarnings.Enter(object);
  TXMLNodeRef node = element.FirstChild();
  if (!node) return;
  ICustomPropertyObject* custom = nullptr;
  bool customAsked = false;
  std::shared_ptr<ISerializable> self;
  std::string name;
  // What is kept of the element goes back where it stood: after the last property the object
  // has, or after as many children.
  TXMLNodeRef lastKnown;
  size_t children = 0;
  auto keep = [](TXMLNodeRef node, std::string typeName) {
    auto block = std::make_shared<TStoredBlock>();
    block->TypeName = std::move(typeName);
    block->Format = TStoredBlockFormat::XML;
    block->Element = StoredElement(node);
    return block;
  };
  // Walked by sibling links: a list index is a walk of its own, quadratic over large lists.
  for (; node; node = node.NextSibling()) {
    DOMNodeType type = node.Type();
    if (type == NODE_COMMENT || type == NODE_PROCESSING_INSTRUCTION) continue;
    if (type != NODE_ELEMENT) throw Exception("Unexpected content in the element " + QualifiedName(element));
    // Most elements are properties, found without a lower-case copy of the name.
    if (node.Prefix().empty() && !StartsText("as.", node.LocalName()))
      if (const TPropInfo* prop = FLookup.Find(object.ClassType(), node.LocalName())) {
        lastKnown = node;
        ReadProperty(object, prop, node);
        continue;
      }
    name = LowerName(node);
    if (StartsText("as.", name)) {
      if (!customAsked) {
        custom = dynamic_cast<ICustomPropertyObject*>(&object);
        customAsked = true;
      }
      std::string key = name.substr(3);
      if (custom && custom->HasProperty(key)) {
        lastKnown = node;
        try {
          custom->UpdateProperty(key, ReadValue(node));
        } catch (const std::exception& e) {
          FWarnings.Add(object, TLoadWarningKind::lwValue, e.what());
        }
        continue;
      }
      name = std::move(key);
    }
    if (const TPropInfo* prop = FLookup.Find(object.ClassType(), name)) {
      lastKnown = node;
      ReadProperty(object, prop, node);
      continue;
    }
    if (TSerializableClass cls = TSerializationRegistry::FindClass(name)) {
      if (!self) self = object.SelfSerializable(); // cast once for all the children
      auto made = TSerializationRegistry::CreateObject(cls, self, name);
      made->SetRootObject(root);
      ReadObject(*made, node, root);
      object.AddChildObject(made);
      ++children;
      continue;
    }
    if (name.find('.') == std::string::npos) {
      FWarnings.UnknownProperty(object, QualifiedName(node));
      object.KeepStoredItem({keep(node, LowerName(node)), true, lastKnown ? LowerName(lastKnown) : std::string(), 0});
      continue;
    }
    bool raise = false;
    if (auto& proc = ClassNotFoundProc()) proc(name, raise);
    if (raise) throw ESerializableClassNotFound(name, "class : " + name + " not registered");
    // Kept as it stands: where the parent takes a keeper by an object of its own, else by the
    // parent among its children.
    auto block = keep(node, name);
    for (TXMLNodeRef value = node.FirstChild(); value; value = value.NextSibling())
      if (value.Type() == NODE_ELEMENT && value.FirstChild().Type() != NODE_ELEMENT)
        block->Values.emplace_back(LowerName(value), ReadValue(value));
    if (!self) self = object.SelfSerializable();
    if (auto kept = KeepStoredBlock(self, root, block)) {
      object.AddChildObject(kept);
      ++children;
    } else {
      object.KeepStoredItem({std::move(block), false, {}, children});
    }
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
