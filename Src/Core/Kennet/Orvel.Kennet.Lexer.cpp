/*
 * Splits a text into the tokens of the reference language. Next dispatches on one character and
 * lets a helper read the rest of a text, blank or line-end run, while SkipPlainText passes over a
 * whole stretch without references in one step and reports just its last token. StartAt begins at
 * a byte offset instead of the start. Reader and FState must move together, because token
 * positions are kept both in bytes and in 1-based UTF-16 units.
 */
#include "Core/Kennet/Orvel.Kennet.Lexer.h"

namespace Orvel {

template class TBaseLexer<TTokenKind>;

namespace {

// The token kind of a character that is a token by itself, or tkText for one that is not.
constexpr TTokenKind SingleCharacterKind(char c) {
  // "!" is left out and so yields tkText: it is a token only where one starts, which the callers
  // check themselves.
  switch (c) {
    case '\'': return TTokenKind::tkSingleQuote;
    case '"': return TTokenKind::tkDoubleQuote;
    case '$': return TTokenKind::tkDollar;
    case '%': return TTokenKind::tkPercent;
    case '[': return TTokenKind::tkOpenBracket;
    case ']': return TTokenKind::tkCloseBracket;
    case '(': return TTokenKind::tkOpenParenthesis;
    case ')': return TTokenKind::tkCloseParenthesis;
    case ',': return TTokenKind::tkComma;
    case '.': return TTokenKind::tkDot;
    case '\\': return TTokenKind::tkEscape;
    default: return TTokenKind::tkText;
  }
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// UTF-16 code units of a run of the text that starts on a character, decoded as the reader does.
int32_t UnitsOf(std::string_view s, size_t from, size_t to) {
  // A code point from 0x10000 up is a surrogate pair in UTF-16 and counts as two units; "é" is two
  // bytes but one unit.
  int32_t units = 0;
  for (size_t i = from; i < to;) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++units;
      ++i;
    } else {
      units += NextCodePoint(s, i) >= 0x10000 ? 2 : 1;
    }
  }
  return units;
}

} // namespace

// FText stays null for any other kind of reader; the run helpers then read character by character,
// and SkipPlainText and StartAt return false.
TKennetLexer::TKennetLexer(std::shared_ptr<ITextReader> reader)
    : TBaseLexer(std::move(reader)), FText(dynamic_cast<TTextReader*>(FReader.get())) {}

TKennetLexer::TKennetLexer(std::string text) : TBaseLexer(std::move(text)), FText(dynamic_cast<TTextReader*>(FReader.get())) {}

TKennetLexer::TTokenType TKennetLexer::Next() {
  if (TTokenType peeked; TakePeeked(peeked)) return peeked;
  if (FState.EndReached) return CreateToken(TTokenKind::tkEOF, false, "EOF");
  TTextChar c = ReadChar();
  switch (c) {
    case 0:
      // Keeps later calls answering EOF without reading again.
      FState.EndReached = true;
      return CreateToken(TTokenKind::tkEOF, false, "EOF");
    case '\t': case ' ':
      return WhiteSpaceProc();
    case '\r': case '\n':
      return CRLFProc(c);
    case '!': return CreateToken(TTokenKind::tkExclamation, false, {});
    default: {
      // The range test must precede the cast: U+0125 cut to a char would be 0x25, a "%".
      const TTokenKind kind = c < 0x80 ? SingleCharacterKind(static_cast<char>(c)) : TTokenKind::tkText;
      return kind == TTokenKind::tkText ? TextProc() : CreateToken(kind, false, {});
    }
  }
}

