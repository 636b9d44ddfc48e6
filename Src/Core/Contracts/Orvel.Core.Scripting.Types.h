#pragma once
// Script language names: a plain string ("VBScript", "JavaScript"), the same language whatever
// the case of its ASCII letters.
#include <string_view>

namespace Orvel {

// True when both name one language: equal but for the case of A-Z; nothing is trimmed.
bool IsScriptLanguage(std::string_view a, std::string_view b);

} // namespace Orvel
