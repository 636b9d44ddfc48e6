#pragma once
// Design-time services of property sets: the project's sets of the kinds asked for.
#include <memory>
#include <string>
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.PropertySets.List.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

struct IPropertySetDesignService : virtual IInterface {
  ORVEL_INTERFACE(IPropertySetDesignService);
  ~IPropertySetDesignService() override;
  // Every property set of the project shown at design time, in order; with a comma-separated
  // list of type names only the sets of those kinds (compared without regard to case).
  virtual std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) = 0;
};

class TPropertySetDesignService : public TKWInterfacedDispatchWrapper, public virtual IPropertySetDesignService {
  ORVEL_CLASS(TPropertySetDesignService, TKWInterfacedDispatchWrapper)
public:
  ~TPropertySetDesignService() override;
  std::shared_ptr<IPropertySetList> GetPropertySetList(const std::string& typeNames) override;
  // Scripts: GetPropertySetList 200.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;
};

// The design service from the service container; nothing before it is registered.
std::shared_ptr<IPropertySetDesignService> PropertySetDesignService();

} // namespace Orvel

namespace Orvel::PropertySets::Design {

// Registers IPropertySetDesignService (one instance) with the service container.
void RegisterTypes();

} // namespace Orvel::PropertySets::Design
