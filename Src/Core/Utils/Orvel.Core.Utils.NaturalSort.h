#pragma once
// The natural, digit-aware order in which the engine sorts file lists: "file2" before "file10".
#include <string_view>

namespace Orvel {

// Compares run by run (a run is a maximal stretch of the digits 0-9 or of other characters).
// Digit runs compare by value, the one with more leading zeros first when equal; other runs
// compare ordinally with a-z folded to upper case; digits sort before other characters at the
// same place; the text that ends first sorts after the other ('file1' before 'file'). Only the
// sign of the result counts. A NUL ends a text.
int XPSortCompareStrings(std::string_view l, std::string_view r);

} // namespace Orvel
