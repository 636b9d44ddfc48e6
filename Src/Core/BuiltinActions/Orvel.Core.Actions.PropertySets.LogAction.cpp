/*
 * Logs the properties of a set as information lines, leaving out ObjectID and Name, and registers
 * the action that does so.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LogAction.h"

#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SetValuesAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWPropertySetLogAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.logvalues");
  KWActionInfo(b, "PropertySet log current values");
}

bool TKWPropertySetLogAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  TStringList names;
  // The names come as comma text; a set with no names logs nothing and still succeeds.
  names.SetCommaText(propertySet->GetPropertyList());
  for (int i = 0; i < names.Count(); ++i) {
    // This is the filter the load and save actions use, so the log leaves out the same names they
    // do.
    if (IsProjectObjectProperty(names[i])) continue;
    SendMessage("Property " + names[i] + " is set to " + propertySet->GetPropertyAsString(names[i], false),
                TStatusTag::Information);
  }
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::LogAction {

void RegisterAction() { Orvel::RegisterAction<TKWPropertySetLogAction>("Property Sets", "PROPSETLOG"); }

} // namespace Orvel::Actions::PropertySets::LogAction
