#pragma once
// Turning a default-value text into a typed value.
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

// "42" -> integer, "4.5" and "1e3" -> float, "true"/"FALSE" -> Boolean; texts starting "0x", "x"
// or "$" stay text; Empty and Null become the empty text.
Variant CreateDefaultValue(const Variant& value);

} // namespace Orvel
