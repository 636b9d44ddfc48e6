/*
 * Reads one property as text, adds FIncrementBy and writes the sum back as text. The property name
 * is expanded first, so it may come from an expression. On any error the method returns before the
 * write and the property keeps its old value.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.IncAction.h"

#include <cstdint>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWPropertySetIncAction, b) {
  using T = TKWPropertySetIncAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.incvalue");
  KWActionInfo(b, "PropertySet increment value");
  b.Prop("TheProperty", &T::FTheProperty);
  b.Prop("IncrementBy", &T::FIncrementBy);
}

TKWPropertySetIncAction::TKWPropertySetIncAction() = default;

std::string TKWPropertySetIncAction::GetFormattedDescription() const {
  return "PropertySet [ " + GetPropertySetName() + " ] increment [ " + FTheProperty + " ]";
}

bool TKWPropertySetIncAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  std::string name;
  if (!TryExpandExpression("The Property", FTheProperty, name, true)) return false;
  // A property the set does not have counts as success: nothing is created, and no message is
  // sent.
  if (!propertySet->HasProperty(name)) return true;
  const std::string value = propertySet->GetPropertyAsString(name, false);
  int current = 0;
  try {
    // Text that is not an integer ends in the handler below, which reports it and fails the
    // action.
    current = StrToInt(value);
  } catch (const std::exception& e) {
    SendMessage("Error converting property value \"" + value + "\" to integer: " + e.what(), TStatusTag::Error);
    return false;
  }
  // The sum is taken in 64 bits: a value past the 32-bit range would otherwise wrap around.
  const int64_t sum = static_cast<int64_t>(current) + FIncrementBy;
  const std::string next = IntToStr(sum);
  // With 2147483647 and an increment of 1 the sum is 2147483648, which is refused. A negative
  // increment counts down: 5 and -7 give -2.
  if (sum < INT32_MIN || sum > INT32_MAX) {
    SendMessage("Property " + name + " cannot be set to " + next + ": the value is outside the 32-bit integer range",
                TStatusTag::Error);
    return false;
  }
  propertySet->SetPropertyAsString(name, next, true);
  SendMessage("Property " + name + " is now " + next, TStatusTag::Information);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::IncAction {

void RegisterAction() { Orvel::RegisterAction<TKWPropertySetIncAction>("Property Sets", "PROPSETINC"); }

} // namespace Orvel::Actions::PropertySets::IncAction
