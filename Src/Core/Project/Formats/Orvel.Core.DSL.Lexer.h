#pragma once
// The lexer of the text project format: words, quoted runs, "=", "+", ">", blanks and line ends.
// Quoted runs keep their escapes; inside a script block a double quote is part of a word.
#include <string_view>

#include "Core/Parsing/Orvel.Lexing.BaseLexer.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM_CLASS(TDSLTokenKind, tkProject, tkDoubleQuote, tkEquals, tkText, tkQuotedText, tkBegin, tkBeginScript, tkEnd,
                 tkEndScript, tkWhiteSpace, tkLineEnd, tkGreaterThan, tkPlus, tkEOF, tkUnknown)

// The kind of a word: a keyword ("project" only when allowProject), else tkText. Any case.
TDSLTokenKind GetKeyword(std::string_view word, bool allowProject);

extern template class TBaseLexer<TDSLTokenKind>;

class TDSLLexer final : public TBaseLexer<TDSLTokenKind> {
public:
  explicit TDSLLexer(std::shared_ptr<ITextReader> reader);

  bool IsNewLineToken(TDSLTokenKind kind) const override { return kind == TDSLTokenKind::tkLineEnd; }
  TDSLTokenKind GetEndTokenID() const override { return TDSLTokenKind::tkEOF; }
  TTokenType Next() override;
  // Next into a token the caller holds, which spares the parser a copy per token.
  void Next(TTokenType& token) {
    if (HasPeeked()) token = TakePeeked();
    else if (!LexPlain(token)) token = Lex();
    if (token.TokenKind() == TDSLTokenKind::tkBeginScript) FReadingScript = true;
    else if (token.TokenKind() == TDSLTokenKind::tkEndScript) FReadingScript = false;
  }
  // Right after a property's name, reads the rest of its line when that is the common
  // " = value" (a word or a quoted run without escapes) and a line end, as the tokens for "=",
  // the value and the line end would: `value` is the value's token text and `lineEnd` the line-end
  // token, the two tokens before it are counted but not made. False, with nothing read, for any
  // other line.
  bool ReadPlainValueLine(std::string_view& value, TTokenType& lineEnd);
  // The same for a whole line, right after a line end: `name` is the property's name token text,
  // whose token is passed as well.
  bool ReadPlainPropertyLine(std::string_view& name, std::string_view& value, TTokenType& lineEnd);
  // Right after the type name of a block, reads the line end after it, any empty lines and the
  // "begin" line, as the tokens would be read: `lineEnd` is the line end after "begin", the tokens
  // before it are passed without being made. False, with nothing read, for any other lines.
  bool ReadBlockStart(TTokenType& lineEnd);
  // A look-ahead leaves the script mode as it was.
  TTokenType PeekNext() override;
  bool ReadingScript() const { return FReadingScript; }
  // The whole text being read; token texts are views into it.
  std::string_view Source() const { return ReaderText(); }
  // Outside script blocks a run of blanks then starts the next token instead of being one: the
  // parser skips blanks there anyway, and they are four tokens in ten of a project.
  void SetFoldBlanks(bool value) { FFoldBlanks = value; }
  // Reads whole lines up to the line that starts (after blanks) with "endscript", which is left
  // unread; each line loses a leading `indent` - 1 spaces, lines are joined by CR LF. The parser
  // reads scripts from tokens; this serves callers that want the raw block.
  std::string ReadScript(int indent);

private:
  // The characters up to the next NUL, CR or LF, and the line end after them (CR LF as one).
  std::string ReadLine(int32_t& offset);
  TTokenType Lex();
  // Lex for the plain tokens of a project (what the parser reads nearly always), straight from
  // the text of the kit's reader. False for anything else, which Lex then reads from where this
  // left off: past the blanks before it, if any, as Lex itself would.
  bool LexPlain(TTokenType& token);
  // Whether the line readers below may read here: the kit's reader, blanks folded, no script, no
  // token peeked, and the reader where the next token starts.
  bool AtPlainTokenStart() const;
  // ReadPlainValueLine from byte `from` (where the name ends), with `passed` tokens before it on
  // the line that were not made either.
  bool ReadValueLineFrom(size_t from, int passed, std::string_view& value, TTokenType& lineEnd);
  // The token that starts with `c`, just read.
  TTokenType Lex(TTextChar c);
  TTokenType TextProc();
  TTokenType QuotedTextProc();
  TTokenType WhiteSpaceProc();
  TTokenType CRLFProc(TTextChar first);
  // Reads while `keep` accepts the current character (never a NUL).
  template <class TKeep>
  void ReadWhile(TKeep keep);
  // ReadWhile for blanks.
  void ReadBlanks();

  // Direct and inline on the reader's own class, through the interface on any other.
  TTextChar ReadChar() { return FDirect ? FDirect->Read() : FReader->Read(); }
  TTextChar CurrentChar() const { return FDirect ? FDirect->Current() : FReader->Current(); }

  bool FReadingScript = false;
  bool FFoldBlanks = false;
};

} // namespace Orvel
