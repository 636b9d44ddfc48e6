#pragma once
// Positions in a text and ranges of positions, as the lexers and parsers report them. Offsets,
// lines and characters count UTF-16 code units from 1 (what users see); -1 marks an empty one.
// A position also keeps the byte offset of the same place in the UTF-8 text, so that code which
// cuts the text (the expression engine) never has to count code units again.
//
// Positions and ranges are small values copied freely: the parser makes many and shares none.
#include <cstdint>
#include <string>

namespace Orvel {

class TTextPosition {
public:
  TTextPosition() = default; // empty
  TTextPosition(int32_t offset, int32_t character, int32_t line, int64_t byteOffset = -1)
      : FLine(line), FCharacter(character), FOffset(offset), FByteOffset(byteOffset) {}

  static TTextPosition Empty() { return {}; }
  static TTextPosition Zero() { return TTextPosition(0, 0, 0, 0); }
  // The earlier of two positions (a on a tie) and the later (b on a tie).
  static const TTextPosition& First(const TTextPosition& a, const TTextPosition& b);
  static const TTextPosition& Last(const TTextPosition& a, const TTextPosition& b);

  int32_t GetCharacter() const { return FCharacter; }
  int32_t GetLine() const { return FLine; }
  int32_t GetOffset() const { return FOffset; }
  // 0-based byte offset in the UTF-8 text; -1 when the maker did not know it.
  int64_t GetByteOffset() const { return FByteOffset; }
  bool GetIsEmpty() const { return FLine == -1; }
  TTextPosition Clone() const { return *this; }
  // 0 on the same line and character, 1 when this one comes first, -1 otherwise; the offset is
  // not compared.
  int CompareTo(const TTextPosition& other) const;
  bool IsEqualTo(const TTextPosition& other) const { return CompareTo(other) == 0; }
  // "( Char :c, Line:l, Offset:o) "
  std::string ToString() const;

private:
  int32_t FLine = -1;
  int32_t FCharacter = -1;
  int32_t FOffset = -1;
  int64_t FByteOffset = -1;
};

// A start and an end position.
class TTextPositionRange {
public:
  TTextPositionRange() = default;
  explicit TTextPositionRange(const TTextPosition& position) : FStartPosition(position), FEndPosition(position) {}
  TTextPositionRange(const TTextPosition& start, const TTextPosition& end) : FStartPosition(start), FEndPosition(end) {}
  TTextPositionRange(int32_t startOffset, int32_t startLine, int32_t startCharacter, int32_t endOffset, int32_t endLine,
                     int32_t endCharacter)
      : FStartPosition(startOffset, startCharacter, startLine), FEndPosition(endOffset, endCharacter, endLine) {}

  // From the start of the normalised a to the end of the normalised b.
  static TTextPositionRange Union(const TTextPositionRange& a, const TTextPositionRange& b);

  const TTextPosition& GetStartPosition() const { return FStartPosition; }
  const TTextPosition& GetEndPosition() const { return FEndPosition; }
  void SetStartPosition(const TTextPosition& p) { FStartPosition = p; FIsNormalised = false; }
  void SetEndPosition(const TTextPosition& p) { FEndPosition = p; FIsNormalised = false; }
  bool GetIsEmpty() const { return FStartPosition.GetIsEmpty() && FEndPosition.GetIsEmpty(); }
  bool GetIsNormalised() const { return FIsNormalised; }
  bool GetIsZeroLength() const;
  int32_t GetLines() const;
  // End offset minus start offset of the normalised copy.
  int32_t GetLength() const;
  TTextPositionRange NormalisedTextPositionRange() const;
  // Swaps the positions when the end comes before the start.
  void Normalise();
  TTextPositionRange Clone() const { return *this; }
  // On the normalised copy: with an end offset of -1 only the start offset matches.
  bool Contains(int32_t offset) const;
  // "[" start "," end ")"
  std::string ToString() const;

  // Nothing in the engine asks these; they raise "Not Implemented".
  TTextPosition GetFirstPosition() const;
  TTextPosition GetLastPosition() const;
  bool BordersOn(const TTextPosition& position) const;
  bool BordersOn(const TTextPositionRange& range) const;
  bool Contains(const TTextPosition& position) const;
  bool Contains(const TTextPositionRange& range) const;
  bool EqualTo(const TTextPositionRange& range) const;
  bool IntersectsWith(const TTextPosition& position) const;
  bool IntersectsWith(const TTextPositionRange& range) const;
  bool OverlapsWith(const TTextPositionRange& range) const;

private:
  TTextPosition FStartPosition;
  TTextPosition FEndPosition;
  bool FIsNormalised = false;
};

} // namespace Orvel
