#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

std::atomic<int> GAnsiCodePage{CP_WINDOWS_1252};

// 0x80-0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int Cp1252FromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

std::string IconvName(int codePage) {
  if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

// One converter per call: iconv descriptors carry shift state and are not shared across threads.
class TIconv {
public:
  TIconv(const std::string& to, const std::string& from) : FHandle(iconv_open(to.c_str(), from.c_str())) {}
  ~TIconv() {
    if (Valid()) iconv_close(FHandle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }
  // Converts as much as it can; returns false on an unconvertible or incomplete sequence and
  // leaves `in` at it.
  bool Convert(std::string_view& in, std::string& out) {
    char buffer[1024];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t srcLeft = in.size();
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(FHandle, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, dst - buffer);
      in.remove_prefix(in.size() - srcLeft);
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

private:
  iconv_t FHandle;
};

std::string IconvToUtf8(int codePage, std::string_view bytes) {
  TIconv cv("UTF-8", IconvName(codePage));
  if (!cv.Valid()) throw EArgumentException(Format("Unsupported code page %d", {codePage}));
  std::string out;
  while (!cv.Convert(bytes, out)) {
    AppendUtf8(out, 0xFFFD);
    bytes.remove_prefix(1);
  }
  return out;
}

std::string IconvFromUtf8(int codePage, std::string_view utf8, bool& lossless) {
  TIconv cv(IconvName(codePage), "UTF-8");
  if (!cv.Valid()) throw EArgumentException(Format("Unsupported code page %d", {codePage}));
  std::string out;
  while (!cv.Convert(utf8, out)) {
    lossless = false;
    out += '?';
    size_t i = 0;
    NextCodePoint(utf8, i);
    utf8.remove_prefix(i);
  }
  return out;
}

// Whether every 7-bit byte reads as the same ASCII character, so 7-bit text needs no converting.
// Most code pages do, but not all: the EBCDIC ones, Arabic 864 ('%' is U+066A), Johab (0x5C is
// the won sign), and 1258, which holds each character back for a combining mark. The converter
// is asked once for each code page in a row.
bool SevenBitReadsAsAscii(int codePage) {
  if (codePage == CP_WINDOWS_1252 || codePage == CP_UTF8_CODEPAGE) return true;
  // The last code page asked, shifted left once, with the answer in bit 0; 0 before the first.
  static std::atomic<int64_t> last{0};
  int64_t known = last.load(std::memory_order_relaxed);
  if (known != 0 && (known >> 1) == codePage) return (known & 1) != 0;
  std::string ascii(128, '\0');
  for (int b = 0; b < 128; ++b) ascii[b] = static_cast<char>(b);
  bool same = IconvToUtf8(codePage, ascii) == ascii;
  last.store((static_cast<int64_t>(codePage) << 1) | (same ? 1 : 0), std::memory_order_relaxed);
  return same;
}

// Whether the bytes read in the code page as they stand: 7-bit text, mostly.
bool ReadsAsItStands(int codePage, std::string_view bytes) { return IsSevenBit(bytes) && SevenBitReadsAsAscii(codePage); }

} // namespace

bool IsSupportedCodePage(int codePage) {
  if (codePage == CP_WINDOWS_1252 || codePage == CP_UTF8_CODEPAGE) return true;
  if (codePage <= 0) return false;
  TIconv probe("UTF-8", IconvName(codePage));
  return probe.Valid();
}

int GetAnsiCodePage() { return GAnsiCodePage.load(std::memory_order_relaxed); }

void SetAnsiCodePage(int codePage) {
  if (!IsSupportedCodePage(codePage)) throw EArgumentException(Format("Unsupported code page %d", {codePage}));
  GAnsiCodePage.store(codePage, std::memory_order_relaxed);
}

std::string CodePageToUtf8(int codePage, std::string_view bytes) {
  // Project and INI files are mostly 7-bit: a copy instead of a conversion per byte.
  if (ReadsAsItStands(codePage, bytes)) return std::string(bytes);
  if (codePage == CP_UTF8_CODEPAGE) {
    // Malformed input becomes U+FFFD as every other code page's unmapped bytes do.
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) AppendUtf8(out, NextCodePoint(bytes, i));
    return out;
  }
  if (codePage != CP_WINDOWS_1252) return IconvToUtf8(codePage, bytes);
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 0x80) out += static_cast<char>(b);
    else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

std::string Utf8ToCodePage(int codePage, std::string_view utf8, bool* lossless) {
  bool exact = true;
  std::string out;
  if (codePage == CP_WINDOWS_1252 || codePage == CP_UTF8_CODEPAGE) {
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
      size_t start = i;
      char32_t cp = NextCodePoint(utf8, i);
      bool malformed = cp == 0xFFFD && !(i - start == 3 && static_cast<unsigned char>(utf8[start]) == 0xEF);
      if (codePage == CP_UTF8_CODEPAGE) {
        if (malformed) exact = false;
        AppendUtf8(out, cp);
        continue;
      }
      int b = malformed ? -1 : Cp1252FromCodePoint(cp);
      if (b < 0) {
        exact = false;
        out += '?';
      } else {
        out += static_cast<char>(b);
      }
    }
  } else {
    out = IconvFromUtf8(codePage, utf8, exact);
  }
  if (lossless) *lossless = exact;
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) { return CodePageToUtf8(GetAnsiCodePage(), ansi); }

void AnsiToUtf8InPlace(std::string& text) {
  const int codePage = GetAnsiCodePage();
  if (ReadsAsItStands(codePage, text)) return;
  text = CodePageToUtf8(codePage, text);
}

std::string Utf8ToAnsi(std::string_view utf8) { return Utf8ToCodePage(GetAnsiCodePage(), utf8); }

bool TryUtf8ToAnsi(std::string_view utf8, std::string& ansi) {
  bool lossless = true;
  ansi = Utf8ToCodePage(GetAnsiCodePage(), utf8, &lossless);
  return lossless;
}

} // namespace Orvel
