#pragma once
// Unicode helpers: Windows code-page names, and the locale case folding ("the system's full
// upper-casing") that a few routines ask for instead of the ASCII folding used for names.
#include <string>
#include <string_view>

namespace Orvel {

class TUnicodeUtils {
public:
  // The short name of a Windows code page: the text in parentheses of the system's name
  // ("1252  (ANSI - Latin I)" gives "ANSI - Latin I"), or "unknown" for a code page the
  // system does not know.
  static std::string CodePageToString(unsigned codePage);
};

// Locale case folding of whole texts, one code point at a time (the simple Unicode mappings, so
// no character turns into two). Bytes that are not valid UTF-8 are kept as they are.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
char32_t AnsiUpperChar(char32_t c);
char32_t AnsiLowerChar(char32_t c);

} // namespace Orvel
