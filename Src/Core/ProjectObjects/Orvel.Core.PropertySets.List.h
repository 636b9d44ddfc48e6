#pragma once
// An ordered list of property sets, as the design service and scripts hand them out.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TKWPropertySetList : public TKWInterfacedDispatchWrapper, public virtual IPropertySetList, public virtual IKWPropertySetListPrivate {
  ORVEL_CLASS(TKWPropertySetList, TKWInterfacedDispatchWrapper)
public:
  ~TKWPropertySetList() override;
  int Count() override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IPropertySet> FindPropertySetByName(const std::string& name) override;
  std::shared_ptr<IPropertySet> PropertySets(int index) override;
  void Add(const std::shared_ptr<IPropertySet>& propertySet) override { FItems.push_back(propertySet); }

  // Scripts: Count 201, FindPropertySetByName 202, PropertySets 203.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::vector<std::shared_ptr<IPropertySet>> FItems;
};

} // namespace Orvel

namespace Orvel::PropertySets::List {

// Registers IPropertySetList with the service container, a new list per resolve.
void UnitInitialization();

} // namespace Orvel::PropertySets::List
