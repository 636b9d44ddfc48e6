#pragma once
// Text helpers over UTF-8 held in std::string. Positions and lengths that users see count UTF-16
// code units from 1, as the stored formats and the expression language do; these helpers convert
// between those positions and byte offsets and never cut inside a code point.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Orvel {

// ---- UTF-8 / UTF-16 ----------------------------------------------------------------------------

// Number of UTF-16 code units the text has (a code point above U+FFFF counts two).
size_t Utf16Length(std::string_view s);
// Byte offset of the 1-based UTF-16 position `pos`; positions past the end give s.size().
// A position that falls on the second half of a surrogate pair moves to the next code point.
size_t Utf16PosToByte(std::string_view s, size_t pos);
// 1-based UTF-16 position of the character that starts at byte offset `offset`.
size_t ByteToUtf16Pos(std::string_view s, size_t offset);
// Delphi's Copy(S, Index, Count) counted in UTF-16 code units; only whole code points are taken.
std::string Utf16Copy(std::string_view s, long long index, long long count);
// Delphi's Pos(Sub, S, Offset): 1-based UTF-16 position of Sub at or after Offset, 0 when absent.
size_t Utf16Pos(std::string_view sub, std::string_view s, size_t offset = 1);

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Appends code point `cp` as UTF-8 (invalid code points become U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);
// Decodes one code point at `i` and advances `i`; malformed bytes give U+FFFD and advance one byte.
char32_t NextCodePoint(std::string_view s, size_t& i);
bool IsValidUtf8(std::string_view s);
// True when no byte has its high bit set; eight bytes at a time.
bool IsSevenBit(std::string_view s);

// ---- ASCII case folding (names, keys, compares) ------------------------------------------------

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
// Ordinal compares after folding A-Z; negative, zero or positive.
int CompareText(std::string_view a, std::string_view b);
int CompareStr(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// SameText against a text already in lower case: only `s` is folded, and an `s` that is in lower
// case already (as writers write names and keywords) is one compare.
constexpr bool SameTextAsLower(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  if (s == lower) return true;
  for (size_t i = 0; i < s.size(); ++i)
    if (AsciiLower(s[i]) != lower[i]) return false;
  return true;
}
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);

// Hash and equality for containers keyed by names without regard to case.
struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept;
};
struct TTextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};
struct TTextLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
};
// The plain hash of a text, so that a table keyed by std::string is searched with a view.
struct TViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// A name with A-Z folded to lower case, as tables keyed by lower-case names are searched; names
// of up to 64 bytes are folded on the stack.
class TLoweredName {
public:
  explicit TLoweredName(std::string_view name) {
    if (name.size() <= sizeof FBuffer) {
      for (size_t i = 0; i < name.size(); ++i) FBuffer[i] = AsciiLower(name[i]);
      FView = std::string_view(FBuffer, name.size());
    } else {
      FLong = LowerCase(name);
      FView = FLong;
    }
  }
  TLoweredName(const TLoweredName&) = delete;
  TLoweredName& operator=(const TLoweredName&) = delete;
  std::string_view View() const { return FView; }

private:
  char FBuffer[64];
  std::string FLong;
  std::string_view FView;
};

// ---- Trimming (the platform trims every character up to and including the blank) ----------------

std::string Trim(std::string_view s);
// Trim's part of `s`, without a copy.
std::string_view TrimmedView(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

} // namespace Orvel
