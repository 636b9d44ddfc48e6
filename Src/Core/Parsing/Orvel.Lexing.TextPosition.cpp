/*
 * Orders positions by line, then by character, and builds the range operations on that order.
 * Length, union and containment work on a normalised copy, so asking a range leaves its stored
 * ends as they were; Normalise swaps them in place. Offsets take no part in the ordering but give
 * the length and containment, so they have to agree with line and character.
 */
#include "Core/Parsing/Orvel.Lexing.TextPosition.h"

#include <cstdlib>
#include <utility>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {
// As [[noreturn]], it lets the value-returning methods that call it go without a return statement.
[[noreturn]] void NotImplemented() { throw Exception("Not Implemented"); }
} // namespace

const TTextPosition& TTextPosition::First(const TTextPosition& a, const TTextPosition& b) {
  return b.CompareTo(a) == 1 ? b : a;
}

const TTextPosition& TTextPosition::Last(const TTextPosition& a, const TTextPosition& b) {
  return a.CompareTo(b) == -1 ? a : b;
}

int TTextPosition::CompareTo(const TTextPosition& other) const {
  if (FLine == other.FLine && FCharacter == other.FCharacter) return 0;
  if (FLine < other.FLine || (FLine == other.FLine && FCharacter < other.FCharacter)) return 1;
  return -1;
}

std::string TTextPosition::ToString() const {
  return "( Char :" + IntToStr(FCharacter) + ", Line:" + IntToStr(FLine) + ", Offset:" + IntToStr(FOffset) + ") ";
}

// The two ranges are not compared with each other, so argument order matters: 3 to 5 with 8 to 12
// gives 3 to 12.
TTextPositionRange TTextPositionRange::Union(const TTextPositionRange& a, const TTextPositionRange& b) {
  return TTextPositionRange(a.NormalisedTextPositionRange().FStartPosition, b.NormalisedTextPositionRange().FEndPosition);
}

bool TTextPositionRange::GetIsZeroLength() const {
  return FStartPosition.GetLine() == FEndPosition.GetLine() && FStartPosition.GetCharacter() == FEndPosition.GetCharacter();
}

int32_t TTextPositionRange::GetLines() const { return std::abs(FEndPosition.GetLine() - FStartPosition.GetLine()); }

int32_t TTextPositionRange::GetLength() const {
  TTextPositionRange n = NormalisedTextPositionRange();
  return n.FEndPosition.GetOffset() - n.FStartPosition.GetOffset();
}

TTextPositionRange TTextPositionRange::NormalisedTextPositionRange() const {
  TTextPositionRange copy(*this);
  copy.Normalise();
  return copy;
}

void TTextPositionRange::Normalise() {
  // The end lies before the start when the start compares as coming after it.
  if (FEndPosition.CompareTo(FStartPosition) == 1) std::swap(FStartPosition, FEndPosition);
  FIsNormalised = true;
}

// Both ends count as inside: offsets 3 to 7 contain 7, although the length is 4.
bool TTextPositionRange::Contains(int32_t offset) const {
  TTextPositionRange n = NormalisedTextPositionRange();
  if (n.FEndPosition.GetOffset() == -1) return offset == n.FStartPosition.GetOffset();
  return n.FStartPosition.GetOffset() <= offset && offset <= n.FEndPosition.GetOffset();
}

std::string TTextPositionRange::ToString() const {
  return "[" + FStartPosition.ToString() + "," + FEndPosition.ToString() + ")";
}

TTextPosition TTextPositionRange::GetFirstPosition() const { NotImplemented(); }
TTextPosition TTextPositionRange::GetLastPosition() const { NotImplemented(); }
bool TTextPositionRange::BordersOn(const TTextPosition&) const { NotImplemented(); }
bool TTextPositionRange::BordersOn(const TTextPositionRange&) const { NotImplemented(); }
bool TTextPositionRange::Contains(const TTextPosition&) const { NotImplemented(); }
bool TTextPositionRange::Contains(const TTextPositionRange&) const { NotImplemented(); }
bool TTextPositionRange::EqualTo(const TTextPositionRange&) const { NotImplemented(); }
bool TTextPositionRange::IntersectsWith(const TTextPosition&) const { NotImplemented(); }
bool TTextPositionRange::IntersectsWith(const TTextPositionRange&) const { NotImplemented(); }
bool TTextPositionRange::OverlapsWith(const TTextPositionRange&) const { NotImplemented(); }

} // namespace Orvel
