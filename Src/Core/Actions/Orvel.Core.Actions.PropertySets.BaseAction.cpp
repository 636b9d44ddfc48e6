#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

#include "Core/Actions/Orvel.Core.Actions.HeldObject.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TPropertySetBaseAction, b) {
  b.Prop("PropertySetName", &TPropertySetBaseAction::GetPropertySetName, &TPropertySetBaseAction::SetPropertySetName);
}

bool TPropertySetBaseAction::Execute() {
  if (FPropertySetName.empty()) {
    SendMessage("Property set name is not set", TStatusTag::Error);
    return false;
  }
  try {
    auto service = GetProjectObjectService();
    auto object = service ? service->AquireProjectObject(FPropertySetName, "PropertySetObject") : nullptr;
    if (!object) {
      SendMessage("Property set object not found: " + FPropertySetName, TStatusTag::Error);
      return false;
    }
    return WithHeldObject(service, object, [&] {
      auto propertySet = std::dynamic_pointer_cast<IPropertySet>(object);
      if (!propertySet) throw Exception("The project object " + object->Get_Name() + " is not of the expected kind");
      FExpandedName = ExpandExpression(FPropertySetName, true);
      return DoPropertySetOperation(propertySet);
    });
  } catch (const EFailAction&) {
    throw;
  } catch (const std::exception& e) {
    SendMessage(std::string("An error occured : ") + e.what(), TStatusTag::Error);
    return false;
  }
}

} // namespace Orvel
