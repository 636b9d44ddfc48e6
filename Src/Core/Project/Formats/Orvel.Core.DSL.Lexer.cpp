#include "Core/Project/Formats/Orvel.Core.DSL.Lexer.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

template class TBaseLexer<TDSLTokenKind>;

TDSLTokenKind GetKeyword(std::string_view word, bool allowProject) {
  // Five keywords: a direct compare is cheaper than a table.
  switch (word.size()) {
    case 3:
      if (SameText(word, "end")) return TDSLTokenKind::tkEnd;
      break;
    case 5:
      if (SameText(word, "begin")) return TDSLTokenKind::tkBegin;
      break;
    case 7:
      if (allowProject && SameText(word, "project")) return TDSLTokenKind::tkProject;
      break;
    case 9:
      if (SameText(word, "endscript")) return TDSLTokenKind::tkEndScript;
      break;
    case 11:
      if (SameText(word, "beginscript")) return TDSLTokenKind::tkBeginScript;
      break;
    default:
      break;
  }
  return TDSLTokenKind::tkText;
}

TDSLLexer::TDSLLexer(std::shared_ptr<ITextReader> reader)
    : TBaseLexer(std::move(reader)), FText(dynamic_cast<TTextReader*>(FReader.get())) {}

template <class TKeep>
void TDSLLexer::ReadWhile(TKeep keep) {
  if (FText) {
    FText->ReadWhile(keep);
    return;
  }
  while (keep(CurrentChar())) ReadChar();
}

namespace {

// Lambdas rather than functions, so that each scan is compiled with its test inline.
constexpr auto IsWordChar = [](TTextChar c) { return c != 0 && c != '\t' && c != '\n' && c != '\r' && c != ' '; };
constexpr auto IsBlankChar = [](TTextChar c) { return c == ' ' || c == '\t'; };
// What a quoted run reads past at once: anything but its end, a quote and a line end.
constexpr auto IsQuotedChar = [](TTextChar c) { return c != 0 && c != '"' && c != '\n' && c != '\r'; };

} // namespace

TDSLLexer::TTokenType TDSLLexer::PeekNext() {
  bool script = FReadingScript;
  TTokenType token = TBaseLexer::PeekNext();
  FReadingScript = script;
  return token;
}

TDSLLexer::TTokenType TDSLLexer::Next() {
  TTokenType token;
  if (!TakePeeked(token)) token = Lex();
  if (token.TokenKind() == TDSLTokenKind::tkBeginScript) FReadingScript = true;
  else if (token.TokenKind() == TDSLTokenKind::tkEndScript) FReadingScript = false;
  return token;
}

std::string TDSLLexer::ReadLine(int32_t& offset) {
  offset = FReader->GetOffset();
  auto start = static_cast<size_t>(FReader->GetByteOffset());
  for (;;) {
    TTextChar c = CurrentChar();
    if (c == 0 || c == '\r' || c == '\n') break;
    ReadChar();
  }
  auto end = static_cast<size_t>(FReader->GetByteOffset());
  std::string line(FReader->GetContent().substr(start, end - start));
  TTextChar c = CurrentChar();
  if (c == '\r') {
    ReadChar();
    if (CurrentChar() == '\n') ReadChar();
  } else if (c == '\n') {
    ReadChar();
  } else if (c == 0 && !FReader->GetIsAtEnd()) {
    ReadChar(); // a NUL ends the line like a line end
  }
  return line;
}

