#include "Core/Utils/Orvel.Core.Utils.NaturalSort.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view UpToNul(std::string_view s) {
  size_t nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// The next run starting at `i`: digits, or everything up to the next digit.
std::string_view NextRun(std::string_view s, size_t& i) {
  size_t start = i;
  bool digits = IsDigit(s[i]);
  while (i < s.size() && IsDigit(s[i]) == digits) ++i;
  return s.substr(start, i - start);
}

// A key that orders code points as their UTF-16 code units do: characters above U+FFFF (held
// as surrogates) sort between U+D7FF and U+E000.
uint32_t Utf16OrderKey(char32_t cp) {
  if (cp < 0xD800) return cp;
  if (cp >= 0x10000) return 0xD800 + (cp - 0x10000);
  return cp + 0x100000;
}

// Ordinal compare of two non-digit runs with a-z folded to upper case; a prefix sorts first.
int CompareTextRuns(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    if (x < 0x80 && y < 0x80) {
      char fx = AsciiUpper(static_cast<char>(x)), fy = AsciiUpper(static_cast<char>(y));
      if (fx != fy) return fx < fy ? -1 : 1;
      ++i, ++j;
      continue;
    }
    char32_t cx = NextCodePoint(a, i), cy = NextCodePoint(b, j);
    uint32_t kx = cx < 0x80 ? static_cast<unsigned char>(AsciiUpper(static_cast<char>(cx))) : Utf16OrderKey(cx);
    uint32_t ky = cy < 0x80 ? static_cast<unsigned char>(AsciiUpper(static_cast<char>(cy))) : Utf16OrderKey(cy);
    if (kx != ky) return kx < ky ? -1 : 1;
  }
  if (i == a.size() && j == b.size()) return 0;
  return i == a.size() ? -1 : 1;
}

int CompareDigitRuns(std::string_view a, std::string_view b) {
  int z = static_cast<int>(b.size()) - static_cast<int>(a.size());
  size_t za = a.find_first_not_of('0'), zb = b.find_first_not_of('0');
  std::string_view ra = za == std::string_view::npos ? std::string_view() : a.substr(za);
  std::string_view rb = zb == std::string_view::npos ? std::string_view() : b.substr(zb);
  if (ra.size() != rb.size()) return static_cast<int>(ra.size()) - static_cast<int>(rb.size());
  int c = ra.compare(rb);
  if (c != 0) return c < 0 ? -1 : 1;
  return z;
}

} // namespace

int XPSortCompareStrings(std::string_view l, std::string_view r) {
  l = UpToNul(l);
  r = UpToNul(r);
  size_t i = 0, j = 0;
  for (;;) {
    if (i >= l.size()) return j >= r.size() ? 0 : 1;
    if (j >= r.size()) return -1;
    bool ld = IsDigit(l[i]), rd = IsDigit(r[j]);
    std::string_view a = NextRun(l, i), b = NextRun(r, j);
    if (ld != rd) return ld ? -1 : 1;
    int c = ld ? CompareDigitRuns(a, b) : CompareTextRuns(a, b);
    if (c != 0) return c;
  }
}

} // namespace Orvel
