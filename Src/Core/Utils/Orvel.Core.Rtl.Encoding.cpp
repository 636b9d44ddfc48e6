#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TEncoding::~TEncoding() = default;

namespace {

// Windows-1252 0x80..0x9F; the five undefined bytes map to the C1 control of the same value, as
// the system's conversion does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToCodePoint(unsigned char b) { return (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : b; }

int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

class TAsciiEncoding final : public TEncoding {
public:
  std::string GetBytes(std::string_view text) const override {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
      char32_t cp = NextCodePoint(text, i);
      out += cp < 0x80 ? static_cast<char>(cp) : '?';
    }
    return out;
  }
  std::string GetString(std::string_view bytes) const override {
    std::string out(bytes);
    for (auto& c : out)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return out;
  }
  std::string_view GetPreamble() const override { return {}; }
  int CodePage() const override { return 20127; }
  const char* EncodingName() const override { return "us-ascii"; }
};

class TAnsiEncoding final : public TEncoding {
public:
  std::string GetBytes(std::string_view text) const override { return Utf8ToAnsi(text); }
  std::string GetString(std::string_view bytes) const override { return AnsiToUtf8(bytes); }
  std::string_view GetPreamble() const override { return {}; }
  int CodePage() const override { return 1252; }
  const char* EncodingName() const override { return "windows-1252"; }
};

class TUtf8Encoding final : public TEncoding {
public:
  std::string GetBytes(std::string_view text) const override {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    for (size_t i = 0; i < text.size();) AppendUtf8(out, NextCodePoint(text, i));
    return out;
  }
  std::string GetString(std::string_view bytes) const override { return GetBytes(bytes); }
  std::string_view GetPreamble() const override { return "\xEF\xBB\xBF"; }
  int CodePage() const override { return 65001; }
  const char* EncodingName() const override { return "utf-8"; }
};

class TUtf16Encoding final : public TEncoding {
public:
  explicit TUtf16Encoding(bool bigEndian) : FBigEndian(bigEndian) {}
  std::string GetBytes(std::string_view text) const override {
    std::u16string units = Utf8ToUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (char16_t u : units) {
      char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
      out += FBigEndian ? hi : lo;
      out += FBigEndian ? lo : hi;
    }
    return out;
  }
  // An odd final byte is not a code unit and is dropped.
  std::string GetString(std::string_view bytes) const override {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
      units += static_cast<char16_t>(FBigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    }
    return Utf16ToUtf8(units);
  }
  std::string_view GetPreamble() const override { return FBigEndian ? std::string_view("\xFE\xFF") : std::string_view("\xFF\xFE"); }
  int CodePage() const override { return FBigEndian ? 1201 : 1200; }
  const char* EncodingName() const override { return FBigEndian ? "utf-16be" : "utf-16le"; }

private:
  bool FBigEndian;
};

} // namespace

const TEncoding* TEncoding::ASCII() {
  static const TAsciiEncoding e;
  return &e;
}
const TEncoding* TEncoding::ANSI() {
  static const TAnsiEncoding e;
  return &e;
}
const TEncoding* TEncoding::UTF8() {
  static const TUtf8Encoding e;
  return &e;
}
const TEncoding* TEncoding::Unicode() {
  static const TUtf16Encoding e(false);
  return &e;
}
const TEncoding* TEncoding::BigEndianUnicode() {
  static const TUtf16Encoding e(true);
  return &e;
}

const TEncoding* TEncoding::GetEncoding(int codePage) {
  switch (codePage) {
    case 20127:
      return ASCII();
    case 1252:
      return ANSI();
    case 65001:
      return UTF8();
    case 1200:
      return Unicode();
    case 1201:
      return BigEndianUnicode();
    default:
      return nullptr;
  }
}

std::string AnsiToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    int b = CodePointToCp1252(NextCodePoint(text, i));
    out += b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

} // namespace Orvel
