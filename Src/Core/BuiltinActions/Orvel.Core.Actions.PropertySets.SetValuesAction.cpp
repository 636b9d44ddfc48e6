/*
 * Assigns expanded texts to chosen properties of a set, working through two lists matched by line
 * index. The load actions run the same AssignPropertyValues loop for their defaults, and the load,
 * save and log actions share the name filter, so a change to either helper reaches them too.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SetValuesAction.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

bool IsProjectObjectProperty(const std::string& name) { return name == "ObjectID" || name == "Name"; }

// A value TryStrToBool cannot parse counts as not chosen, so such a line is skipped without a
// message.
bool PropertyValueChosen(const TStringList& valuesToSet, int index) {
  bool chosen = false;
  return TryStrToBool(valuesToSet.ValueFromIndex(index), chosen) && chosen;
}

bool AssignPropertyValues(TKWAction& action, IPropertySet& propertySet, const TStringList& valuesToSet,
                          const TStringList& setValuesTo) {
  for (int i = 0; i < valuesToSet.Count(); ++i) {
    // Skipping keeps i in step with both lists. With Major=True, Minor=False, Build=True and the
    // two texts 1 and 2, Major gets 1, Minor is left alone and Build gets an empty text.
    if (!PropertyValueChosen(valuesToSet, i)) continue;
    const std::string name = valuesToSet.Names(i);
    // A value line the list lacks is an empty value (a list's text drops empty trailing lines).
    const std::string text = i < setValuesTo.Count() ? setValuesTo[i] : std::string();
    std::string value;
    // Expanded before the property is looked up, so an expression that fails stops the loop even
    // for a property that would be skipped next.
    if (!action.TryExpandExpression(name, text, value, false)) return false;
    if (IsProjectObjectProperty(name) || !propertySet.HasProperty(name)) continue;
    try {
      propertySet.SetPropertyAsString(name, value, true);
    } catch (const std::exception& e) {
      action.SendMessage("Error setting " + name + " to " + value, TStatusTag::Error);
      action.SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
    action.SendMessage("Property " + name + " set to " + value, TStatusTag::Information);
  }
  return true;
}

ORVEL_DEFINE_CLASS(TKWPropertySetSetValuesAction, b) {
  using T = TKWPropertySetSetValuesAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.setvalues");
  KWActionInfo(b, "PropertySet assign properties");
  b.Strings("ValuesToSet", &T::FValuesToSet);
  b.Strings("SetValuesTo", &T::FSetValuesTo);
}

TKWPropertySetSetValuesAction::TKWPropertySetSetValuesAction() = default;
TKWPropertySetSetValuesAction::~TKWPropertySetSetValuesAction() = default;

bool TKWPropertySetSetValuesAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  // Counts the lines marked true, which can exceed the number assigned, as reserved and unknown
  // names are passed over later.
  int chosen = 0;
  for (int i = 0; i < FValuesToSet.Count(); ++i)
    if (PropertyValueChosen(FValuesToSet, i)) ++chosen;
  SendMessage("Setting " + IntToStr(chosen) + " property values on PropertySet " + propertySet->Get_Name(),
              TStatusTag::Information);
  return AssignPropertyValues(*this, *propertySet, FValuesToSet, FSetValuesTo);
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::SetValuesAction {

void RegisterAction() { Orvel::RegisterAction<TKWPropertySetSetValuesAction>("Property Sets", "PROPSETSETVALS"); }

} // namespace Orvel::Actions::PropertySets::SetValuesAction
