/*
 * Builds the text of a parse error: how much surrounding context fits, and the final one-line
 * message.
 */
#include "Core/Parsing/Orvel.Parsing.BaseParser.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
// The caret between the previous and the current token (U+2038).
constexpr std::string_view kCaret = "\xE2\x80\xB8";
constexpr int kContextLength = 50;
} // namespace

// Counted in UTF-16 units, not bytes: tokens of 10 and 20 units leave (50 - 30) / 2 = 10 a side.
// Long tokens give zero or less, and the caller then adds no context.
int ParseErrorContextRoom(std::string_view prevText, std::string_view curText) {
  long long used = static_cast<long long>(Utf16Length(prevText)) + static_cast<long long>(Utf16Length(curText));
  return static_cast<int>((kContextLength - used) / 2);
}

std::string ComposeParseErrorDescription(std::string_view message, std::string_view before, std::string_view prev,
                                         std::string_view cur, std::string_view after) {
  std::string s;
  s.reserve(24 + message.size() + before.size() + prev.size() + cur.size() + after.size());
  s += "[Expression Error]: ";
  s += message;
  s += " [";
  s += before;
  s += prev;
  s += kCaret;
  s += cur;
  s += after;
  s += ']';
  return s;
}

} // namespace Orvel
