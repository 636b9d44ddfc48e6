#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IPropertySetDesignService::~IPropertySetDesignService() = default;

ORVEL_DEFINE_CLASS(TPropertySetDesignService, b) { (void)b; }

TPropertySetDesignService::~TPropertySetDesignService() = default;

std::shared_ptr<IPropertySetList> TPropertySetDesignService::GetPropertySetList(const std::string& typeNames) {
  auto list = TCoreIoCRegister::IsRegistered<IPropertySetList>() ? TCoreIoC::Resolve<IPropertySetList>()
                                                                  : std::shared_ptr<IPropertySetList>(MakeObject<TKWPropertySetList>());
  auto adder = Supports<IKWPropertySetListPrivate>(list);
  auto design = KWProjectObjectDesignServices();
  if (!design || !adder) return list;
  auto objects = design->GetObjectList("PropertySetObject");
  const int count = objects ? objects->Get_Count() : 0;
  if (count == 0) return list;
  TStringList filter;
  filter.SetCommaText(typeNames);
  for (int i = 0; i < count; ++i) {
    auto set = Supports<IPropertySet>(objects->ProjectObjects(i));
    if (!set) continue;
    if (filter.Count() == 0 || filter.IndexOf(set->TypeName()) >= 0) adder->Add(set);
  }
  return list;
}

TDispID TPropertySetDesignService::GetIDOfName(const std::string& name) {
  return SameText(name, "GetPropertySetList") ? 200 : DISPID_UNKNOWN;
}

bool TPropertySetDesignService::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  if (id != 200 || argCount != 1) return false;
  result = Variant(std::shared_ptr<IInterface>(GetPropertySetList(VarToStr(args[0]))));
  return true;
}

std::shared_ptr<IPropertySetDesignService> PropertySetDesignService() {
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
