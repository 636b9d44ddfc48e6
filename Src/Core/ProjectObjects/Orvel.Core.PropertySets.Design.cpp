/*
 * Gives design-time callers and scripts the project's property sets, narrowed by kind. The objects
 * come from the project-object design services, and the helpers that the property-set service also
 * uses pick out and filter the sets. RegisterTypes has to run before PropertySetDesignService can
 * return an instance.
 */
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IPropertySetDesignService::~IPropertySetDesignService() = default;

ORVEL_DEFINE_CLASS(TPropertySetDesignService, b) { (void)b; }

TPropertySetDesignService::~TPropertySetDesignService() = default;

std::shared_ptr<IPropertySetList> TPropertySetDesignService::GetPropertySetList(const std::string& typeNames) {
  std::vector<std::shared_ptr<IPropertySet>> sets;
  // Without design services the vector stays empty, and the caller gets an empty list, not null.
  if (auto design = KWProjectObjectDesignServices()) AppendPropertySets(design->GetObjectList("PropertySetObject"), sets);
  return PropertySetListOfKinds(sets, typeNames);
}

TDispMemberKind TPropertySetDesignService::MemberKind(TDispID id) {
  return id == 200 ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkUnknown;
}

TDispID TPropertySetDesignService::GetIDOfName(const std::string& name) {
  return SameText(name, "GetPropertySetList") ? 200 : DISPID_UNKNOWN;
}

bool TPropertySetDesignService::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  // The argument is required: a script passes an empty string to get all sets, as a call without
  // arguments is reported as not handled.
  if (id != 200 || argCount != 1) return false;
  result = Variant(std::shared_ptr<IInterface>(GetPropertySetList(VarToStr(args[0]))));
  return true;
}

std::shared_ptr<IPropertySetDesignService> PropertySetDesignService() {
  // Testing first gives early callers a null they can check, instead of resolving a type that is
  // not registered.
  if (!TCoreIoCRegister::IsRegistered<IPropertySetDesignService>()) return nullptr;
  return TCoreIoC::Resolve<IPropertySetDesignService>();
}

} // namespace Orvel

namespace Orvel::PropertySets::Design {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.PropertySets.Design.RegisterTypes");
  TCoreIoCRegister::RegisterSingleton<IPropertySetDesignService, TPropertySetDesignService>();
}

} // namespace Orvel::PropertySets::Design
