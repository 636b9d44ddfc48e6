#pragma once
// XML documents held as project objects: the base XML object, the list a host gets of a
// project's XML objects, the registry of XML-object types, and the design services.
// No action of the engine creates XML objects; hosts and packages do, and register them
// through the project-object service.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

// The class-level type name of an XML-object class; a subclass declares its own.
class XMLObjectTypeNameAttribute : public TCustomAttribute {
public:
  explicit XMLObjectTypeNameAttribute(std::string name) : Name(std::move(name)) {}
  std::string Name;
};
// The type name a class declares or inherits; empty for a class that is no XML object.
std::string XMLObjectTypeName(const TClassInfo& cls);

struct IKWXMLObject : virtual IProjectObject {
  ORVEL_INTERFACE(IKWXMLObject);
  static constexpr const char* kIID = "{CFD23B90-9139-46FF-A472-95736F51C2D0}";
  ~IKWXMLObject() override;
  virtual std::string TypeName() const = 0;
  virtual std::string GetCategory() const = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  // The object itself.
  virtual TObject* GetObject() = 0;
  virtual std::shared_ptr<IXMLDOMDocument2> GetXMLObject() const = 0;
  virtual void SetXMLObject(const std::shared_ptr<IXMLDOMDocument2>& document) = 0;
  virtual std::string GetSourceFile() const = 0;
  virtual void SetSourceFile(const std::string& fileName) = 0;
};

// The base XML object: category "XMLObject", type name "BaseXMLObject", stored as "xmldoc".
class TKWXMLObject : public TSerializableObject, public virtual IKWXMLObject {
  ORVEL_CLASS(TKWXMLObject, TSerializableObject)
public:
  TKWXMLObject();
  ~TKWXMLObject() override;

  std::string Get_Category() override { return GetCategory(); }
  std::string Get_Name() override { return GetName(); }
  void Set_Name(const std::string& name) override { SetName(name); }
  void Reset() override {}

  std::string TypeName() const override { return XMLObjectTypeName(ClassType()); }
  std::string GetCategory() const override { return "XMLObject"; }
  std::string GetName() const override { return FName; }
  void SetName(const std::string& name) override { FName = name; }
  TObject* GetObject() override { return this; }
  std::shared_ptr<IXMLDOMDocument2> GetXMLObject() const override { return FXMLObject; }
  void SetXMLObject(const std::shared_ptr<IXMLDOMDocument2>& document) override { FXMLObject = document; }
  std::string GetSourceFile() const override { return FSourceFile; }
  void SetSourceFile(const std::string& fileName) override { FSourceFile = fileName; }

private:
  std::string FName;
  std::shared_ptr<IXMLDOMDocument2> FXMLObject;
  std::string FSourceFile;
};

struct IKWXMLObjectList : virtual IInterface {
  ORVEL_INTERFACE(IKWXMLObjectList);
  static constexpr const char* kIID = "{1C5140A6-C5D1-41D9-94F5-9DA4DCD70102}";
  ~IKWXMLObjectList() override;
  virtual int GetCount() const = 0;
  // EListError "List index out of bounds (%d)" outside the list.
  virtual std::shared_ptr<IKWXMLObject> GetXMLObject(int index) const = 0;
  // The first object whose name equals `name` without regard to case, or nothing.
  virtual std::shared_ptr<IKWXMLObject> FindXMLObjectByName(const std::string& name) const = 0;
};

struct IKWXMLObjectListPrivate : virtual IInterface {
  ORVEL_INTERFACE(IKWXMLObjectListPrivate);
  static constexpr const char* kIID = "{9CC35888-B1AB-4474-B6FC-6A774F2B6F3B}";
  ~IKWXMLObjectListPrivate() override;
  virtual void AddXMLObject(const std::shared_ptr<IKWXMLObject>& object) = 0;
};

class TKWXMLObjectList : public TWeakReferencedObject, public virtual IKWXMLObjectList, public virtual IKWXMLObjectListPrivate {
public:
  ~TKWXMLObjectList() override;
  int GetCount() const override;
  std::shared_ptr<IKWXMLObject> GetXMLObject(int index) const override;
  std::shared_ptr<IKWXMLObject> FindXMLObjectByName(const std::string& name) const override;
  void AddXMLObject(const std::shared_ptr<IKWXMLObject>& object) override;

private:
  std::vector<std::shared_ptr<IKWXMLObject>> FXMLObjectList;
};

// A registered class as a string list's object.
class TXMLObjectClassRef : public virtual IInterface {
public:
  explicit TXMLObjectClassRef(const TClassInfo* cls) : Class(cls) {}
  ~TXMLObjectClassRef() override;
  const TClassInfo* Class;
};

struct IKWXMLObjectTypeRegistry : virtual IInterface {
  ORVEL_INTERFACE(IKWXMLObjectTypeRegistry);
  ~IKWXMLObjectTypeRegistry() override;
  // Adds the class under its type name; a second class with a taken name is ignored.
  virtual void RegisterXMLObjectClass(const TClassInfo* cls) = 0;
  // Adds every type name to `list`, each with a TXMLObjectClassRef of its class.
  virtual void GetClassList(TStringList& list) const = 0;
  // The class of a type name (without regard to case), or nothing.
  virtual const TClassInfo* GetClass(const std::string& typeName) const = 0;
};

class TKWXMLObjectTypeRegistry : public TWeakReferencedObject, public virtual IKWXMLObjectTypeRegistry {
public:
  ~TKWXMLObjectTypeRegistry() override;
  void RegisterXMLObjectClass(const TClassInfo* cls) override;
  void GetClassList(TStringList& list) const override;
  const TClassInfo* GetClass(const std::string& typeName) const override;

private:
  std::vector<std::pair<std::string, const TClassInfo*>> FClasses;
};

struct IKWXMLObjectDesignServices : virtual IInterface {
  ORVEL_INTERFACE(IKWXMLObjectDesignServices);
  static constexpr const char* kIID = "{EE5CF784-B281-4046-8909-E9750D0B596F}";
  ~IKWXMLObjectDesignServices() override;
  // The installed project's XML objects whose type name is in the comma-separated `ATypes`
  // (all of them when it is empty); an empty list without an installed design service.
  virtual std::shared_ptr<IKWXMLObjectList> GetXMLObjectList(const std::string& ATypes) = 0;
};

class TKWXMLObjectDesignServices : public TWeakReferencedObject, public virtual IKWXMLObjectDesignServices {
public:
  ~TKWXMLObjectDesignServices() override;
  std::shared_ptr<IKWXMLObjectList> GetXMLObjectList(const std::string& ATypes) override;
};

// Class-level access to the two singletons of the service container.
class TXMLObjectTypeRegistry {
public:
  TXMLObjectTypeRegistry() = delete;
  static void RegisterXMLObjectClass(const TClassInfo* cls);
  static void GetClassList(TStringList& list);
  static const TClassInfo* GetClass(const std::string& typeName);
};

class TXMLObjectDesignService {
public:
  TXMLObjectDesignService() = delete;
  static std::shared_ptr<IKWXMLObjectList> GetXMLObjectList(const std::string& ATypes);
};

} // namespace Orvel

namespace Orvel::XMLObject::Interfaces {

// Registers the type registry and the design services with the container, and TKWXMLObject
// with the serialization registry.
void UnitInitialization();
// Registers TKWXMLObject with the XML-object type registry.
void RegisterXMLObjectTypes();

} // namespace Orvel::XMLObject::Interfaces
