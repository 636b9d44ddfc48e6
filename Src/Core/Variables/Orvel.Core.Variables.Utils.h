#pragma once
// Turning a default-value text into a typed value; a value handed out in the clear.
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Orvel.Core.Types.h"

namespace Orvel {

// "42" -> integer, "4.5" and "1e3" -> float, "true"/"FALSE" -> Boolean; texts starting "0x", "x"
// or "$" stay text; Empty and Null become the empty text.
Variant CreateDefaultValue(const Variant& value);

// Told that a variable's value of that type leaves in the clear, to a script or into another
// variable: a password's joins the build's secrets first, as when an expansion hands it out, so
// that no message of the build shows it from then on.
void HandOut(TVariableType type, const Variant& value);

// Told that a script reads `value` from the property `prop` of an object: the text of a secret
// property (IsSecretProperty) joins the build's secrets before the script has it.
void HandOutProperty(const TPropInfo& prop, const Variant& value);

} // namespace Orvel
