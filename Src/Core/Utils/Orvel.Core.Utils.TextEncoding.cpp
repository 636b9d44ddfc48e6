#include "Core/Utils/Orvel.Core.Utils.TextEncoding.h"

#include <atomic>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

namespace Orvel {

namespace {

std::atomic<int> gOemCodePage{CP_UTF8_CODEPAGE};

// Where an unfinished UTF-8 sequence starts at the end of `s`; s.size() when there is none.
size_t IncompleteTail(std::string_view s) {
  size_t i = s.size();
  size_t continuation = 0;
  while (i > 0 && continuation < 3 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  if (i == 0) return s.size();
  unsigned char lead = static_cast<unsigned char>(s[i - 1]);
  size_t need = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
  return need > 1 && continuation + 1 < need ? i - 1 : s.size();
}

// Malformed bytes become U+FFFD; a sequence cut short counts once, as decoders commonly do.
std::string SanitizeUtf8(std::string_view s) {
  if (IsValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t cp = NextCodePoint(s, i);
    if (cp == 0xFFFD && i == start + 1) {
      unsigned char lead = static_cast<unsigned char>(s[start]);
      size_t need = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
      while (need > 1 && i < s.size() && i - start < need - 1 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

} // namespace

int GetOemCodePage() { return gOemCodePage.load(); }

void SetOemCodePage(int codePage) {
  if (!IsSupportedCodePage(codePage)) throw EArgumentException(Format("Unsupported code page %d", {codePage}));
  gOemCodePage.store(codePage);
}

TTextEncoding TTextEncoding::OEM() { return TTextEncoding(GetOemCodePage()); }

std::string TTextEncoding::Decode(std::string_view bytes, std::string& carry) const {
  if (!IsUtf8()) return CodePageToUtf8(FCodePage, bytes);
  std::string joined;
  std::string_view data = bytes;
  if (!carry.empty()) {
    joined = carry;
    joined.append(bytes);
    data = joined;
  }
  size_t tail = IncompleteTail(data);
  std::string text = SanitizeUtf8(data.substr(0, tail));
  carry.assign(data.substr(tail));
  return text;
}

std::string TTextEncoding::Flush(std::string& carry) const {
  std::string text = carry.empty() ? std::string() : SanitizeUtf8(carry);
  carry.clear();
  return text;
}

std::string TTextEncoding::Encode(std::string_view text) const {
  if (IsUtf8()) return std::string(text);
  return Utf8ToCodePage(FCodePage, text);
}

} // namespace Orvel
