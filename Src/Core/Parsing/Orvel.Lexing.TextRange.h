#pragma once
// A range of offsets in a text (1-based UTF-16 code units). The end may come before the start
// until the range is normalised; the queries look at the offsets in order without changing the
// range. An end of -1 means the range has a start only.
#include <cstdint>
#include <string>

namespace Orvel {

class TTextRange {
public:
  TTextRange() = default; // (-1, -1)
  explicit TTextRange(int32_t start) : FStartOffset(start) {}
  TTextRange(int32_t start, int32_t end) : FStartOffset(start), FEndOffset(end), FIsNormalised(start < end) {}
  static TTextRange CreateWithLength(int32_t start, int32_t length) { return TTextRange(start, start + length); }
  static TTextRange FromSpan(int32_t start, int32_t length) { return CreateWithLength(start, length); }
  // From the smaller start to the larger end of the two normalised ranges.
  static TTextRange Union(const TTextRange& a, const TTextRange& b);

  int32_t GetStartOffset() const { return FStartOffset; }
  int32_t GetEndOffset() const { return FEndOffset; }
  bool GetIsNormalised() const { return FIsNormalised; }
  int32_t GetFirstOffset() const;
  int32_t GetLastOffset() const;
  // 0 without an end, else end - start (negative for a range not yet normalised).
  int32_t GetLength() const { return FEndOffset == -1 ? 0 : FEndOffset - FStartOffset; }
  int32_t GetAbsoluteLength() const;
  bool GetIsZeroLength() const { return GetLength() == 0; }
  bool BordersOn(const TTextRange& range) const;
  bool BordersOn(int32_t offset) const { return offset == FStartOffset || offset == FEndOffset; }
  TTextRange Clone() const { return *this; }
  // 0 when both start at the same offset, 1 when this one starts first, -1 otherwise.
  int CompareTo(const TTextRange& range) const;
  // Without an end only the start offset matches; else start <= offset <= end.
  bool Contains(int32_t offset) const;
  bool IsEqualTo(const TTextRange& range) const;
  bool IntersectsWith(const TTextRange& range) const;
  bool IntersectsWith(int32_t offset) const { return Contains(offset); }
  bool OverlapsWith(const TTextRange& range) const { return IntersectsWith(range); }
  // Swaps the offsets when the end comes first; a normalised range is never touched again.
  void Normalise();
  TTextRange NormalisedTextRange() const;
  // "(" start "," end ")"
  std::string ToString() const;

private:
  // The offsets in order, as the queries see them.
  int32_t OrderedStart() const;
  int32_t OrderedEnd() const;

  int32_t FStartOffset = -1;
  int32_t FEndOffset = -1;
  bool FIsNormalised = false;
};

} // namespace Orvel
