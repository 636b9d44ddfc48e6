/*
 * Compares the start of each script line with the inclusion marker of the language and collects
 * the file name behind it. It does not track block comments, so a marker line inside one counts
 * too.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScript.UseUnitParser.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// The script is held by reference, so the list must outlive the parser.
TUseUnitParser::TUseUnitParser(const TStringList& script, const std::string& language)
    : FScript(script), FLanguage(LowerCase(language)) {}

std::string TUseUnitParser::GetComment(const std::string& language) { return LowerCase(language) == "vbscript" ? "'" : "//"; }

void TUseUnitParser::GetUsedUnits(TStringList& list) const {
  const std::string marker = GetComment(FLanguage) + "USEUNIT ";
  for (int i = 0; i < FScript.Count(); ++i) {
    const std::string& line = FScript[i];
    if (line.compare(0, marker.size(), marker) != 0) continue;
    std::string rest = Trim(line.substr(marker.size()));
    std::string name;
    if (!rest.empty() && rest[0] == '"') {
      // Quotes allow characters that end a bare name: "my lib.vbs" in quotes is taken whole, while
      // without them only my is read.
      const auto close = rest.find('"', 1);
      // An unclosed quote takes the rest of the line without its last character.
      name = close == std::string::npos ? rest.substr(1, rest.size() >= 2 ? rest.size() - 2 : 0) : rest.substr(1, close - 1);
    } else {
      size_t n = 0;
      while (n < rest.size()) {
        const char c = rest[n];
        const bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == ':' || c == '\\' || c == '/' || c == '_';
        if (!nameChar) break;
        ++n;
      }
      name = rest.substr(0, n);
    }
    for (char& c : name)
      if (c == '\\') c = '/';
    // A marker with no usable name adds nothing; a file named twice is added twice.
    if (!name.empty()) list.Add(name);
  }
}

} // namespace Orvel
