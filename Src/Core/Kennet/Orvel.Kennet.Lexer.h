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

  // True for the characters that end a text run (and so a name); everything outside ASCII continues it.
  static constexpr bool EndsText(TTextChar c) {
    switch (c) {
      case 0: case '\t': case '\n': case '\r': case ' ': case '"': case '$': case '%': case '\'':
      case '(': case ')': case ',': case '.': case '[': case ']': case '\\':
        return true;
      default:
        return false;
    }
  }

  bool IsNewLineToken(TTokenKind kind) const override { return kind == TTokenKind::tkLineEnd; }
  TTokenKind GetEndTokenID() const override { return TTokenKind::tkEOF; }
  // After the end token (the end of the text or a NUL) every call gives the end token again.
  TTokenType Next() override;
  // Moves over plain text in one scan: everything up to the next "%" or "$" (of those asked
  // for), line end, NUL or the end of the text, which Next then reads as usual. `last` becomes the
  // last token moved over, exactly as Next would have made it (the ones before it are not made
  // and not numbered). False, with nothing moved, when there is nothing to move over or the
  // reader is not the usual one.
  bool SkipPlainText(bool stopAtPercent, bool stopAtDollar, TTokenType& last);
  // Starts the next token at a byte offset on a character boundary (offsets count from there
  // as from the text's start, on line 1); false when the reader is not the usual one.
  bool StartAt(size_t byteOffset);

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
