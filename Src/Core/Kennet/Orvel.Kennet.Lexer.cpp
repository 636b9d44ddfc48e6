#include "Core/Kennet/Orvel.Kennet.Lexer.h"

namespace Orvel {

template class TBaseLexer<TTokenKind>;

namespace {

// Characters that end a text run; everything outside ASCII continues it.
constexpr bool StopsText(TTextChar c) {
  switch (c) {
    case 0: case '\t': case '\n': case '\r': case ' ': case '"': case '$': case '%': case '\'':
    case '(': case ')': case ',': case '.': case '[': case ']': case '\\':
      return true;
    default:
      return false;
  }
}

} // namespace

TKennetLexer::TKennetLexer(std::shared_ptr<ITextReader> reader)
    : TBaseLexer(std::move(reader)), FText(dynamic_cast<TTextReader*>(FReader.get())) {}

TKennetLexer::TKennetLexer(std::string text) : TBaseLexer(std::move(text)), FText(dynamic_cast<TTextReader*>(FReader.get())) {}

TKennetLexer::TTokenType TKennetLexer::Next() {
  if (TTokenType peeked; TakePeeked(peeked)) return peeked;
  if (FState.EndReached) return CreateToken(TTokenKind::tkEOF, false, "EOF");
  TTextChar c = ReadChar();
  switch (c) {
    case 0:
      FState.EndReached = true;
      return CreateToken(TTokenKind::tkEOF, false, "EOF");
    case '\t': case ' ':
      return WhiteSpaceProc();
    case '\r': case '\n':
      return CRLFProc(c);
    case '!': return CreateToken(TTokenKind::tkExclamation, false, {});
    case '\'': return CreateToken(TTokenKind::tkSingleQuote, false, {});
    case '"': return CreateToken(TTokenKind::tkDoubleQuote, false, {});
    case '$': return CreateToken(TTokenKind::tkDollar, false, {});
    case '%': return CreateToken(TTokenKind::tkPercent, false, {});
    case '[': return CreateToken(TTokenKind::tkOpenBracket, false, {});
    case ']': return CreateToken(TTokenKind::tkCloseBracket, false, {});
    case '(': return CreateToken(TTokenKind::tkOpenParenthesis, false, {});
    case ')': return CreateToken(TTokenKind::tkCloseParenthesis, false, {});
    case ',': return CreateToken(TTokenKind::tkComma, false, {});
    case '.': return CreateToken(TTokenKind::tkDot, false, {});
    case '\\': return CreateToken(TTokenKind::tkEscape, false, {});
    default:
      return TextProc();
  }
}

TKennetLexer::TTokenType TKennetLexer::TextProc() {
  auto inRun = [](TTextChar c) { return !StopsText(c); };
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
  if (first == '\r' && (FText ? FText->Current() : FReader->Current()) == '\n') ReadChar();
  return CreateToken(TTokenKind::tkLineEnd, true, "CRLF");
}

} // namespace Orvel
