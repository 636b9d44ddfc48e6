#include "KWTextPositions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

size_t Utf16Length(std::string_view text) {
  // Every byte that starts a code point, and one more for those outside the basic plane; eight
  // 7-bit bytes at a time count as eight.
  size_t n = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ull) == 0) {
      n += 8;
      continue;
    }
    for (size_t k = i; k < i + 8; ++k) {
      const auto c = static_cast<unsigned char>(text[k]);
      n += ((c & 0xC0) != 0x80) + (c >= 0xF0);
    }
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    n += ((c & 0xC0) != 0x80) + (c >= 0xF0);
  }
  return n;
}

} // namespace Orvel::KWTextPositions
