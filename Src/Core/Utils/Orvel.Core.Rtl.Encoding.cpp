/*
 * Implements each encoding as a hidden class behind TEncoding and hands it out as one const
 * object, so callers hold plain pointers that they must not delete. GetBytes and GetString convert
 * the whole input at once and keep nothing between calls, so a character split over two buffers is
 * not joined. The mark is kept apart: no conversion here adds or strips it, and callers combine
 * GetPreamble() with the bytes themselves.
 */
#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"

#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TEncoding::~TEncoding() = default;

namespace {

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
    // Valid text is copied as it is. Only malformed text is rebuilt code point by code point, and
    // GetString needs the same repair, so it calls this method.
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
    // U+20AC goes out as 20 AC in big-endian order and as AC 20 in little-endian order.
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
      // Made unsigned before the shift: a char of 0xAC can be negative, and widening it would set
      // the upper bits of the unit.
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
  // Built at the first call and kept until the program ends, so the address stays the same and can
  // be compared.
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

// An unsupported code page gives nullptr, which the caller has to check before use.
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


} // namespace Orvel
