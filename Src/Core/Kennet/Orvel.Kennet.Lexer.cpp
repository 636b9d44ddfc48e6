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

TKennetLexer::TTokenType TKennetLexer::Next() {
  if (FState.EndReached) return CreateToken(TTokenKind::tkEOF, false, "EOF");
  TTextChar c = FReader->Read();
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
  while (!StopsText(FReader->Current())) FReader->Read();
  return CreateToken(TTokenKind::tkText, false, {});
}

TKennetLexer::TTokenType TKennetLexer::WhiteSpaceProc() {
  for (TTextChar c = FReader->Current(); c == ' ' || c == '\t'; c = FReader->Current()) FReader->Read();
  return CreateToken(TTokenKind::tkWhiteSpace, false, " ");
}

TKennetLexer::TTokenType TKennetLexer::CRLFProc(TTextChar first) {
  if (first == '\r' && FReader->Current() == '\n') FReader->Read();
  return CreateToken(TTokenKind::tkLineEnd, true, "CRLF");
}

} // namespace Orvel
