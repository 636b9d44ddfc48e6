#include "Core/Utils/Orvel.Core.Utils.TypeConversions.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

std::string BooleanToString(bool b) { return b ? "True" : "False"; }
std::string BooleanToText(bool b) { return BooleanToString(b); }
bool StringToBoolean(std::string_view s) { return UpperCase(s) == "TRUE"; }
std::string BooleanToPlusMinus(bool b) { return b ? "+" : "-"; }

std::string CharToHex(char32_t c) { return IntToHex(c, 2); }

char32_t HexToChar(std::string_view s) {
  if (Utf16Length(s) != 2) throw Exception("Bad format of HexStr : " + std::string(s));
  return static_cast<char32_t>(StrToInt("$" + std::string(s)));
}

} // namespace Orvel
