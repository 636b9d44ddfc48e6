/*
 * Turns trees of serializable objects into object XML and back, and copies such trees in memory
 * without any XML. The writer builds a DOM document: WriteRootObject starts it, WriteObject
 * recurses through the children, and the save methods put out what was built. The reader needs a
 * loaded document, takes its first object with ReadRootObject and moves on to the siblings with
 * ReadObject. Both keep their place in FCurrentElement, which moves down into a nested object and
 * must be put back afterwards. WritesProperty picks the properties for file and copy alike, and
 * both reader and copier finish an object in the same order: content, object ID, Loaded.
 */
#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"

#include <array>
#include <istream>
#include <ostream>
#include <sstream>

#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

IOVXMLFiler::~IOVXMLFiler() = default;
IOVXMLWriter::~IOVXMLWriter() = default;
IOVXMLReader::~IOVXMLReader() = default;
TOVXMLFiler::~TOVXMLFiler() = default;

namespace {

// The element names that writer and reader must agree on. The document element is written as
// "OVXML", but the reader does not check its name.
const char* const kObject = "Object";
const char* const kProperty = "Property";
const char* const kCustomProperty = "CustomProperty";

std::string AttributeText(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name) {
  return VarToStr(element->getAttribute(name));
}

// Tells a missing attribute from an empty one: XMLID="" counts as present.
bool HasAttribute(const std::shared_ptr<IXMLDOMElement>& element, const std::string& name) {
  return !element->getAttribute(name).IsNull();
}

// Accepts null, so the result of firstChild() can be passed in unchecked.
bool IsCData(const std::shared_ptr<IXMLDOMNode>& node) { return node && node->nodeType() == NODE_CDATA_SECTION; }

// The node value of the element's first child; empty without a child (or for a child element).
std::string FirstChildValue(const std::shared_ptr<IXMLDOMElement>& element) {
  auto first = element->firstChild();
  return first ? VarToStr(first->nodeValue()) : std::string();
}

// The stored text of a "MultiValue" string: a CDATA section for "1" (anything else reads as
// empty), the first child's node value otherwise.
std::string MultiValueText(const std::shared_ptr<IXMLDOMElement>& element) {
  // Both forms are unescaped, CDATA included, because the writer escapes the text before it
  // chooses between a text node and a CDATA section.
  auto first = element->firstChild();
  if (AttributeText(element, "MultiValue") == "1") return IsCData(first) ? UnEscapeForXML(first->text()) : std::string();
  return first ? UnEscapeForXML(VarToStr(first->nodeValue())) : std::string();
}

// Gives null for text, comments and null nodes alike; callers test the result instead of the node
// type.
std::shared_ptr<IXMLDOMElement> AsElement(const std::shared_ptr<IXMLDOMNode>& node) {
  return std::dynamic_pointer_cast<IXMLDOMElement>(node);
}

// Raises ESerializableClassNotFound when the host's ClassNotFoundProc asks for it.
void ClassNotFound(const std::string& className) {
  // Stays false when no host procedure is set, so an unknown class is then skipped quietly and
  // CreateByClassName returns null.
  bool raise = false;
  if (auto& proc = ClassNotFoundProc()) proc(className, raise);
  if (raise) throw ESerializableClassNotFound(className, "class : " + className + " not registered");
}

std::shared_ptr<ISerializable> CreateByClassName(const std::string& className, const std::shared_ptr<ISerializable>& parent) {
  TSerializableClass cls = TSerializationRegistry::FindClassByClassName(className);
  if (!cls) {
    ClassNotFound(className);
    return nullptr;
  }
  auto obj = TSerializationRegistry::CreateObject(cls, parent, className);
  return obj ? obj->SelfSerializable() : nullptr;
}

// Whether the writer stores the property: published, readable and writable; stored (or forced);
// strings and string lists only when not empty; other objects never; ordinals not at their
// declared default unless forced.
bool WritesProperty(TSerializableObject& obj, const TPropInfo* prop) {
  // These conditions hold even for forced properties: SerializeIfForced overrides only the stored
  // check and the default check, not the test for empty strings.
  if (!prop->IsPublished() || !prop->IsReadable() || !prop->IsWritable() || prop->Kind == TTypeKind::tkMethod) return false;
  const bool forced = prop->HasAttribute<SerializeIfForced>();
  if (!forced && !prop->IsStored(obj)) return false;
  if (prop->IsStringKind()) return prop->GetStr && !prop->GetStr(obj).empty();
  if (prop->Kind == TTypeKind::tkClass) {
    if (prop->TypeName != "TStrings" || !prop->GetStrings) return false;
    const TStringList* list = prop->GetStrings(obj);
    return list && !list->Text().empty();
  }
  // The reader does not touch a property that was left out, which therefore keeps the value a new
  // object starts with.
  if (prop->Kind == TTypeKind::tkInterface) return false;
  // With a declared default of 5, a value of 5 is left out and 6 is written. NoDefault turns the
  // comparison off, so such ordinals are written whatever their value.
  if (!forced && prop->IsOrdinal() && prop->Default != NoDefault && prop->GetOrd && prop->GetOrd(obj) == prop->Default)
    return false;
  return true;
}

// Reduces the string type names to one spelling: "WideString" becomes "WIDESTRING" and then
// "STRING", and "TStrings" ends as "STRING" too. The upper-casing must come first, since the table
// is in capitals. Matches inside longer names are replaced as well.
std::string StripStringSuffixes(std::string type) {
  type = UpperCase(type);
  static const std::array<const char*, 8> kStringTypes = {"UTF8STRING", "WIDESTRING", "UNICODESTRING", "ANSISTRING",
                                                          "SHORTSTRING", "TSTRINGS", "TVARIABLENAME", "TSCRIPTPROPERTY"};
  for (const char* s : kStringTypes) type = StringReplace(type, s, "STRING", {rfReplaceAll});
  return type;
}

bool BothIn(const std::string& a, const std::string& b, std::initializer_list<const char*> group) {
  bool inA = false, inB = false;
  for (const char* g : group) {
    inA = inA || a == g;
    inB = inB || b == g;
  }
  return inA && inB;
}

} // namespace

