#pragma once
// Property sets: named project objects holding a fixed collection of typed values, the four
// built-in version kinds and the custom kinds of action-definition packages.
#include <memory>
#include <string>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.Actions.Custom.Definitions.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EPropertySetException, Exception);

class TSerializableObject;

struct IPropertySetPrivate : virtual IInterface {
  ORVEL_INTERFACE(IPropertySetPrivate);
  ~IPropertySetPrivate() override;
  virtual TSerializableObject* GetImplementation() = 0;
  // The store of a custom property set; nothing for the built-in kinds.
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() = 0;
};

struct IKWCustomPropertySet : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomPropertySet);
  ~IKWCustomPropertySet() override;
  virtual void Setup(const std::shared_ptr<IKWUserPropertySetDef>& definition) = 0;
};

struct IKWPropertySetTypeRegistry : virtual IInterface {
  ORVEL_INTERFACE(IKWPropertySetTypeRegistry);
  ~IKWPropertySetTypeRegistry() override;
  // Built-in kinds, by the class's type name; a name already registered is kept.
  virtual void RegisterPropertySetType(const TClassInfo* cls) = 0;
  virtual void RegisterCustomPropertySetType(const std::shared_ptr<IKWUserPropertySetDef>& definition) = 0;
  virtual void GetTypeNames(TStringList& list) = 0;
  virtual std::shared_ptr<IPropertySet> CreatePropertySet(const std::string& typeName) = 0;
  virtual std::shared_ptr<IKWUserPropertySetDef> GetPropertySetDef(const std::string& typeName) = 0;
};

class TPropertySetServices {
public:
  static std::shared_ptr<IKWPropertySetTypeRegistry> TypeRegistry();
};

// The two Win32 / .NET type names, each in double quotes, separated by a comma.
std::string GetWin32PropertySetsStrs();
std::string GetDotNetPropertySetStrs();

} // namespace Orvel
