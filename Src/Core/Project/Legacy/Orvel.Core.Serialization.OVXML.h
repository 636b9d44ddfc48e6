#pragma once
// The old object-XML format: the generic XML form in which projects of versions 1 to 7 were
// stored. Objects are elements named by their implementing class ("Object", "Class", "XMLID");
// each stored property carries its run-time type name, which the reader reconciles with the
// property's current type. The writer also serves the ".ovxml" export and the project export
// of the application; CopyOVXMLObject copies a stored object in memory.
#include <iosfwd>
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

struct IOVXMLFiler : virtual IInterface {
  ORVEL_INTERFACE(IOVXMLFiler);
  static constexpr const char* kIID = "{9B255038-6A32-47CB-871F-058DD4545DD8}";
  ~IOVXMLFiler() override;
  virtual std::string GetFileName() const = 0;
  virtual std::shared_ptr<IXMLDOMDocument2> GetXMLDocument() const = 0;
  virtual std::shared_ptr<IXMLDOMElement> GetCurrentElement() const = 0;
};

struct IOVXMLWriter : virtual IOVXMLFiler {
  ORVEL_INTERFACE(IOVXMLWriter);
  static constexpr const char* kIID = "{B1B17C32-6ECA-4F94-B5CE-03A22916E497}";
  ~IOVXMLWriter() override;
  virtual bool GetPrettyFormat() const = 0;
  // Indent the document before it is saved.
  virtual void SetPrettyFormat(bool value) = 0;
  // Appends the object's element under the current element.
  virtual void WriteObject(const std::shared_ptr<ISerializable>& obj) = 0;
  // Starts a new document holding the object as its root object; false when nothing is given
  // or writing failed (the document keeps what was built).
  virtual bool WriteRootObject(const std::shared_ptr<ISerializable>& obj) = 0;
  virtual void SetFileName(const std::string& fileName) = 0;
  // False without a document or when the file cannot be written; the file is replaced whole.
  virtual bool SaveFile(const std::string& fileName) = 0;
  virtual bool SaveToStream(std::ostream& stream) = 0;
  // The document as XML text; empty without a document.
  virtual std::string SaveAsXMLString() = 0;
};

struct IOVXMLReader : virtual IOVXMLFiler {
  ORVEL_INTERFACE(IOVXMLReader);
  static constexpr const char* kIID = "{87A0E285-06E8-459C-B193-84ADA502C6EE}";
  ~IOVXMLReader() override;
  // Why the last load failed.
  virtual std::string GetErrorString() const = 0;
  // Reads the document's first object into `target` (when its class matches) or a new object.
  virtual void ReadRootObject(const std::shared_ptr<ISerializable>& target, const std::shared_ptr<ISerializable>& root,
                              std::shared_ptr<ISerializable>& obj) = 0;
  // Reads the next top-level object after the one read last.
  virtual void ReadObject(const std::shared_ptr<ISerializable>& target, const std::shared_ptr<ISerializable>& root,
                          std::shared_ptr<ISerializable>& obj) = 0;
  virtual bool LoadFile(const std::string& fileName) = 0;
  // Loads from the whole stream, from its start.
  virtual bool LoadFromStream(std::istream& stream) = 0;
  virtual bool LoadFromXMLString(const std::string& text) = 0;
  virtual bool LoadFromXMLDoc(const std::shared_ptr<IXMLDOMDocument2>& document) = 0;
};

// What writers and readers of the format share: the document and the element being worked on.
class TOVXMLFiler : public virtual IOVXMLFiler {
public:
  ~TOVXMLFiler() override;
  std::string GetFileName() const override { return FFileName; }
  std::shared_ptr<IXMLDOMDocument2> GetXMLDocument() const override { return FDocument; }
  std::shared_ptr<IXMLDOMElement> GetCurrentElement() const override { return FCurrentElement; }

protected:
  std::string FFileName;
  std::shared_ptr<IXMLDOMDocument2> FDocument;
  std::shared_ptr<IXMLDOMElement> FCurrentElement;
};

class TOVXMLWriter : public TOVXMLFiler, public virtual IOVXMLWriter, public virtual ICustomPropertyWriter {
public:
  explicit TOVXMLWriter(bool forceDefaults = false);
  // Writes further objects under an element of an existing document.
  TOVXMLWriter(const std::shared_ptr<IXMLDOMDocument2>& document, const std::shared_ptr<IXMLDOMElement>& parentElement);
  ~TOVXMLWriter() override;

