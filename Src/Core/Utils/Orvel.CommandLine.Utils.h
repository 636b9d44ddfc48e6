#pragma once
// Small helpers of the command-line library: splitting text, the console width that usage text
// wraps to, word wrapping, and the program name usage text shows.
#include <string>
#include <string_view>
#include <vector>

namespace Orvel::CommandLine {

struct TStringUtils {
  // The pieces between occurrences of `separator`; empty pieces are dropped.
  static std::vector<std::string> Split(std::string_view text, std::string_view separator);
  // `text` followed by blanks up to `width`; a longer text stays as it is.
  static std::string PadRight(std::string_view text, int width);
};

// Width in character cells of the terminal on standard output; 2147483647 when there is none.
int GetConsoleWidth();

// Word wrap: once a line holds `maxCol` columns it is cut after its last break character (never
// inside a quoted stretch) and `breakStr` goes in between.
std::string WrapText(std::string_view line, std::string_view breakStr, std::string_view breakChars, int maxCol);

// The running program's file name without folder and extension, in lower case.
std::string GetProgramName();

} // namespace Orvel::CommandLine
