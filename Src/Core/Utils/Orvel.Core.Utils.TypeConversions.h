#pragma once
// Small conversions: Booleans to and from text, characters to and from hexadecimal.
#include <string>
#include <string_view>

namespace Orvel {

std::string BooleanToString(bool b); // "True" or "False"
std::string BooleanToText(bool b);   // the same
// True exactly when the text is "TRUE" in any case of its ASCII letters.
bool StringToBoolean(std::string_view s);
std::string BooleanToPlusMinus(bool b); // "+" or "-"

// The character's code in upper-case hexadecimal, at least two digits.
std::string CharToHex(char32_t c);
// Two hexadecimal digits as a character; another length raises "Bad format of HexStr : " and
// the text, a digit that is not hexadecimal the integer conversion error.
char32_t HexToChar(std::string_view s);

} // namespace Orvel
