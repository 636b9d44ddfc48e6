#include "Core/Project/Formats/Orvel.Core.DSL.Lexer.h"

#include <cstdint>
#include <cstring>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

template class TBaseLexer<TDSLTokenKind>;

TDSLTokenKind GetKeyword(std::string_view word, bool allowProject) {
  // Five keywords: a direct compare is cheaper than a table.
  switch (word.size()) {
    case 3:
      if (SameTextAsLower(word, "end")) return TDSLTokenKind::tkEnd;
      break;
    case 5:
      if (SameTextAsLower(word, "begin")) return TDSLTokenKind::tkBegin;
      break;
    case 7:
      if (allowProject && SameTextAsLower(word, "project")) return TDSLTokenKind::tkProject;
      break;
    case 9:
      if (SameTextAsLower(word, "endscript")) return TDSLTokenKind::tkEndScript;
      break;
    case 11:
      if (SameTextAsLower(word, "beginscript")) return TDSLTokenKind::tkBeginScript;
      break;
    default:
      break;
  }
  return TDSLTokenKind::tkText;
}

TDSLLexer::TDSLLexer(std::shared_ptr<ITextReader> reader) : TBaseLexer(std::move(reader)) {}

template <class TKeep>
void TDSLLexer::ReadWhile(TKeep keep) {
  if (FDirect) {
    FDirect->ReadWhile(keep);
    return;
  }
  while (keep(CurrentChar())) ReadChar();
}

