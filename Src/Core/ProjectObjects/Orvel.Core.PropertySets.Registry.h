#pragma once
// The registry of property-set kinds: the four built-in ones and those of loaded packages.
#include <mutex>
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

struct TKWPropertySetTypeReg {
  const TClassInfo* AClass = nullptr;
  std::shared_ptr<IKWUserPropertySetDef> APropertySetDef;
  std::string ATypeName;
};

class TKWPropertySetTypeRegistry : public TWeakReferencedObject, public virtual IKWPropertySetTypeRegistry {
public:
  void RegisterPropertySetType(const TClassInfo* cls) override;
  void RegisterCustomPropertySetType(const std::shared_ptr<IKWUserPropertySetDef>& definition) override;
  void GetTypeNames(TStringList& list) override;
  std::shared_ptr<IPropertySet> CreatePropertySet(const std::string& typeName) override;
  std::shared_ptr<IKWUserPropertySetDef> GetPropertySetDef(const std::string& typeName) override;

private:
  const TKWPropertySetTypeReg* Find(const std::string& typeName) const;
  mutable std::mutex FLock;
  std::vector<TKWPropertySetTypeReg> FTypes;
};

} // namespace Orvel

namespace Orvel::PropertySets::Registry {

// The stored classes and the registry singleton.
void RegisterTypes();
// The four built-in kinds, in their order.
void RegisterPropertySetTypes();

} // namespace Orvel::PropertySets::Registry
