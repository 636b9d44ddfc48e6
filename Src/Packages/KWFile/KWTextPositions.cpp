#include "KWTextPositions.h"

#include <algorithm>

namespace Orvel::KWTextPositions {

size_t TUtf16Cursor::ByteOf(int pos) {
  if (pos < FPos) FPos = 1, FByte = 0;
  while (FPos < pos && FByte < FText.size()) {
    const auto c = static_cast<unsigned char>(FText[FByte]);
    const size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    FByte += n;
    FPos += n == 4 ? 2 : 1;
  }
  return std::min(FByte, FText.size());
}

size_t Utf16Length(const std::string& text) {
  // Every byte that starts a code point, and one more for those outside the basic plane.
  size_t n = 0;
  for (unsigned char c : text) n += ((c & 0xC0) != 0x80) + (c >= 0xF0);
  return n;
}

} // namespace Orvel::KWTextPositions
