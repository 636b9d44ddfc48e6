#pragma once
// The "ANSI code page" of the Windows system on Linux: Windows-1252 unless the host sets another
// code page. Every reader and writer of ANSI text (INI and project files without a byte-order
// mark, the Blowfish key, the bug report, parameter files) converts through these routines.
#include <string>
#include <string_view>

namespace Orvel {

constexpr int CP_WINDOWS_1252 = 1252;
constexpr int CP_UTF8_CODEPAGE = 65001;

// The process-wide ANSI code page setting (1252 by default).
int GetAnsiCodePage();
// Accepts 1252, 65001 and every Windows or ISO-8859 code page the C library can convert
// ("CP<n>", 28591-28606 as "ISO-8859-<n>"); raises EArgumentException "Unsupported code page %d".
void SetAnsiCodePage(int codePage);
bool IsSupportedCodePage(int codePage);

// Bytes in the ANSI code page to UTF-8. Windows-1252 maps every byte (its five unassigned bytes
// to the C1 controls of the same value, as Windows does); bytes another code page cannot map
// become U+FFFD.
std::string AnsiToUtf8(std::string_view ansi);
// The same in place: text that needs no converting (7-bit text mostly) is not copied.
void AnsiToUtf8InPlace(std::string& text);
// UTF-8 to bytes in the ANSI code page; a character the code page lacks becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// As Utf8ToAnsi, but false when some character had to be replaced.
bool TryUtf8ToAnsi(std::string_view utf8, std::string& ansi);

// The same conversions for an explicit code page.
std::string CodePageToUtf8(int codePage, std::string_view bytes);
std::string Utf8ToCodePage(int codePage, std::string_view utf8, bool* lossless = nullptr);

} // namespace Orvel
