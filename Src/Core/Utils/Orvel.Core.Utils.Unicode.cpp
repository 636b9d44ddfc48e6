#include "Core/Utils/Orvel.Core.Utils.Unicode.h"

#include <locale.h>
#include <wctype.h>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

namespace {

// The code-page names the Windows system reports, the stand-in for asking the system.
struct TCodePageName {
  unsigned CodePage;
  const char* Name;
};
constexpr TCodePageName kCodePageNames[] = {
    {37, "37    (IBM EBCDIC - U.S./Canada)"},
    {437, "437   (OEM - United States)"},
    {500, "500   (IBM EBCDIC - International)"},
    {708, "708   (Arabic - ASMO)"},
    {720, "720   (Arabic - Transparent ASMO)"},
    {737, "737   (OEM - Greek 437G)"},
    {775, "775   (OEM - Baltic)"},
    {850, "850   (OEM - Multilingual Latin I)"},
    {852, "852   (OEM - Latin II)"},
    {855, "855   (OEM - Cyrillic)"},
    {857, "857   (OEM - Turkish)"},
    {858, "858   (OEM - Multilingual Latin I + Euro)"},
    {860, "860   (OEM - Portuguese)"},
    {861, "861   (OEM - Icelandic)"},
    {862, "862   (OEM - Hebrew)"},
    {863, "863   (OEM - Canadian French)"},
    {864, "864   (OEM - Arabic)"},
    {865, "865   (OEM - Nordic)"},
    {866, "866   (OEM - Russian)"},
    {869, "869   (OEM - Modern Greek)"},
    {874, "874   (ANSI/OEM - Thai)"},
    {875, "875   (IBM EBCDIC - Modern Greek)"},
    {932, "932   (ANSI/OEM - Japanese Shift-JIS)"},
    {936, "936   (ANSI/OEM - Simplified Chinese GBK)"},
    {949, "949   (ANSI/OEM - Korean)"},
    {950, "950   (ANSI/OEM - Traditional Chinese Big5)"},
    {1026, "1026  (IBM EBCDIC - Turkish (Latin-5))"},
    {1250, "1250  (ANSI - Central Europe)"},
    {1251, "1251  (ANSI - Cyrillic)"},
    {1252, "1252  (ANSI - Latin I)"},
    {1253, "1253  (ANSI - Greek)"},
    {1254, "1254  (ANSI - Turkish)"},
    {1255, "1255  (ANSI - Hebrew)"},
    {1256, "1256  (ANSI - Arabic)"},
    {1257, "1257  (ANSI - Baltic)"},
    {1258, "1258  (ANSI/OEM - Viet Nam)"},
    {1361, "1361  (Korean - Johab)"},
    {10000, "10000 (MAC - Roman)"},
    {10007, "10007 (MAC - Cyrillic)"},
    {20127, "20127 (US-ASCII)"},
    {20866, "20866 (Russian - KOI8)"},
    {21866, "21866 (Ukrainian - KOI8-U)"},
    {28591, "28591 (ISO 8859-1 Latin I)"},
    {28592, "28592 (ISO 8859-2 Central Europe)"},
    {28595, "28595 (ISO 8859-5 Cyrillic)"},
    {28597, "28597 (ISO 8859-7 Greek)"},
    {28599, "28599 (ISO 8859-9 Latin 5)"},
    {28605, "28605 (ISO 8859-15 Latin 9)"},
    {50220, "50220 (ISO-2022 Japanese with no halfwidth Katakana)"},
    {51932, "51932 (EUC-Japanese)"},
    {54936, "54936 (GB18030 Simplified Chinese)"},
    {65000, "65000 (UTF-7)"},
    {65001, "65001 (UTF-8)"},
};

// The pseudo code pages: the ANSI code page (Windows-1252 here), the OEM code page (UTF-8 on
// this platform), the Macintosh code page and the thread's ANSI code page.
unsigned ResolvePseudoCodePage(unsigned codePage) {
  switch (codePage) {
    case 0: return 1252;
    case 1: return 65001;
    case 2: return 10000;
    case 3: return 1252;
    default: return codePage;
  }
}

locale_t CaseLocale() {
  // The C library's Unicode case tables; without them the folding stays ASCII.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

template <class F>
std::string MapCodePoints(std::string_view s, F map) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(map(c));
      ++i;
      continue;
    }
    size_t at = i;
    char32_t cp = NextCodePoint(s, i);
    if (cp == 0xFFFD && !(i - at == 3 && c == 0xEF)) {
      out.append(s.substr(at, i - at)); // not valid UTF-8: keep the byte
      continue;
    }
    AppendUtf8(out, map(cp));
  }
  return out;
}

} // namespace

std::string TUnicodeUtils::CodePageToString(unsigned codePage) {
  unsigned cp = ResolvePseudoCodePage(codePage);
  for (const auto& entry : kCodePageNames) {
    if (entry.CodePage != cp) continue;
    auto match = RegEx::Match(entry.Name, "\\((.*)\\)");
    if (!match->Success()) return {};
    return match->Groups()->At(1)->Value();
  }
  return "unknown";
}

char32_t AnsiUpperChar(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(AsciiUpper(static_cast<char>(c)));
  locale_t loc = CaseLocale();
  return loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc)) : c;
}

char32_t AnsiLowerChar(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(AsciiLower(static_cast<char>(c)));
  locale_t loc = CaseLocale();
  return loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc)) : c;
}

std::string AnsiUpperCase(std::string_view s) { return MapCodePoints(s, AnsiUpperChar); }
std::string AnsiLowerCase(std::string_view s) { return MapCodePoints(s, AnsiLowerChar); }

} // namespace Orvel
