#pragma once
// The definitions that action-definition packages hand to the core: here, property-set kinds.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

// The property types of custom definitions; their codes are the property store's.
enum class TCustomPropertyType { ptString = 0, ptStrings = 1, ptInteger = 2, ptBoolean = 3, ptDateTime = 4, ptDouble = 5 };

struct IKWUserActionPropertyDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionPropertyDef);
  ~IKWUserActionPropertyDef() override;
  virtual std::string GetName() const = 0;
  virtual std::string GetDefaultValue() const = 0;
  virtual TCustomPropertyType GetPropertyType() const = 0;
};

struct IKWUserPropertySetDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserPropertySetDef);
  ~IKWUserPropertySetDef() override;
  virtual int GetPropertyDefCount() const = 0;
  // Nothing outside the range.
  virtual std::shared_ptr<IKWUserActionPropertyDef> GetPropertyDef(int index) const = 0;
  virtual std::string GetTypeName() const = 0;
  // "propertyset." + the type name in lower case without blanks and dots.
  virtual std::string GetSerializeName() const = 0;
};

// "propertyset." + the type name in lower case with every blank and "." removed.
std::string CustomPropertySetStoredName(const std::string& typeName);

} // namespace Orvel
