/*
 * Builds one text from chosen properties of a set and stores it in a variable.
 * DoPropertySetOperation first expands its five texts and checks the target variable, so nothing
 * is stored when either step fails; then it pads and joins the values in list order. Validate
 * looks at the padding settings as entered, before expansion.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.ToVariableAction.h"

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// The bytes of the first code point of a UTF-8 text.
std::string FirstCharacter(const std::string& text) {
  if (text.empty()) return {};
  const auto lead = static_cast<unsigned char>(text[0]);
  // The high bits of the lead byte give the length: 0xC3 shifted right by 5 is 0x6, so two bytes.
  // A stray continuation byte matches no pattern and counts as one.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A text that ends inside a character yields just the bytes that are there.
  return text.substr(0, std::min(length, text.size()));
}

} // namespace

ORVEL_DEFINE_CLASS(TKWPropertySetToVariableAction, b) {
  using T = TKWPropertySetToVariableAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.tovariable");
  KWActionInfo(b, "PropertySet to Variable");
  b.Strings("ChosenProperties", &T::FChosenProperties);
  AsVariableName(b.Prop("KWVariable", &T::FKWVariable));
  b.Prop("Prefix", &T::FPrefix);
  b.Prop("Suffix", &T::FSuffix);
  b.Prop("Separator", &T::FSeparator);
  b.Prop("PadLength", &T::FPadLength);
  b.Prop("PadCharacter", &T::FPadCharacter);
}

TKWPropertySetToVariableAction::TKWPropertySetToVariableAction() = default;
TKWPropertySetToVariableAction::~TKWPropertySetToVariableAction() = default;

std::string TKWPropertySetToVariableAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] To Variable [ " + FKWVariable + " ]";
}

bool TKWPropertySetToVariableAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TPropertySetBaseAction::Validate(error);
  if (!FPadLength.empty() && FPadCharacter.empty()) {
    error->AddError("Pad Character", "A Pad Character must be specified");
    ok = false;
  }
  return ok;
}

bool TKWPropertySetToVariableAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  std::string prefix, separator, suffix, padLengthText, padCharacter;
  if (!TryExpandExpression("Prefix", FPrefix, prefix, false) ||
      !TryExpandExpression("Separator", FSeparator, separator, false) ||
      !TryExpandExpression("Suffix", FSuffix, suffix, false) ||
      !TryExpandExpression("Pad Length", FPadLength, padLengthText, false) ||
      !TryExpandExpression("Pad Character", FPadCharacter, padCharacter, false))
    return false;
  // An empty or non-numeric length becomes -1, which turns padding off below.
  const int padLength = StrToIntDef(padLengthText, -1);
  if (FKWVariable.empty()) {
    SendMessage("KW Variable has not been set", TStatusTag::Error);
    return false;
  }
  // Setting a variable that does not exist stores nothing, so it must not pass for success.
  if (!IsVariableDefined(FKWVariable)) {
    SendMessage("Variable not defined : " + FKWVariable, TStatusTag::Error);
    return false;
  }
  // Only one character is used for padding, so a pad text of "0x" pads with "0".
  const std::string pad = FirstCharacter(padCharacter);
  std::string result = prefix;
  for (int i = 0; i < FChosenProperties.Count(); ++i) {
    std::string value = propertySet->GetPropertyAsString(FChosenProperties[i], false);
    // Pads on the left: 7 with length 3 and pad 0 becomes 007, while 1234 stays whole. An empty
    // pad has to be ruled out, since inserting it would never lengthen the value and the loop
    // would not end.
    if (padLength >= 0 && !pad.empty())
      while (Utf16Length(value) < static_cast<size_t>(padLength)) value.insert(0, pad);
    // Tied to the index and not to the text so far, so an empty value keeps its separator: 1, an
    // empty value and 7 joined with a dot give 1..7.
    if (i > 0) result += separator;
    result += value;
  }
  result += suffix;
  SetVariable(FKWVariable, Variant(result));
  // A password variable's value is never logged.
  SendMessage(FKWVariable + " set to " + (GetVariableType(FKWVariable) == btPassword ? std::string("*****") : result),
              TStatusTag::Information);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::ToVariableAction {

void RegisterAction() { Orvel::RegisterAction<TKWPropertySetToVariableAction>("Property Sets", "PROPSETTOVAR"); }

} // namespace Orvel::Actions::PropertySets::ToVariableAction
