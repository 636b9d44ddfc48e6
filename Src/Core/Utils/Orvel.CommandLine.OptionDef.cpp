/*
 * Turns the text of an option value into booleans, numbers, UTF-16 or set element names on behalf
 * of ConvertOptionValue, which picks the function by the option's type. Keeping these bodies here
 * leaves the template with type dispatch and casts only.
 */
#include "Core/Utils/Orvel.CommandLine.OptionDef.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IOptionDefinition::~IOptionDefinition() = default;
IOptionDefInvoke::~IOptionDefInvoke() = default;

namespace {
const char* const trueStrings[] = {"True", "T", "+", "Yes", "Y", "On", "Enable", "Enabled", "1", "-1", ""};
const char* const falseStrings[] = {"False", "F", "-", "No", "N", "Off", "Disable", "Disabled", "0"};
} // namespace

namespace CommandLine::OptionDef {

// The whole text must equal one of the words, ignoring case: "YES" gives true and "off" false,
// while "yes please" raises.
bool StringToBoolean(std::string_view text) {
  for (const char* s : trueStrings)
    if (SameText(text, s)) return true;
  for (const char* s : falseStrings)
    if (SameText(text, s)) return false;
  throw Exception("Invalid value, not boolean");
}

} // namespace CommandLine::OptionDef

namespace CommandLine {

void RaiseInvalidEnumValue(std::string_view value) {
  throw Exception("Invalid Enum Value : " + std::string(value));
}

// The result is long long in both cases, so one function serves every integer type; the caller
// casts it to the option's type.
long long ParseInteger(std::string_view value, bool wide) {
  if (wide) return StrToInt64(value);
  return StrToInt(value);
}

double ParseFloat(std::string_view value) {
  return StrToFloat(value, FormatSettings());
}

std::u16string ToUtf16(std::string_view value) {
  return Utf8ToUtf16(value);
}

// "[a, b,,c]" gives a, b and c: the brackets are optional and empty pieces are skipped. "[]" gives
// no names, hence an empty set.
std::vector<std::string> SetElementNames(std::string_view value) {
  std::string text = Trim(value);
  std::string_view body = text;
  if (body.size() >= 2 && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
  std::vector<std::string> names;
  size_t start = 0;
  // After a trailing comma start equals the size, which is still a valid position for substr; the
  // last piece is then empty and the loop ends.
  while (start <= body.size()) {
    size_t p = body.find(',', start);
    std::string name = Trim(body.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (!name.empty()) names.push_back(std::move(name));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return names;
}

} // namespace CommandLine
} // namespace Orvel