std::string TDSLLexer::ReadScript(int indent) {
  std::string prefix(static_cast<size_t>(indent > 1 ? indent - 1 : 0), ' ');
  std::string text;
  bool first = true;
  while (!FReader->GetIsAtEnd()) {
    int32_t offset = 0;
    std::string line = ReadLine(offset);
    if (!prefix.empty() && line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (StartsText("endscript", rest)) {
      FReader->SetOffset(offset);
      break;
    }
    if (!first) text += "\r\n";
    first = false;
    text += line;
  }
  return text;
}

TDSLLexer::TTokenType TDSLLexer::Lex() {
  for (;;) {
    if (FState.EndReached || FReader->GetIsAtEnd()) {
      FState.EndReached = true;
      return CreateToken(TDSLTokenKind::tkEOF, false, "");
    }
    const TTextChar c = ReadChar();
    if ((c != ' ' && c != '\t') || !FFoldBlanks || FReadingScript) return Lex(c);
    // The blanks belong to no token: the next one starts after them.
    ReadWhile(IsBlankChar);
    FState.TokenStartOffset_1B = FReader->GetOffset();
    FState.TokenStartByte = FReader->GetByteOffset();
  }
}

TDSLLexer::TTokenType TDSLLexer::Lex(TTextChar c) {
  switch (c) {
    case 0:
      FState.EndReached = true;
      return CreateToken(TDSLTokenKind::tkEOF, false, "");
    case ' ': case '\t':
      return WhiteSpaceProc();
    case '\r': case '\n':
      return CRLFProc(c);
    case '"':
      return FReadingScript ? TextProc() : QuotedTextProc();
    case '+': return CreateToken(TDSLTokenKind::tkPlus, false, "+");
    case '=': return CreateToken(TDSLTokenKind::tkEquals, false, "=");
    case '>': return CreateToken(TDSLTokenKind::tkGreaterThan, false, ">");
    default:
      return TextProc();
  }
}

TDSLLexer::TTokenType TDSLLexer::TextProc() {
  ReadWhile(IsWordChar);
  std::string_view text = FReader->GetContent();
  auto b = static_cast<size_t>(FState.TokenStartByte);
  auto e = static_cast<size_t>(FReader->GetByteOffset());
  std::string_view word = b <= e && e <= text.size() ? text.substr(b, e - b) : std::string_view();
  // "project" is a keyword only as the very first word of the text.
  TDSLTokenKind kind = GetKeyword(word, FReader->GetOffset() <= 8);
  return CreateToken(kind, false, "");
}

TDSLLexer::TTokenType TDSLLexer::QuotedTextProc() {
  IncTokenStart();
  std::string_view text = FReader->GetContent();
  bool closed = false;
  int lines = 0;
  int32_t lineStart = 0;
  for (;;) {
    ReadWhile(IsQuotedChar);
    if (CurrentChar() == 0) break;
    TTextChar c = ReadChar();
    if (c == '"') {
      // The quote closes the run unless an odd number of backslashes stands right before it.
      size_t quote = static_cast<size_t>(FReader->GetByteOffset()) - 1;
      size_t count = 0;
      while (count < quote && text[quote - 1 - count] == '\\') ++count;
      if (count % 2 == 0) {
        closed = true;
        break;
      }
    } else if (c == '\n' || (c == '\r' && CurrentChar() != '\n')) {
      // Line ends inside the quotes belong to the value; the line count stays right for messages.
      ++lines;
      lineStart = FReader->GetOffset();
    }
  }
  auto countLines = [&] {
    if (lines == 0) return;
    FState.CurrentLine += lines;
    FState.TokenLine = FState.CurrentLine;
    FState.CurrentLineStartOffset_1B = lineStart;
    FState.TokenLineStartOffest_1B = lineStart;
  };
  if (!closed) {
    TTokenType token = CreateToken(TDSLTokenKind::tkQuotedText, false, "");
    countLines();
    return token;
  }
  // The token ends before the closing quote (one byte, one unit), which is then passed again;
  // the reader's line ends as a step back over the quote and a read of it would leave it.
  const TTextReaderMark after = FReader->GetMark();
  const bool lineFeedNext = CurrentChar() == '\n';
  FReader->SetMark({after.Offset - 1, after.Line, after.ByteOffset - 1});
  TTokenType token = CreateToken(TDSLTokenKind::tkQuotedText, false, "");
  countLines();
  FReader->SetMark({after.Offset, lineFeedNext ? after.Line - 1 : after.Line, after.ByteOffset});
  IncTokenStart();
  return token;
}

TDSLLexer::TTokenType TDSLLexer::WhiteSpaceProc() {
  ReadWhile(IsBlankChar);
  return CreateToken(TDSLTokenKind::tkWhiteSpace, false, "White Space");
}

TDSLLexer::TTokenType TDSLLexer::CRLFProc(TTextChar first) {
  if (first == '\r' && CurrentChar() == '\n') ReadChar();
  TTokenType token = CreateToken(TDSLTokenKind::tkLineEnd, true, "CRLF");
  FState.CurrentLineStartOffset_1B = FReader->GetOffset();
  FState.TokenLineStartOffest_1B = FReader->GetOffset();
  return token;
}

} // namespace Orvel
