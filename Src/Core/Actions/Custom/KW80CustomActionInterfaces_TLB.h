#pragma once
// The automation interfaces of custom actions that the core's project objects implement or
// call. A failing call raises at the caller (the calls are checked, as automation calls are).
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IStringsObject : virtual IInterface {
  ORVEL_INTERFACE(IStringsObject);
  static constexpr const char* kIID = "{744A67B8-42FD-4D8D-B251-078EA288810A}";
  ~IStringsObject() override;
  virtual int Count() = 0;
  virtual std::string Item(int index) = 0;
  virtual int IndexOf(const std::string& text) = 0; // -1 when absent
  virtual void Add(const std::string& text) = 0;
  virtual void Clear() = 0;
};

struct IProjectObject : virtual IInterface {
  ORVEL_INTERFACE(IProjectObject);
  static constexpr const char* kIID = "{3908EEEB-4859-4FFF-BB1E-0684CCD6B356}";
  ~IProjectObject() override;
  virtual std::string Get_Category() = 0;
  virtual std::string Get_Name() = 0;
  virtual void Set_Name(const std::string& name) = 0;
  virtual void Reset() = 0;
};

// A script's view of a project-object list.
struct IProjectObjectList : virtual IInterface {
  ORVEL_INTERFACE(IProjectObjectList);
  static constexpr const char* kIID = "{1CB84F2C-98F3-4978-A27B-0480176E5B4B}";
  ~IProjectObjectList() override;
  virtual int Get_Count() = 0;
  // The first object of that name in any category (names compared without regard to case).
  virtual std::shared_ptr<IProjectObject> FindObjectByName(const std::string& name) = 0;
  // EListError "List index out of bounds (%d)" outside the list.
  virtual std::shared_ptr<IProjectObject> ProjectObjects(int index) = 0;
};

// What actions and scripts use to define, find and share project objects.
struct IProjectObjectService : virtual IInterface {
  ORVEL_INTERFACE(IProjectObjectService);
  static constexpr const char* kIID = "{F1BA2AB9-6D41-4777-B8C3-4DDB39214158}";
  ~IProjectObjectService() override;
  virtual void RegisterObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual void UnRegisterObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) = 0;
  virtual bool IsDuplicateObject(const std::string& name, const std::string& category) = 0;
  // Waits until no other thread holds the object, then holds it; nothing when there is none.
  virtual std::shared_ptr<IProjectObject> AquireProjectObject(const std::string& name, const std::string& category) = 0;
  // Gives up one hold of the calling thread; a release by a thread that holds nothing is refused.
  virtual void ReleaseObject(const std::shared_ptr<IProjectObject>& object) = 0;
};

struct IPropertySet : virtual IProjectObject {
  ORVEL_INTERFACE(IPropertySet);
  static constexpr const char* kIID = "{D836BDF4-78EE-43C9-8F98-D83FD7A81961}";
  ~IPropertySet() override;
  virtual std::string TypeName() = 0;
  virtual std::string GetPropertyAsString(const std::string& name, bool raiseExceptions) = 0;
  virtual bool HasProperty(const std::string& name) = 0;
  virtual void SetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) = 0;
  virtual Variant GetObject() = 0;
  // Comma text of the published property names, without the excluded and hidden ones.
  virtual std::string GetPropertyList() = 0;
  virtual bool CanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) = 0;
  virtual std::string ToString() = 0;
  virtual std::shared_ptr<IStringsObject> Get_ExcludedProperties() = 0;
  virtual std::shared_ptr<IStringsObject> Get_GetMemberNames() = 0;
  virtual std::string GetPropertyAlias(const std::string& name) = 0;
  virtual std::string GetPropertyListEx(bool excludeOptions) = 0;
};

} // namespace Orvel
