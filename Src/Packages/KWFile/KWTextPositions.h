#pragma once
// Positions of the text actions: users see UTF-16 units counted from 1, the code slices UTF-8.
#include <cstddef>
#include <string_view>

namespace Orvel::KWTextPositions {

// Maps 1-based UTF-16 positions to byte offsets of UTF-8 text, moving forward only, so a walk
// along the matches of one text stays linear.
class TUtf16Cursor {
public:
  explicit TUtf16Cursor(std::string_view text) : FText(text) {}
  size_t ByteOf(int pos);

private:
  std::string_view FText;
  int FPos = 1;
  size_t FByte = 0;
};

// The length in UTF-16 units.
size_t Utf16Length(std::string_view text);

} // namespace Orvel::KWTextPositions
