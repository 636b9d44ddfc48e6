#pragma once
// The lexer of the reference language: single-character tokens for the characters that mean
// something in a reference, runs of blanks, line ends, and text runs for everything else.
#include "Core/Kennet/Orvel.Kennet.Interfaces.h"
#include "Core/Parsing/Orvel.Lexing.BaseLexer.h"

namespace Orvel {

extern template class TBaseLexer<TTokenKind>;

class TKennetLexer : public TBaseLexer<TTokenKind> {
public:
  explicit TKennetLexer(std::shared_ptr<ITextReader> reader);
  explicit TKennetLexer(std::string text);

  bool IsNewLineToken(TTokenKind kind) const override { return kind == TTokenKind::tkLineEnd; }
  TTokenKind GetEndTokenID() const override { return TTokenKind::tkEOF; }
  // After the end token (the end of the text or a NUL) every call gives the end token again.
  TTokenType Next() override;

protected:
  TTextChar ReadChar() { return FText ? FText->Read() : FReader->Read(); }
  TTokenType TextProc();
  TTokenType WhiteSpaceProc();
  TTokenType CRLFProc(TTextChar first);

private:
  // The reader when it is the usual one, read without virtual calls.
  TTextReader* FText;
};

} // namespace Orvel
