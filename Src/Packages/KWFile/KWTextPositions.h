#pragma once
// Positions of the text actions: users see UTF-16 units counted from 1, the code slices UTF-8.
#include <cstddef>
#include <string>

namespace Orvel::KWTextPositions {

// Maps 1-based UTF-16 positions to byte offsets of UTF-8 text, moving forward only, so a walk
// along the matches of one text stays linear.
class TUtf16Cursor {
public:
  explicit TUtf16Cursor(const std::string& text) : FText(text) {}
  size_t ByteOf(int pos);

private:
  const std::string& FText;
  int FPos = 1;
  size_t FByte = 0;
};

// The length in UTF-16 units.
size_t Utf16Length(const std::string& text);

} // namespace Orvel::KWTextPositions