// Decides whether a stored value can be read without a registered converter. Letter case does not
// matter.
bool OVXMLTypesCompatible(const std::string& storedType, const std::string& currentType) {
  if (storedType == currentType) return true;
  const std::string a = StripStringSuffixes(storedType), b = StripStringSuffixes(currentType);
  if (a == b) return true;
  // The groups do not chain: INTEGER matches both INT64 and TBUILDVARIABLETYPE, yet INT64 and
  // TBUILDVARIABLETYPE do not match each other.
  return BothIn(a, b, {"BOOLEAN", "WORDBOOL"}) || BothIn(a, b, {"INTEGER", "CARDINAL", "INT64"}) ||
         BothIn(a, b, {"INTEGER", "TBUILDVARIABLETYPE"});
}

// ---- Writer ------------------------------------------------------------------------------------

TOVXMLWriter::TOVXMLWriter(bool forceDefaults) : FForceDefaults(forceDefaults) {}

// Adds no declaration and no document element; WriteObject appends straight under parentElement,
// and writes nothing if either argument is null.
TOVXMLWriter::TOVXMLWriter(const std::shared_ptr<IXMLDOMDocument2>& document, const std::shared_ptr<IXMLDOMElement>& parentElement) {
  FDocument = document;
  FCurrentElement = parentElement;
}

TOVXMLWriter::~TOVXMLWriter() = default;

