/*
 * Answers questions about offset ranges whose ends may be stored in either order. CompareTo,
 * Contains and IntersectsWith go through OrderedStart and OrderedEnd, which sort the ends on the
 * fly and leave the range unchanged, while Union works on normalised copies. An end of -1 is never
 * sorted as an offset by these helpers or by Normalise.
 */
#include "Core/Parsing/Orvel.Lexing.TextRange.h"

#include <algorithm>
#include <cstdlib>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// A range without an end keeps its start where it is: swapping it with -1 would make it
// contain every offset before the start.
int32_t TTextRange::OrderedStart() const {
  return (FEndOffset != -1 && FEndOffset < FStartOffset) ? FEndOffset : FStartOffset;
}

// Stored (9,4) reads as 4 and 9; a missing end comes back as -1, which callers must handle.
int32_t TTextRange::OrderedEnd() const {
  return (FEndOffset != -1 && FEndOffset < FStartOffset) ? FStartOffset : FEndOffset;
}

TTextRange TTextRange::Union(const TTextRange& a, const TTextRange& b) {
  TTextRange na = a.NormalisedTextRange();
  TTextRange nb = b.NormalisedTextRange();
  // Any gap is covered too: (1,3) and (7,9) give (1,9).
  return TTextRange(std::min(na.FStartOffset, nb.FStartOffset), std::max(na.FEndOffset, nb.FEndOffset));
}

int32_t TTextRange::GetFirstOffset() const { return std::min(FStartOffset, FEndOffset); }
int32_t TTextRange::GetLastOffset() const { return std::max(FStartOffset, FEndOffset); }

// Without the -1 test, a range with only a start at 5 would measure 6.
int32_t TTextRange::GetAbsoluteLength() const { return FEndOffset == -1 ? 0 : std::abs(FEndOffset - FStartOffset); }

bool TTextRange::BordersOn(const TTextRange& range) const {
  return range.FStartOffset == FEndOffset || range.FEndOffset == FStartOffset;
}

int TTextRange::CompareTo(const TTextRange& range) const {
  TTextRange other = range.NormalisedTextRange();
  int32_t start = OrderedStart();
  if (start == other.FStartOffset) return 0;
  return start < other.FStartOffset ? 1 : -1;
}

bool TTextRange::Contains(int32_t offset) const {
  int32_t start = OrderedStart();
  int32_t end = OrderedEnd();
  if (end == -1) return offset == start;
  return start <= offset && offset <= end;
}

bool TTextRange::IsEqualTo(const TTextRange& range) const {
  return (FStartOffset == range.FStartOffset && FEndOffset == range.FEndOffset) ||
         (FStartOffset == range.FEndOffset && FEndOffset == range.FStartOffset);
}

bool TTextRange::IntersectsWith(const TTextRange& range) const {
  int32_t aStart = OrderedStart(), aEnd = OrderedEnd();
  int32_t bStart = range.OrderedStart(), bEnd = range.OrderedEnd();
  // A missing end becomes the start, making a one-offset range; left at -1 it would fail the
  // overlap test below.
  if (aEnd == -1) aEnd = aStart;
  if (bEnd == -1) bEnd = bStart;
  // Touching ends count: (1,3) and (3,7) intersect at 3.
  return aStart <= bEnd && bStart <= aEnd;
}

void TTextRange::Normalise() {
  if (FIsNormalised) return;
  if (FEndOffset != -1 && FEndOffset < FStartOffset) std::swap(FStartOffset, FEndOffset);
  FIsNormalised = true;
}

TTextRange TTextRange::NormalisedTextRange() const {
  TTextRange copy(*this);
  copy.Normalise();
  return copy;
}

std::string TTextRange::ToString() const { return "(" + IntToStr(FStartOffset) + "," + IntToStr(FEndOffset) + ")"; }

} // namespace Orvel