namespace {

// Lambdas rather than functions, so that each scan is compiled with its test inline. Most
// characters lie above the ones a test looks for, which the first compare tells.
constexpr auto IsWordChar = [](TTextChar c) {
  return c > ' ' || (c != 0 && c != '\t' && c != '\n' && c != '\r' && c != ' ');
};
constexpr auto IsBlankChar = [](TTextChar c) { return c == ' ' || c == '\t'; };
// What a quoted run reads past at once: anything but its end, a quote and a line end.
constexpr auto IsQuotedChar = [](TTextChar c) { return c > '"' || (c != 0 && c != '"' && c != '\n' && c != '\r'); };

// The bytes of the plain runs that LexPlain takes at a table look-up each: 7-bit word characters,
// and 7-bit characters of a quoted run other than its end, a backslash and a line end.
struct TPlainBytes {
  bool Word[256] = {};
  bool Quoted[256] = {};
  constexpr TPlainBytes() {
    for (int b = 0; b < 0x80; ++b) {
      Word[b] = IsWordChar(static_cast<TTextChar>(b));
      Quoted[b] = IsQuotedChar(static_cast<TTextChar>(b)) && b != '\\';
    }
  }
};
constexpr TPlainBytes kPlain;

// The end of the run of 7-bit word bytes from `i`: eight at a compare while all of them are
// printable (0x21 to 0x7F, which are all word bytes), then byte by byte.
size_t PlainWordEnd(std::string_view text, size_t i) {
  const size_t size = text.size();
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // A byte below 0x21 borrows into its top bit, a byte above 0x7F has it set.
    if (((word - 0x2121212121212121ull) | word) & 0x8080808080808080ull) break;
  }
  while (i < size && kPlain.Word[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

// Where the plain word at `i` ends: a run of 7-bit word bytes whose first byte starts no other
// token. 0 when none starts there, or when the word goes on past 7-bit text (Lex reads those).
size_t PlainWordAt(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[i]);
  if (c == 0 || c >= 0x80 || c == '\r' || c == '\n' || c == '"' || c == '+' || c == '=' || c == '>') return 0;
  const size_t end = PlainWordEnd(text, i + 1);
  if (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) return 0;
  return end;
}

// Where the plain quoted run opened at `open` closes (its closing quote): a run without escapes,
// line ends or 8-bit characters. 0 when the run is not plain (QuotedTextProc reads those).
size_t PlainQuoteClose(std::string_view text, size_t open) {
  size_t close = open + 1;
  while (close < text.size() && kPlain.Quoted[static_cast<unsigned char>(text[close])]) ++close;
  return close < text.size() && text[close] == '"' ? close : 0;
}

// The byte at `i`, or 0 past the end.
unsigned char ByteAt(std::string_view text, size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; }

// Where the line end at `i` ends (CR LF is one), or 0 when there is none.
size_t LineEndAfter(std::string_view text, size_t i) {
  if (ByteAt(text, i) == '\r') return ByteAt(text, i + 1) == '\n' ? i + 2 : i + 1;
  return ByteAt(text, i) == '\n' ? i + 1 : 0;
}

} // namespace

void TDSLLexer::ReadBlanks() {
  if (FDirect) FDirect->ReadBlanks();
  else ReadWhile(IsBlankChar);
}

TDSLLexer::TTokenType TDSLLexer::PeekNext() {
  bool script = FReadingScript;
  TTokenType token = TBaseLexer::PeekNext();
  FReadingScript = script;
  return token;
}

TDSLLexer::TTokenType TDSLLexer::Next() {
  TTokenType token;
  Next(token);
  return token;
}

std::string TDSLLexer::ReadLine(int32_t& offset) {
  offset = ReaderOffset();
  auto start = static_cast<size_t>(ReaderByte());
  for (;;) {
    TTextChar c = CurrentChar();
    if (c == 0 || c == '\r' || c == '\n') break;
    ReadChar();
  }
  auto end = static_cast<size_t>(ReaderByte());
  std::string line(ReaderText().substr(start, end - start));
  TTextChar c = CurrentChar();
  if (c == '\r') {
    ReadChar();
    if (CurrentChar() == '\n') ReadChar();
  } else if (c == '\n') {
    ReadChar();
  } else if (c == 0 && !ReaderAtEnd()) {
    ReadChar(); // a NUL ends the line like a line end
  }
  return line;
}

std::string TDSLLexer::ReadScript(int indent) {
  std::string prefix(static_cast<size_t>(indent > 1 ? indent - 1 : 0), ' ');
  std::string text;
  bool first = true;
  while (!ReaderAtEnd()) {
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

bool TDSLLexer::LexPlain(TTokenType& token) {
  if (!FDirect || !FFoldBlanks || FReadingScript || FState.EndReached || FDirect->GetOffset() < 1 || FDirect->GetIsAtEnd())
    return false;
  const std::string_view text = FDirect->GetContent();
  const size_t size = text.size();
  if (const auto first = static_cast<size_t>(FDirect->GetByteOffset());
      ByteAt(text, first) == ' ' || ByteAt(text, first) == '\t') {
    // The blanks belong to no token: the next one starts after them.
    FDirect->ReadBlanks();
    FState.TokenStartOffset_1B = FDirect->GetOffset();
    FState.TokenStartByte = FDirect->GetByteOffset();
  }
  const TTextReaderMark at = FDirect->GetMark();
  const auto start = static_cast<size_t>(at.ByteOffset);
  // The token starts where the reader stands (not so after ReadScript, say).
  if (start >= size || at.ByteOffset != FState.TokenStartByte || at.Offset != FState.TokenStartOffset_1B) return false;
  auto moveTo = [&](size_t byte, int32_t line) {
    FDirect->SetMark({at.Offset + static_cast<int32_t>(byte - start), line, static_cast<int64_t>(byte)});
  };
  switch (const unsigned char c = ByteAt(text, start)) {
    case '\r': case '\n': {
      // A CR counts a line for the reader; CR LF is one line end.
      moveTo(LineEndAfter(text, start), c == '\r' ? at.Line + 1 : at.Line);
      token = CreateToken(TDSLTokenKind::tkLineEnd, true, "CRLF");
      FState.CurrentLineStartOffset_1B = FDirect->GetOffset();
      FState.TokenLineStartOffest_1B = FState.CurrentLineStartOffset_1B;
      return true;
    }
    case '+': case '=': case '>': {
      static constexpr std::string_view display[] = {"+", "=", ">"};
      const int k = c == '+' ? 0 : c == '=' ? 1 : 2;
      moveTo(start + 1, at.Line);
      token = CreateToken(k == 0 ? TDSLTokenKind::tkPlus : k == 1 ? TDSLTokenKind::tkEquals : TDSLTokenKind::tkGreaterThan,
                          false, display[k]);
      return true;
    }
    case '"': {
      const size_t close = PlainQuoteClose(text, start);
      if (!close) return false;
      // The token is the run between the quotes; the next one starts after the closing quote.
      // As QuotedTextProc leaves it, the reader takes a line back for a line feed after it.
      ++FState.TokenStartOffset_1B;
      ++FState.TokenStartByte;
      moveTo(close, at.Line);
      token = CreateToken(TDSLTokenKind::tkQuotedText, false, "");
      const bool lineFeedNext = ByteAt(text, close + 1) == '\n';
      moveTo(close + 1, lineFeedNext ? at.Line - 1 : at.Line);
      ++FState.TokenStartOffset_1B;
      ++FState.TokenStartByte;
      return true;
    }
    case 0:
      return false;
    default: {
      const size_t end = PlainWordAt(text, start);
      if (!end) return false;
      moveTo(end, at.Line);
      // "project" is a keyword only as the very first word of the text.
      token = CreateToken(GetKeyword(text.substr(start, end - start), FDirect->GetOffset() <= 8), false, "");
      return true;
    }
  }
}

bool TDSLLexer::AtPlainTokenStart() const {
  return FDirect && FFoldBlanks && !FReadingScript && !FState.EndReached && !HasPeeked() && FDirect->GetOffset() >= 1 &&
         FDirect->GetByteOffset() == FState.TokenStartByte && FDirect->GetOffset() == FState.TokenStartOffset_1B;
}

bool TDSLLexer::ReadPlainValueLine(std::string_view& value, TTokenType& lineEnd) {
  return AtPlainTokenStart() && ReadValueLineFrom(static_cast<size_t>(FDirect->GetByteOffset()), 0, value, lineEnd);
}

bool TDSLLexer::ReadPlainPropertyLine(std::string_view& name, std::string_view& value, TTokenType& lineEnd) {
  if (!AtPlainTokenStart()) return false;
  const std::string_view text = FDirect->GetContent();
  const auto start = static_cast<size_t>(FDirect->GetByteOffset());
  // The name: a word that is no keyword, after the indentation.
  const size_t nameStart = BlanksEnd(text, start);
  const size_t nameEnd = PlainWordAt(text, nameStart);
  if (!nameEnd) return false;
  name = text.substr(nameStart, nameEnd - nameStart);
  const int32_t offsetAfter = FDirect->GetOffset() + static_cast<int32_t>(nameEnd - start);
  if (GetKeyword(name, offsetAfter <= 8) != TDSLTokenKind::tkText) return false;
  return ReadValueLineFrom(nameEnd, 1, value, lineEnd);
}

bool TDSLLexer::ReadValueLineFrom(size_t from, int passed, std::string_view& value, TTokenType& lineEnd) {
  const std::string_view text = FDirect->GetContent();
  const TTextReaderMark at = FDirect->GetMark();
  const auto start = static_cast<size_t>(at.ByteOffset);
  size_t i = BlanksEnd(text, from);
  if (ByteAt(text, i) != '=') return false;
  i = BlanksEnd(text, i + 1);
  // The value: a quoted run (the token is what lies between the quotes) or a word that is no
  // keyword, as LexPlain reads them.
  size_t valueEnd = 0, next = 0;
  bool lineFeedAfterQuote = false;
  if (ByteAt(text, i) == '"') {
    valueEnd = PlainQuoteClose(text, i);
    if (!valueEnd) return false;
    value = text.substr(i + 1, valueEnd - i - 1);
    next = valueEnd + 1;
    // QuotedTextProc has the reader take a line back for a line feed right after the quote.
    lineFeedAfterQuote = ByteAt(text, next) == '\n';
  } else {
    valueEnd = PlainWordAt(text, i);
    if (!valueEnd) return false;
    value = text.substr(i, valueEnd - i);
    if (GetKeyword(value, at.Offset + static_cast<int32_t>(valueEnd - start) <= 8) != TDSLTokenKind::tkText) return false;
    next = valueEnd;
  }
  const size_t end = BlanksEnd(text, next);
  if (!LineEndAfter(text, end)) return false;
  // The tokens before the line end (the name's, if passed, "=" and the value) end on this line
  // and leave the token start at the line end: only their count remains of them. The line end is
  // then read as LexPlain reads it.
  FState.TokenIndex += passed + 2;
  FDirect->SetMark({at.Offset + static_cast<int32_t>(next - start), lineFeedAfterQuote ? at.Line - 1 : at.Line,
                    static_cast<int64_t>(next)});
  FState.TokenStartOffset_1B = FDirect->GetOffset();
  FState.TokenStartByte = FDirect->GetByteOffset();
  return LexPlain(lineEnd);
}

bool TDSLLexer::ReadBlockStart(TTokenType& lineEnd) {
  if (!AtPlainTokenStart()) return false;
  const std::string_view text = FDirect->GetContent();
  const TTextReaderMark at = FDirect->GetMark();
  const auto start = static_cast<size_t>(at.ByteOffset);
  // Blanks before a line end or "begin" are indentation, mostly.
  size_t i = BlanksEnd(text, start);
  if (!LineEndAfter(text, i)) return false;
  while (const size_t next = LineEndAfter(text, i)) i = BlanksEnd(text, next);
  const size_t begin = i;
  const size_t beginEnd = PlainWordAt(text, begin);
  if (beginEnd != begin + 5 || !SameTextAsLower(text.substr(begin, 5), "begin")) return false;
  // The offsets below count bytes: everything passed is 7-bit.
  auto offsetAt = [&](size_t byte) { return at.Offset + static_cast<int32_t>(byte - start); };
  if (!LineEndAfter(text, BlanksEnd(text, beginEnd))) return false;
  // The line ends before "begin" and "begin" itself, passed as LexPlain would read them.
  int32_t line = at.Line;
  for (i = BlanksEnd(text, start); i < begin; i = BlanksEnd(text, i)) {
    const size_t next = LineEndAfter(text, i);
    if (ByteAt(text, i) == '\r') ++line; // the reader counts a line for a CR
    FDirect->SetMark({offsetAt(next), line, static_cast<int64_t>(next)});
    PassToken(true);
    FState.CurrentLineStartOffset_1B = FDirect->GetOffset();
    FState.TokenLineStartOffest_1B = FState.CurrentLineStartOffset_1B;
    i = next;
  }
  FDirect->SetMark({offsetAt(beginEnd), line, static_cast<int64_t>(beginEnd)});
  PassToken(false);
  return LexPlain(lineEnd);
}

TDSLLexer::TTokenType TDSLLexer::Lex() {
  for (;;) {
    if (FState.EndReached || ReaderAtEnd()) {
      FState.EndReached = true;
      return CreateToken(TDSLTokenKind::tkEOF, false, "");
    }
    const TTextChar c = ReadChar();
    if ((c != ' ' && c != '\t') || !FFoldBlanks || FReadingScript) return Lex(c);
    // The blanks belong to no token: the next one starts after them.
    ReadBlanks();
    FState.TokenStartOffset_1B = ReaderOffset();
    FState.TokenStartByte = ReaderByte();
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
  std::string_view text = ReaderText();
  auto b = static_cast<size_t>(FState.TokenStartByte);
  auto e = static_cast<size_t>(ReaderByte());
  std::string_view word = b <= e && e <= text.size() ? text.substr(b, e - b) : std::string_view();
  // "project" is a keyword only as the very first word of the text.
  TDSLTokenKind kind = GetKeyword(word, ReaderOffset() <= 8);
  return CreateToken(kind, false, "");
}

TDSLLexer::TTokenType TDSLLexer::QuotedTextProc() {
  IncTokenStart();
  std::string_view text = ReaderText();
  bool closed = false;
  int lines = 0;
  int32_t lineStart = 0;
  for (;;) {
    ReadWhile(IsQuotedChar);
    if (CurrentChar() == 0) break;
    TTextChar c = ReadChar();
    if (c == '"') {
      // The quote closes the run unless an odd number of backslashes stands right before it.
      size_t quote = static_cast<size_t>(ReaderByte()) - 1;
      size_t count = 0;
      while (count < quote && text[quote - 1 - count] == '\\') ++count;
      if (count % 2 == 0) {
        closed = true;
        break;
      }
    } else if (c == '\n' || (c == '\r' && CurrentChar() != '\n')) {
      // Line ends inside the quotes belong to the value; the line count stays right for messages.
      ++lines;
      lineStart = ReaderOffset();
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
  const TTextReaderMark after = ReaderMark();
  const bool lineFeedNext = CurrentChar() == '\n';
  SetReaderMark({after.Offset - 1, after.Line, after.ByteOffset - 1});
  TTokenType token = CreateToken(TDSLTokenKind::tkQuotedText, false, "");
  countLines();
  SetReaderMark({after.Offset, lineFeedNext ? after.Line - 1 : after.Line, after.ByteOffset});
  IncTokenStart();
  return token;
}

TDSLLexer::TTokenType TDSLLexer::WhiteSpaceProc() {
  ReadBlanks();
  return CreateToken(TDSLTokenKind::tkWhiteSpace, false, "White Space");
}

TDSLLexer::TTokenType TDSLLexer::CRLFProc(TTextChar first) {
  if (first == '\r' && CurrentChar() == '\n') ReadChar();
  TTokenType token = CreateToken(TDSLTokenKind::tkLineEnd, true, "CRLF");
  FState.CurrentLineStartOffset_1B = ReaderOffset();
  FState.TokenLineStartOffest_1B = ReaderOffset();
  return token;
}

} // namespace Orvel