// Any exception below, such as the one for a kept stored block, ends the whole write and comes
// back as false. A null object returns earlier and leaves the previous document and left-out list
// alone.
bool TOVXMLWriter::WriteRootObject(const std::shared_ptr<ISerializable>& obj) {
  if (!obj) return false;
  // Cleared here and not in WriteObject, which recurses and adds lines for each object of the
  // tree.
  FLeftOut.clear();
  try {
    FDocument = CoFreeThreadedDOMDocument60::Create();
    // The XML declaration has to be the first node, so it is appended before the document element.
    FDocument->appendChild(
        FDocument->createProcessingInstruction("xml", "version=\"1.0\" encoding=\"" + FileEncoding() + "\""));
    FCurrentElement = FDocument->createElement("OVXML");
    FDocument->appendChild(FCurrentElement);
    WriteObject(obj);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Appends one object with its published properties, then its custom properties, then its children.
// The object stays in the osWriting state until its children are done.
void TOVXMLWriter::WriteObject(const std::shared_ptr<ISerializable>& obj) {
  if (!obj) return;
  TObjectStateScope writing(*obj, osWriting);
  if (!FDocument || !FCurrentElement) return;
  TSerializableObject* impl = obj->GetImplementation();
  // Thrown before this object's element is created. A direct caller of WriteObject gets the
  // exception; WriteRootObject turns it into false.
  if (auto* kept = dynamic_cast<IKeepsStoredBlock*>(impl)) throw Exception(StoredBlockFormatMismatch(*kept->StoredBlock()));
  TKeptItemsWriter::LeaveOut(*impl, FLeftOut);
  auto element = FDocument->createElement(kObject);
  // The new ID is set on the source object itself, so a later write of the same object gives the
  // same XMLID.
  if (obj->GetObjectID().empty()) obj->SetObjectID(NewGUIDString());
  element->setAttribute("Class", Variant(impl->ClassName()));
  element->setAttribute("XMLID", Variant(obj->GetObjectID()));
  FCurrentElement->appendChild(element);
  auto parent = FCurrentElement;
  FCurrentElement = element;
  // Puts the parent element back on an exception too. Without it the next sibling would be written
  // inside this object's element.
  struct TRestore {
    std::shared_ptr<IXMLDOMElement>& Current;
    std::shared_ptr<IXMLDOMElement> Parent;
    ~TRestore() { Current = Parent; }
  } restore{FCurrentElement, parent};
  WriteProperties(*impl);
  // The object calls back into WriteProperty below, which appends to FCurrentElement; that must
  // still be this object's element.
  if (auto* custom = dynamic_cast<ICustomPropertyObject*>(impl)) custom->WriteProperties(*this);
  obj->GetChildren([this](const std::shared_ptr<ISerializable>& child) { WriteObject(child); });
}

void TOVXMLWriter::WriteProperties(TSerializableObject& obj) {
  if (!FCurrentElement) return;
  for (const TPropInfo* prop : *GetObjectTypeInfo(obj).props) {
    if (!WritesProperty(obj, prop)) continue;
    auto element = FDocument->createElement(kProperty);
    if (prop->IsStringKind()) {
      std::string value = prop->GetStr(obj);
      // Encryption comes before the tests for line breaks and whitespace, so the choice of node
      // and the escaping apply to the text that is really stored.
      if (auto* enc = prop->GetAttribute<SerializeEncryptedAttribute>(); enc && FEncrypt) value = FEncrypt(value, enc->Key());
      // "abc" gets MultiValue "0" and a text node; "a\nb" gets "1" and a CDATA section. The reader
      // drops the value if the attribute says "1" and no CDATA follows, so the two must change
      // together.
      const bool single = !IsStringMultiline(value) && !DoesStringHaveWhitespace(value);
      element->setAttribute("MultiValue", Variant(std::string(single ? "0" : "1")));
      element->setAttribute("name", Variant(prop->Name));
      element->setAttribute("type", Variant(prop->TypeName));
      const std::string escaped = EscapeForXML(value, true, false);
      if (single)
        element->appendChild(FDocument->createTextNode(escaped));
      else
        element->appendChild(FDocument->createCDATASection(escaped));
    } else if (prop->Kind == TTypeKind::tkClass) {
      // String lists carry no MultiValue attribute; the reader recognises them by type and accepts
      // nothing but a CDATA section.
      element->setAttribute("name", Variant(prop->Name));
      element->setAttribute("type", Variant(prop->TypeName));
      // Escaped like every other value, so that the reader's unescaping gives the list back as
      // it was (and a "]]>" inside cannot end the section).
      element->appendChild(FDocument->createCDATASection(EscapeForXML(prop->GetStrings(obj)->Text(), true, false)));
    } else {
      std::string text = GetPropAsString(obj, prop);
      if (IsBoolType(prop)) text = LowerCase(text);
      element->setAttribute("name", Variant(prop->Name));
      element->setAttribute("type", Variant(prop->TypeName));
      element->appendChild(FDocument->createTextNode(EscapeForXML(text, true, false)));
    }
    FCurrentElement->appendChild(element);
  }
}

// Unlike published properties, a custom property is written even when its value is empty, and it
// is not passed through FEncrypt.
void TOVXMLWriter::WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) {
  if (!FDocument || !FCurrentElement) return;
  auto element = FDocument->createElement(kCustomProperty);
  element->setAttribute("name", Variant(name));
  // Stored as the enumeration's name; ReadCustomProperty turns it back into a value to choose how
  // the text is read.
  element->setAttribute("type", Variant(EnumName(type)));
  const std::string escaped = EscapeForXML(value, true, false);
  if (type == ptString || type == ptStrings) {
    TStringList lines;
    lines.SetText(value);
    // An empty value gives no lines and "abc" gives one, so both pass the line test; "a\nb" gives
    // two and goes into CDATA.
    const bool single = lines.Count() <= 1 && !DoesStringHaveWhitespace(value);
    element->setAttribute("MultiValue", Variant(std::string(single ? "0" : "1")));
    if (single)
      element->appendChild(FDocument->createTextNode(escaped));
    else
      element->appendChild(FDocument->createCDATASection(escaped));
  } else {
    element->appendChild(FDocument->createTextNode(escaped));
  }
  FCurrentElement->appendChild(element);
}

void TOVXMLWriter::Indent() {
  if (!FPrettyFormat || !FDocument) return;
  int level = 0;
  PrettyFormatXML(FDocument->documentElement(), 2, level);
}

bool TOVXMLWriter::SaveFile(const std::string& fileName) {
  if (!FDocument) return false;
  try {
    Indent();
    FDocument->save(fileName); // a temporary file renamed over the target
    // Set only after the save succeeded; a failed save keeps the earlier name.
    FFileName = fileName;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TOVXMLWriter::SaveToStream(std::ostream& stream) {
  if (!FDocument) return false;
  try {
    Indent();
    // Built in memory first, so that a failure leaves the stream untouched.
    std::ostringstream bytes;
    XMLSaveToStream(FDocument, bytes);
    const std::string s = bytes.str();
    stream.write(s.data(), static_cast<std::streamsize>(s.size()));
    // A stream that fails on the write gives false here through its state.
    return static_cast<bool>(stream);
  } catch (const std::exception&) {
    return false;
  }
}

// Empty text stands for a missing document and for a failure alike.
std::string TOVXMLWriter::SaveAsXMLString() {
  if (!FDocument) return {};
  try {
    Indent();
    return FDocument->xml();
  } catch (const std::exception&) {
    return {};
  }
}

// ---- Reader ------------------------------------------------------------------------------------

TOVXMLReader::TOVXMLReader() = default;

TOVXMLReader::TOVXMLReader(const std::shared_ptr<IXMLDOMDocument2>& document, const std::shared_ptr<IXMLDOMElement>& parentElement) {
  FDocument = document;
  // A null parent raises the same exception as one without children.
  if (!parentElement || !parentElement->hasChildNodes())
    throw Exception("TOVXMLReader.Create - AParentElement has zero child nodes!");
  FCurrentElement = AsElement(parentElement->firstChild());
}

TOVXMLReader::~TOVXMLReader() = default;

// Shared by the three parsing loads. A new document replaces the old one before parsing starts, so
// after a failed load the earlier document is gone. FErrorString then holds either the parser's
// reason with line and character, or the exception's message.
template <class LoadFn>
bool TOVXMLReader::Load(LoadFn&& load) {
  FErrorString.clear();
  try {
    FDocument = CoFreeThreadedDOMDocument60::Create();
    // Must be set before parsing: with whitespace kept, the first child of an indented document
    // would be a text node, and ReadRootObject, which looks only at the first child, would find no
    // object.
    FDocument->set_preserveWhiteSpace(false);
    if (!load(*FDocument)) {
      const TXMLDOMParseError e = FDocument->parseError();
      FErrorString = e.reason + "\r\nLine : " + std::to_string(e.line) + "\r\nChar : " + std::to_string(e.linepos);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    FErrorString = e.what();
    return false;
  }
}

bool TOVXMLReader::LoadFile(const std::string& fileName) {
  FFileName = fileName;
  return Load([&](IXMLDOMDocument2& doc) { return doc.load(fileName); });
}

bool TOVXMLReader::LoadFromStream(std::istream& stream) {
  return Load([&](IXMLDOMDocument2& doc) {
    // The error flags are cleared first because seekg does nothing while the fail bit is set.
    stream.clear();
    stream.seekg(0);
    return doc.loadFromStream(stream);
  });
}

bool TOVXMLReader::LoadFromXMLString(const std::string& text) {
  return Load([&](IXMLDOMDocument2& doc) { return doc.loadXML(text); });
}

// Shares the caller's document and does not parse it, so the whitespace setting of Load does not
// apply. Returns true even for null; reading then gives no object.
bool TOVXMLReader::LoadFromXMLDoc(const std::shared_ptr<IXMLDOMDocument2>& document) {
  FDocument = document;
  return true;
}

// Leaves obj null when there is no document, when the first child is not an "Object" element, or
// when a given target is of another class.
void TOVXMLReader::ReadRootObject(const std::shared_ptr<ISerializable>& target, const std::shared_ptr<ISerializable>& root,
                                  std::shared_ptr<ISerializable>& obj) {
  obj = nullptr;
  if (!FDocument) return;
  auto docElement = FDocument->documentElement();
  if (!docElement) return;
  if (docElement->hasChildNodes()) {
    auto first = AsElement(docElement->firstChild());
    if (target) {
      if (first && first->nodeName() == kObject) {
        FCurrentElement = first;
        if (target->GetImplementation()->ClassName() == AttributeText(first, "Class")) obj = target;
      }
    } else if (first) {
      FCurrentElement = first;
      obj = CreateByClassName(AttributeText(first, "Class"), nullptr);
      if (first->nodeName() != kObject) obj = nullptr;
    }
    if (obj) {
      obj->SetRootObject(root);
      // SetRootObject may have been given null, so the object is asked for its root; if it names
      // none, it is the root for its own children.
      auto r = obj->GetRootObject();
      ReadData(obj, r ? r : obj);
    }
  }
  // Marks that the first object has been read: from here on ReadObject steps through siblings. If
  // nothing was read it stays null, and ReadObject tries the first object again.
  FRoot = obj;
}

// A null obj does not always mean the end. For an object A, another element and an object B, three
// calls give A, null and B.
void TOVXMLReader::ReadObject(const std::shared_ptr<ISerializable>& target, const std::shared_ptr<ISerializable>& root,
                              std::shared_ptr<ISerializable>& obj) {
  obj = nullptr;
  if (!FCurrentElement) return;
  if (!FRoot) {
    ReadRootObject(target, nullptr, obj);
    return;
  }
  auto next = AsElement(FCurrentElement->nextSibling());
  if (!next) return;
  // Moves on before the name is checked, so the next call continues behind an element that is not
  // an object.
  FCurrentElement = next;
  if (next->nodeName() != kObject) return;
  const std::string className = AttributeText(next, "Class");
  if (target) {
    if (target->GetImplementation()->ClassName() == className) {
      obj = target;
      target->SetRootObject(root);
      ReadData(target, root ? target->GetRootObject() : target);
    } else {
      // A class other than the target's is reported like an unregistered one; unless the host asks
      // to raise, obj stays null.
      ClassNotFound(className);
    }
    return;
  }
  obj = CreateByClassName(className, nullptr);
  if (!obj) return;
  obj->SetRootObject(root);
  ReadData(obj, root ? root : obj);
}

// Expects FCurrentElement to be the element of this object. The ID comes from the file after the
// content has been read, and an element without XMLID leaves the object's own ID alone.
void TOVXMLReader::ReadData(const std::shared_ptr<ISerializable>& obj, const std::shared_ptr<ISerializable>& root) {
  TObjectStateScope reading(*obj, osReading);
  ReadChildren(obj, root);
  if (HasAttribute(FCurrentElement, "XMLID")) obj->SetObjectID(AttributeText(FCurrentElement, "XMLID"));
  // Called last, when properties, children and ID are in place, and still in the osReading state.
  // Children have had their own Loaded call before their parent.
  obj->Loaded();
}

void TOVXMLReader::ReadChildren(const std::shared_ptr<ISerializable>& obj, const std::shared_ptr<ISerializable>& root) {
  TSerializableObject* impl = obj->GetImplementation();
  auto* custom = dynamic_cast<ICustomPropertyObject*>(impl);
  for (auto node = FCurrentElement->firstChild(); node; node = node->nextSibling()) {
    auto element = AsElement(node);
    if (!element) continue; // comments and other non-element nodes carry nothing
    const std::string name = element->nodeName();
    if (name == kObject) {
      auto parent = FCurrentElement;
      FCurrentElement = element;
      // ReadData reads XMLID from FCurrentElement after this loop, so without the restore a parent
      // would take the ID of its last child.
      struct TRestore {
        std::shared_ptr<IXMLDOMElement>& Current;
        std::shared_ptr<IXMLDOMElement> Parent;
        ~TRestore() { Current = Parent; }
      } restore{FCurrentElement, parent};
      ReadChildObject(obj, root);
    } else if (name == kCustomProperty) {
      // Dropped when the object does not take custom properties; elements with other names are
      // passed over too.
      if (custom) ReadCustomProperty(*custom, element);
    } else if (name == kProperty) {
      ReadProperty(*impl, element);
    }
  }
}

void TOVXMLReader::ReadChildObject(const std::shared_ptr<ISerializable>& parent, const std::shared_ptr<ISerializable>& root) {
  auto child = CreateByClassName(AttributeText(FCurrentElement, "Class"), parent);
  // An unknown class drops the child with everything below it, and reading goes on with the next
  // sibling.
  if (!child) return;
  child->SetRootObject(root);
  ReadData(child, root);
  // Added only once fully read, so the parent receives a child with its properties, its ID and its
  // own children.
  parent->AddChildObject(child);
}

// Sets one published property from its stored text. A property that is unknown, not writable or of
// a type that cannot be converted is skipped without a report.
void TOVXMLReader::ReadProperty(TSerializableObject& obj, const std::shared_ptr<IXMLDOMElement>& element) {
  const std::string name = obj.GetRenamedProperty(AttributeText(element, "name"));
  const TPropInfo* prop = FindPropInfo(obj, name);
  if (!prop || !prop->IsPublished() || prop->Kind == TTypeKind::tkMethod || !prop->IsWritable()) return;
  std::string type = AttributeText(element, "type");
  TTypeConversionFunc convert;
  // A stored "Integer" reads straight into an "Int64" property; a pair outside the compatible
  // groups needs a registered converter.
  if (!OVXMLTypesCompatible(type, prop->TypeName)) {
    convert = TSerializationRegistry::GetTypeConvertor(type, prop->TypeName);
    if (!convert) return;
    // After this the branches below go by the current type; for compatible types they go by the
    // stored one, which tells how the text was written.
    type = prop->TypeName;
  }
  auto first = element->firstChild();
  std::string value;
  if (SameText(type, "TVariableName")) {
    value = UnEscapeForXML(FirstChildValue(element));
    if (convert) value = convert(value);
  } else if (SameText(type, "String")) {
    value = MultiValueText(element);
  } else if (SameText(type, "TStrings")) {
    // Without a CDATA section the list keeps what it holds; it is not emptied.
    if (!IsCData(first)) return;
    value = UnEscapeForXML(first->text());
  } else {
    if (first) value = UnEscapeForXML(IsCData(first) ? first->text() : VarToStr(first->nodeValue()));
    if (convert) value = convert(value);
    // Comes after the conversion, so that the alias lookup gets a value meant for the current
    // enumeration.
    if (prop->Kind == TTypeKind::tkEnumeration && prop->Enum) value = TSerializationRegistry::GetEnumValueAlias(*prop->Enum, value);
  }
  SetPropAsString(obj, prop, value);
}

void TOVXMLReader::ReadCustomProperty(ICustomPropertyObject& obj, const std::shared_ptr<IXMLDOMElement>& element) {
  const std::string name = AttributeText(element, "name");
  const int type = EnumInfoOf<TCustomPropType>().ValueOf(AttributeText(element, "type"));
  std::string value;
  // Only the two string types carry MultiValue; the other types are read from the first child
  // directly.
  if (type == ptString || type == ptStrings)
    value = MultiValueText(element);
  else
    value = UnEscapeForXML(FirstChildValue(element));
  obj.UpdateProperty(name, value);
}

// ---- In-memory copy ----------------------------------------------------------------------------

namespace {

// Hands the source's custom properties straight to the copy.
class TCustomPropertyCopier : public ICustomPropertyWriter {
public:
  explicit TCustomPropertyCopier(ICustomPropertyObject& target) : FTarget(target) {}
  // The type is not passed on because UpdateProperty takes only a name and text. No escaping is
  // needed, as no XML lies between.
  void WriteProperty(const std::string& name, TCustomPropType, const std::string& value) override {
    FTarget.UpdateProperty(name, value);
  }

private:
  ICustomPropertyObject& FTarget;
};

void CopyProperties(TSerializableObject& source, TSerializableObject& copy) {
  for (const TPropInfo* prop : *GetObjectTypeInfo(source).props) {
    if (!WritesProperty(source, prop)) continue;
    // The copy is of the same class, so the property is the copy's own.
    if (prop->IsStringKind()) {
      if (prop->SetStr) prop->SetStr(copy, prop->GetStr(source));
    } else if (prop->Kind == TTypeKind::tkClass) {
      // The source list cannot be null here: WritesProperty has already turned down missing and
      // empty lists.
      if (TStringList* to = prop->GetStrings(copy)) to->Assign(*prop->GetStrings(source));
    } else if (prop->IsOrdinal()) {
      if (prop->SetOrd) prop->SetOrd(copy, prop->GetOrd(source));
    } else if (prop->Kind == TTypeKind::tkFloat) {
      // Copied as a number, so no digits are lost on a way through text; ordinals and variants
      // likewise use their own accessors.
      if (prop->SetFloat) prop->SetFloat(copy, prop->GetFloat(source));
    } else if (prop->Kind == TTypeKind::tkVariant) {
      if (prop->SetVar) prop->SetVar(copy, prop->GetVar(source));
    } else {
      SetPropAsString(copy, prop, GetPropAsString(source, prop));
    }
  }
}

// Copies one object and, by recursion, its children. Gives null when the class is not registered
// and the host does not ask to raise.
std::shared_ptr<ISerializable> CopyObject(const std::shared_ptr<ISerializable>& source, const std::shared_ptr<ISerializable>& parent,
                                          const std::shared_ptr<ISerializable>& root, bool isRoot) {
  TSerializableObject* from = source->GetImplementation();
  std::shared_ptr<ISerializable> copy;
  {
    TObjectStateScope writing(*source, osWriting);
    // An ID missing on the source is created there first, so that source and copy end up with the
    // same one.
    if (source->GetObjectID().empty()) source->SetObjectID(NewGUIDString());
    copy = CreateByClassName(from->ClassName(), parent);
  }
  if (!copy) return nullptr;
  copy->SetRootObject(root);
  std::shared_ptr<ISerializable> childRoot = root;
  // Only the top object works out the root, by the rule ReadRootObject uses; it is handed down
  // unchanged to the children.
  if (isRoot) {
    auto r = copy->GetRootObject();
    childRoot = r ? r : copy;
  }
  std::vector<std::shared_ptr<ISerializable>> children;
  {
    TObjectStateScope writing(*source, osWriting);
    TObjectStateScope reading(*copy, osReading);
    CopyProperties(*from, *copy->GetImplementation());
    auto* customFrom = dynamic_cast<ICustomPropertyObject*>(from);
    auto* customTo = dynamic_cast<ICustomPropertyObject*>(copy->GetImplementation());
    if (customFrom && customTo) {
      TCustomPropertyCopier copier(*customTo);
      customFrom->WriteProperties(copier);
    }
    // The children are only collected here and copied after the source's writing state has ended,
    // so AddChildObject does not run inside the source's GetChildren.
    source->GetChildren([&](const std::shared_ptr<ISerializable>& child) { children.push_back(child); });
  }
  // Opened again because the copy must count as being read while children are added and Loaded
  // runs.
  TObjectStateScope reading(*copy, osReading);
  // A child that cannot be created is left out with its subtree; the remaining children are still
  // copied.
  for (const auto& child : children)
    if (auto childCopy = CopyObject(child, copy, childRoot, false)) copy->AddChildObject(childCopy);
  copy->SetObjectID(source->GetObjectID());
  copy->Loaded();
  return copy;
}

} // namespace

std::shared_ptr<ISerializable> CopyOVXMLObject(const std::shared_ptr<ISerializable>& source,
                                               const std::shared_ptr<ISerializable>& root) {
  if (!source) return nullptr;
  // The copy starts without a parent; placing it in a tree is up to the caller.
  return CopyObject(source, nullptr, root, true);
}

} // namespace Orvel

namespace Orvel::Serialization::OVXML {

// Adds only the base class; a derived class must be in the same registry before objects of it can
// be read or copied.
void RegisterClasses() { TSerializationRegistry::RegisterClass(&TSerializableObject::StaticClassInfo()); }

} // namespace Orvel::Serialization::OVXML