  bool GetPrettyFormat() const override { return FPrettyFormat; }
  void SetPrettyFormat(bool value) override { FPrettyFormat = value; }
  void WriteObject(const std::shared_ptr<ISerializable>& obj) override;
  bool WriteRootObject(const std::shared_ptr<ISerializable>& obj) override;
  void SetFileName(const std::string& fileName) override { FFileName = fileName; }
  bool SaveFile(const std::string& fileName) override;
  bool SaveToStream(std::ostream& stream) override;
  std::string SaveAsXMLString() override;

  // Writes one "CustomProperty" element under the current element.
  void WriteProperty(const std::string& name, TCustomPropType type, const std::string& value) override;

  // Properties marked SerializeEncrypted are written through this function when one is set
  // (files); without one they are written as they are (in-memory copies).
  void SetPropertyEncryptor(TPropertyCryptFunc encrypt) { FEncrypt = std::move(encrypt); }
  // What the last write left out, one line each: the unknown properties and blocks the load
  // kept, which this format cannot carry.
  const std::vector<std::string>& LeftOut() const { return FLeftOut; }

private:
  void WriteProperties(TSerializableObject& obj);
  void Indent();

  bool FPrettyFormat = false;
  [[maybe_unused]] bool FForceDefaults = false; // kept from the constructor; what is written does not depend on it
  TPropertyCryptFunc FEncrypt;
  std::vector<std::string> FLeftOut;
};

class TOVXMLReader : public TOVXMLFiler, public virtual IOVXMLReader {
public:
  TOVXMLReader();
  // Reads the objects under an element of an existing document; raises when it has no child.
  TOVXMLReader(const std::shared_ptr<IXMLDOMDocument2>& document, const std::shared_ptr<IXMLDOMElement>& parentElement);
  ~TOVXMLReader() override;

  std::string GetErrorString() const override { return FErrorString; }
  void ReadRootObject(const std::shared_ptr<ISerializable>& target, const std::shared_ptr<ISerializable>& root,
                      std::shared_ptr<ISerializable>& obj) override;
  void ReadObject(const std::shared_ptr<ISerializable>& target, const std::shared_ptr<ISerializable>& root,
                  std::shared_ptr<ISerializable>& obj) override;
  bool LoadFile(const std::string& fileName) override;
  bool LoadFromStream(std::istream& stream) override;
  bool LoadFromXMLString(const std::string& text) override;
  bool LoadFromXMLDoc(const std::shared_ptr<IXMLDOMDocument2>& document) override;

private:
  template <class LoadFn>
  bool Load(LoadFn&& load);
  void ReadData(const std::shared_ptr<ISerializable>& obj, const std::shared_ptr<ISerializable>& root);
  void ReadChildren(const std::shared_ptr<ISerializable>& obj, const std::shared_ptr<ISerializable>& root);
  void ReadChildObject(const std::shared_ptr<ISerializable>& parent, const std::shared_ptr<ISerializable>& root);
  void ReadProperty(TSerializableObject& obj, const std::shared_ptr<IXMLDOMElement>& element);
  void ReadCustomProperty(ICustomPropertyObject& obj, const std::shared_ptr<IXMLDOMElement>& element);

  std::shared_ptr<ISerializable> FRoot;
  std::string FErrorString;
};

// Whether a property stored under `storedType` reads into a property of `currentType`.
bool OVXMLTypesCompatible(const std::string& storedType, const std::string& currentType);

// A new object of the source's class with its stored properties, custom properties, children
// and object IDs, whose root object is `root` (the copy itself when none is given). The copy is
// made through the property tables, so every value (string lists included) stays exactly as it
// is; nothing is encrypted on the way.
std::shared_ptr<ISerializable> CopyOVXMLObject(const std::shared_ptr<ISerializable>& source,
                                               const std::shared_ptr<ISerializable>& root);

} // namespace Orvel

namespace Orvel::Serialization::OVXML {

// Registers TSerializableObject with the class registry (readers find it by class name).
void RegisterClasses();

} // namespace Orvel::Serialization::OVXML
