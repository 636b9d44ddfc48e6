#pragma once
// A token: its kind, its sequence number and the range of the source it covers. The text is not
// copied; it is the run of the source that the range covers, so a token is valid only while the
// source text it was cut from lives.
#include <cstdint>
#include <string_view>

#include "Core/Parsing/Orvel.Lexing.TextPosition.h"
#include "Core/Parsing/Orvel.Lexing.TextRange.h"

namespace Orvel {

template <class TTokenKind>
class TToken {
public:
  TToken() = default;
  // `displayString` must outlive the token (lexers pass literals).
  TToken(int32_t index, const TTextPositionRange& range, TTokenKind kind, std::string_view source,
         std::string_view displayString)
      : FTokenIndex(index), FTokenKind(kind), FString(source), FDisplayString(displayString), FTextPositionRange(range) {}

  int32_t StartOffset() const { return FTextPositionRange.GetStartPosition().GetOffset(); }
  int32_t EndOffset() const { return FTextPositionRange.GetEndPosition().GetOffset(); }
  // In UTF-16 code units.
  int32_t Length() const { return FTextPositionRange.GetLength(); }
  TTokenKind TokenKind() const { return FTokenKind; }
  // The covered run of the source.
  std::string_view Text() const {
    int64_t b = FTextPositionRange.GetStartPosition().GetByteOffset();
    int64_t e = FTextPositionRange.GetEndPosition().GetByteOffset();
    if (b < 0 || e < b || static_cast<size_t>(e) > FString.size()) return {};
    return FString.substr(static_cast<size_t>(b), static_cast<size_t>(e - b));
  }
  int32_t TokenIndex() const { return FTokenIndex; }
  int32_t StartLine() const { return FTextPositionRange.GetStartPosition().GetLine(); }
  int32_t StartColumn() const { return FTextPositionRange.GetStartPosition().GetCharacter(); }
  TTextRange TextRange() const { return TTextRange(StartOffset(), EndOffset()); }
  const TTextPositionRange& TextPositionRange() const { return FTextPositionRange; }
  std::string_view ToString() const { return Text(); }
  // The lexer's display text, or the token's text when the lexer chose none.
  std::string_view ToDisplayString() const { return FDisplayString.empty() ? Text() : FDisplayString; }
  bool IsKind(TTokenKind kind) const { return FTokenKind == kind; }
  const TTextPosition& StartPosition() const { return FTextPositionRange.GetStartPosition(); }
  const TTextPosition& EndPosition() const { return FTextPositionRange.GetEndPosition(); }

private:
  int32_t FTokenIndex = 0;
  TTokenKind FTokenKind{};
  std::string_view FString;
  std::string_view FDisplayString;
  TTextPositionRange FTextPositionRange;
};

} // namespace Orvel
