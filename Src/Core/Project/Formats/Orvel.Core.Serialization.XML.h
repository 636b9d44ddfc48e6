#pragma once
// The XML project format: a "kilnworth" document element holding one element per stored object,
// named by its stored type name; its property elements (lower-case names) come first, then its
// custom properties ("as." + name), then its children. Values are escaped for XML before they
// go into the document, so element text is escaped twice in the file and a CDATA section once.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Project/Formats/Orvel.Core.Project.LoadWarnings.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

namespace Orvel {

struct TStoredBlock;

class TXMLWriter : public ICustomPropertyWriter {
public:
  TXMLWriter() = default;
  // Writes objects into an existing document below the element.
  TXMLWriter(std::shared_ptr<IXMLDOMDocument> document, std::shared_ptr<IXMLDOMElement> parentElement);

  bool GetPrettyFormat() const { return FPrettyFormat; }
  void SetPrettyFormat(bool value) { FPrettyFormat = value; }
  void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) { FCryptoAlgorithm = algorithm; }
  const std::shared_ptr<IXMLDOMDocument>& GetXMLDocument() const { return FDocument; }

  // Writes an object element below the current element. Raises on failure.
  void WriteObject(const std::shared_ptr<ISerializable>& object);
  // Starts a new document and writes the object into it; false when anything fails.
  bool WriteRootObject(const std::shared_ptr<ISerializable>& object);
  // The project's algorithm encrypts the marked properties.
  bool WriteProject(const std::shared_ptr<ISerializable>& project);
  // The document's bytes in the encoding its declaration names; raises when there is none.
  std::string SaveToBytes();
  bool WriteToStream(std::ostream& stream);
  // Replaced through a temporary file: a failure leaves the file as it was.
  bool WriteToFile(const std::string& fileName);
  std::string SaveAsXMLString();

  void WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) override;
  // What the last write left out, one line each: the unknown properties and blocks the load
  // kept, read in another format.
  const std::vector<std::string>& LeftOut() const { return FLeftOut; }

private:
  void AppendValue(const std::string& name, const std::string& value, bool cdata);
  // A kept element, below the current element.
  void AppendStored(const TStoredBlock& block);
  void Format();

  std::shared_ptr<IXMLDOMDocument> FDocument;
  std::shared_ptr<IXMLDOMElement> FCurrentElement;
  bool FPrettyFormat = false;
  TCryptoAlgorithm FCryptoAlgorithm = TCryptoAlgorithm::Blowfish;
  std::vector<std::string> FLeftOut;
};

class TXMLReader {
public:
  TXMLReader() = default;
  // Reads from an existing document: the first child of the element is the object's element.
  // Raises "TXMLReader.Create - AParentElement has zero child nodes!" for an empty element.
  TXMLReader(std::shared_ptr<IXMLDOMDocument> document, const std::shared_ptr<IXMLDOMElement>& parentElement);

  // The class of the root object when it is not the one registered under its element's name.
  void SetRootClass(TSerializableClass rootClass) { FRootClass = rootClass; }
  // Loading: false with the reason in GetErrorString when the text does not parse.
  bool LoadFile(const std::string& fileName);
  bool LoadFromStream(std::istream& stream);
  bool LoadFromXMLString(const std::string& text);
  bool LoadFromXMLDoc(std::shared_ptr<IXMLDOMDocument> document);
  const std::string& GetErrorString() const { return FErrorString; }

  // The object under the document element, nothing when there is none. Raises "Invalid project
  // file" when the document element is not "kilnworth".
  std::shared_ptr<ISerializable> Deserialize(const std::shared_ptr<ISerializable>& root);
  // Values that were read but not taken (not of their property's type, rejected by their
  // property, not decryptable) and names of properties an action does not have.
  const std::vector<TLoadWarning>& LoadWarnings() const { return FWarnings.Items(); }
  std::vector<std::string> Warnings() const { return LoadWarningTexts(FWarnings.Items()); }

private:
  // A new document made for reading, loaded by `load`.
  bool Load(const std::function<bool(IXMLDOMDocument& document)>& load);
  bool FinishLoad(bool ok);
  void ReadObject(TSerializableObject& object, TXMLNodeRef element, const std::shared_ptr<ISerializable>& root);
  // Sets a property from its element; a value the property refuses becomes a warning.
  void ReadProperty(TSerializableObject& object, const TPropInfo* prop, TXMLNodeRef element);
  static std::string ReadValue(TXMLNodeRef element);

  std::shared_ptr<IXMLDOMDocument> FDocument;
  std::shared_ptr<IXMLDOMElement> FCurrentElement;
  TSerializableClass FRootClass = nullptr;
  TCryptoAlgorithm FCryptoAlgorithm = TCryptoAlgorithm::Blowfish;
  bool FHaveProject = false;
  std::string FErrorString;
  TLoadWarningCollector FWarnings;
  TReaderPropertyLookup FLookup;
};

// Copies an object through the XML text: a new object of the same stored type with the same
// properties and children, whose descendants have `root` as their root object. Encrypted
// values are written and read with the root's algorithm, so they survive the copy.
std::shared_ptr<ISerializable> CopyXMLObject(const std::shared_ptr<ISerializable>& source,
                                             const std::shared_ptr<ISerializable>& root);

} // namespace Orvel
