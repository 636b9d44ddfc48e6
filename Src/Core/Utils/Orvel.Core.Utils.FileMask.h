#pragma once
// File-name masks as file sets and the file-system object match them.
#include <string_view>

namespace Orvel {

// "*", "?", "[a-f]", "[!x]"; ASCII letters match without regard to case.
bool MatchFileMask(std::string_view mask, std::string_view name);
// The rule of every mask that searches a folder: MatchFileMask, and "*.*" takes every name, with a
// dot or without, as the directory search has it.
bool MatchSearchMask(std::string_view mask, std::string_view name);

} // namespace Orvel
