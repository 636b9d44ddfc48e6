/*
 * Turns an image into hexadecimal text and back through a memory stream, leaving the byte format
 * to the image's own save and load methods.
 */
#include "Core/Utils/Orvel.Core.Utils.Bitmap.h"

namespace Orvel {

IStreamPersist::~IStreamPersist() = default;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

} // namespace

std::string TBitmapUtils::GetBitmapAsString(const IStreamPersist& bitmap) {
  TMemoryStream ms;
  bitmap.SaveToStream(ms);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(ms.Bytes().size() * 2);
  // Unsigned, so byte 0xA7 shifts to index 10 rather than a negative one.
  for (unsigned char b : ms.Bytes()) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

void TBitmapUtils::SetBitmapFromString(std::string_view text, IStreamPersist& bitmap) {
  std::string bytes;
  bytes.reserve(text.size() / 2);
  // An unpaired last character is ignored: "4D4" gives the single byte 0x4D.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) throw EConvertError(Format("'%s' is not a valid hexadecimal value", {std::string(text.substr(i, 2))}));
    bytes += static_cast<char>(hi << 4 | lo);
  }
  // Reached only after every pair has decoded, so bad text leaves the bitmap untouched.
  TMemoryStream ms(bytes);
  bitmap.LoadFromStream(ms);
}

} // namespace Orvel
