/*
 * Decodes, checks and writes UTF-8, converts between byte offsets and 1-based UTF-16 positions,
 * and folds, compares, hashes and trims text. The position helpers and Utf8ToUtf16 step through
 * NextCodePoint, so they agree that a malformed byte is one character of one unit. Utf16Copy and
 * Utf16Pos turn a position into a byte offset first and then work on bytes. Case folding changes
 * ASCII letters only, which leaves multi-byte sequences and text lengths as they were.
 */
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

#include <cstring>
#include <cstdint>

namespace Orvel {

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`, or 0 for a byte that cannot start one.
inline size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0x80-0xBF are continuation bytes; 0xC0 and 0xC1 could start only over-long two-byte forms.
  // Refusing them here is why the callers have no over-long check for length 2.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

} // namespace

// Needs i < s.size(), as the first byte is read unchecked. Each path advances `i` by at least one,
// so loops that call this come to an end.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char lead = static_cast<unsigned char>(s[i]);
  size_t len = SequenceLength(lead);
  if (len == 1) {
    ++i;
    return lead;
  }
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for lengths 2, 3 and 4. E2 82 AC
  // starts as 0x2, becomes 0x82 and ends as 0x20AC.
  char32_t cp = lead & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is decoded in its own
      // right: E2 41 42 gives U+FFFD, 'A', 'B'.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // Over-long forms and surrogates are malformed.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

bool IsSevenBit(std::string_view s) {
  uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    // memcpy reads the word at any alignment. Byte order does not matter, since the mask below
    // tests the top bit of each byte alike.
    std::memcpy(&word, s.data() + i, 8);
    high |= word;
  }
  for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
  return (high & 0x8080808080808080ull) == 0;
}

// Well-formed UTF-8 as Unicode defines it: no over-long forms, no surrogates, nothing above
// U+10FFFF. Checks the bytes without building code points; 7-bit runs go eight bytes at a time.
bool IsValidUtf8(std::string_view s) {
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && IsSevenBit(s.substr(i, 8))) {
      i += 8;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = SequenceLength(c);
    if (len == 1) {
      ++i;
      continue;
    }
    if (len == 0 || i + len > n) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    // Index i + 1 is in range: length 1 was handled above, so len is at least 2 here.
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    // The second byte alone settles these limits: E0 A0 starts at U+0800, ED 9F ends at U+D7FF, F0
    // 90 starts at U+10000 and F4 8F ends at U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;
    i += len;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t Utf16Length(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++units;
      ++i;
      continue;
    }
    char32_t cp = NextCodePoint(s, i);
    units += cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

// In "a", U+1F600, "b" the characters sit at positions 1, 2 and 4. Position 3 is inside the pair,
// so the loop passes it and returns byte 5, where "b" starts.
size_t Utf16PosToByte(std::string_view s, size_t pos) {
  if (pos <= 1) return 0;
  size_t units = 1; // position of the character at byte i
  size_t i = 0;
  while (i < s.size() && units < pos) {
    char32_t cp = NextCodePoint(s, i);
    units += cp >= 0x10000 ? 2 : 1;
  }
  return i;
}

size_t ByteToUtf16Pos(std::string_view s, size_t offset) {
  // An offset past the end counts as the end, giving the length plus one. An offset inside a
  // sequence counts each byte of the cut sequence as one unit.
  if (offset > s.size()) offset = s.size();
  return Utf16Length(s.substr(0, offset)) + 1;
}

std::string Utf16Copy(std::string_view s, long long index, long long count) {
  if (count <= 0) return {};
  if (index < 1) {
    // Positions before 1 use up part of the count: index -1 with count 4 becomes index 1 with
    // count 2.
    count += index - 1;
    index = 1;
    if (count <= 0) return {};
  }
  size_t begin = Utf16PosToByte(s, static_cast<size_t>(index));
  // Walk code points from `begin`, taking each one that ends inside the range.
  long long units = 0;
  size_t i = begin;
  // A start on the low half of a pair already skipped that pair; account for the unit it held.
  if (begin > 0) {
    size_t startUnits = Utf16Length(s.substr(0, begin)) + 1;
    // With "a", U+1F600, "b", index 3 and count 2, `begin` is at position 4, so one unit is
    // already spent and only "b" is copied.
    units = static_cast<long long>(startUnits) - index;
  }
  size_t end = i;
  while (i < s.size()) {
    size_t at = i;
    char32_t cp = NextCodePoint(s, i);
    units += cp >= 0x10000 ? 2 : 1;
    // A pair that would pass the count is left out whole: count 2 from the start of "a", U+1F600
    // gives "a".
    if (units > count) {
      i = at;
      break;
    }
    end = i;
  }
  return std::string(s.substr(begin, end - begin));
}

size_t Utf16Pos(std::string_view sub, std::string_view s, size_t offset) {
  if (sub.empty() || offset < 1) return 0;
  size_t from = Utf16PosToByte(s, offset);
  if (from >= s.size()) return 0;
  size_t at = s.find(sub, from);
  if (at == std::string_view::npos) return 0;
  return ByteToUtf16Pos(s, at);
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = NextCodePoint(s, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A surrogate without its partner fails this test and goes to AppendUtf8 as it is, which
    // writes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = AsciiLower(c);
  return out;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = AsciiUpper(c);
  return out;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Folding to lower case puts '_' (0x5F) before the letters. Unsigned bytes keep non-ASCII text
    // after ASCII.
    unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareStr(std::string_view a, std::string_view b) {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
  // The size test comes first because the unsigned subtraction would wrap for a suffix longer than
  // `s`.
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// Must fold exactly as SameText does: keys that TTextEqual calls equal need equal hashes, or
// lookups miss them.
size_t TTextHash::operator()(std::string_view s) const noexcept {
  // FNV-1a over the folded bytes.
  size_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return h;
}

// The comparison is on unsigned bytes; with a signed char, bytes from 0x80 up would be negative
// and be trimmed as blanks.
std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return std::string(s.substr(0, n));
}

// The result points into the text behind `s` and is valid only as long as that text. An all-blank
// text gives an empty view, because the second loop stops at `i`.
std::string_view TrimmedView(std::string_view s) {
  size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return s.substr(i, n - i);
}

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

} // namespace Orvel