bool TKennetLexer::SkipPlainText(bool stopAtPercent, bool stopAtDollar, TTokenType& last) {
  if (!FText || FState.EndReached) return false;
  const TTextReaderMark mark = FText->GetMark();
  // Skipping works on the raw bytes, so the reader must stand exactly where the next token starts.
  if (mark.Offset < 1 || mark.ByteOffset != FState.TokenStartByte || mark.Offset != FState.TokenStartOffset_1B) return false;
  const std::string_view s = FText->GetContent();
  const size_t start = static_cast<size_t>(mark.ByteOffset);
  size_t end = start;
  for (; end < s.size(); ++end) {
    const char c = s[end];
    // Line ends stop the run too, so the line counters stay valid, and a zero is left for Next to
    // take as the end.
    if (c == '\r' || c == '\n' || c == 0 || (c == '%' && stopAtPercent) || (c == '$' && stopAtDollar)) break;
  }
  if (end == start) return false;

  // The last token ends at the stop; where it starts follows from the characters before it, since
  // every character that ends a text run is a token boundary.
  size_t first = end - 1;
  TTokenKind kind = SingleCharacterKind(s[first]);
  if (IsBlank(s[first])) {
    kind = TTokenKind::tkWhiteSpace;
    while (first > start && IsBlank(s[first - 1])) --first;
  } else if (kind == TTokenKind::tkText) {
    while (first > start && !EndsText(static_cast<unsigned char>(s[first - 1]))) --first;
    // A "!" that starts a token is a token of its own; inside a run it is text.
    while (first + 1 < end && s[first] == '!') ++first;
    // After a boundary, "!!" leaves the last "!" as the token, while "!a" leaves the text "a".
    if (s[first] == '!') kind = TTokenKind::tkExclamation;
  }
  // With the mark at offset 1, "ab cd" puts the last token "cd" at 4 and its end at 6.
  const int32_t firstOffset = mark.Offset + UnitsOf(s, start, first);
  const int32_t endOffset = firstOffset + UnitsOf(s, first, end);
  TTextPositionRange range(TTextPosition(firstOffset, firstOffset - FState.TokenLineStartOffest_1B + 1, FState.TokenLine,
                                         static_cast<int64_t>(first)),
                           TTextPosition(endOffset, endOffset - FState.CurrentLineStartOffset_1B, FState.CurrentLine,
                                         static_cast<int64_t>(end)));
  last = TTokenType(FState.TokenIndex, range, kind, s, kind == TTokenKind::tkWhiteSpace ? " " : std::string_view());
  // The whole stretch uses up one index, however many tokens it covers.
  ++FState.TokenIndex;
  FText->SetMark({endOffset, mark.Line, static_cast<int64_t>(end)});
  // Start and end both move to the stop, so the next token begins there and a further skip passes
  // the position check above.
  FState.TokenEndOffset_1B = FState.TokenStartOffset_1B = endOffset;
  FState.TokenEndByte = FState.TokenStartByte = static_cast<int64_t>(end);
  FState.TokenLine = FState.CurrentLine;
  return true;
}

bool TKennetLexer::StartAt(size_t byteOffset) {
  if (!FText || byteOffset > FText->GetContent().size()) return false;
  Reset();
  // For "é$x" and byte offset 2 this gives 2, the unit position of "$".
  const auto offset = static_cast<int32_t>(1 + Utf16UnitsOf(FText->GetContent().substr(0, byteOffset)));
  FText->SetMark({offset, 1, static_cast<int64_t>(byteOffset)});
  FState.TokenStartOffset_1B = offset;
  FState.TokenStartByte = static_cast<int64_t>(byteOffset);
  return true;
}

TKennetLexer::TTokenType TKennetLexer::TextProc() {
  auto inRun = [](TTextChar c) { return !EndsText(c); };
  if (FText)
    FText->ReadWhile(inRun);
  else
    while (inRun(FReader->Current())) FReader->Read();
  return CreateToken(TTokenKind::tkText, false, {});
}

TKennetLexer::TTokenType TKennetLexer::WhiteSpaceProc() {
  auto blank = [](TTextChar c) { return c == ' ' || c == '\t'; };
  if (FText)
    FText->ReadWhile(blank);
  else
    while (blank(FReader->Current())) FReader->Read();
  return CreateToken(TTokenKind::tkWhiteSpace, false, " ");
}

TKennetLexer::TTokenType TKennetLexer::CRLFProc(TTextChar first) {
  // "\r\n" becomes one token; a lone "\r" or "\n" is one as well.
  if (first == '\r' && (FText ? FText->Current() : FReader->Current()) == '\n') ReadChar();
  return CreateToken(TTokenKind::tkLineEnd, true, "CRLF");
}

} // namespace Orvel
