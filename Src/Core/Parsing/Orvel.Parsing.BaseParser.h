#pragma once
// Base of the recursive-descent parsers: one token of look-ahead, saved and restored positions,
// and one uniform error report. Every error reads
//   "[Expression Error]: " + message + " " + "[" before prev ‸ cur after "]"
// where prev and cur are the previous and the current token and before and after the text
// around them (about 50 characters of context in all). An error that starts inside the range
// of the error before it is dropped: it is almost always a consequence of the first.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Parsing/Orvel.Lexing.Interfaces.h"
#include "Core/Parsing/Orvel.Lexing.TextReader.h"
#include "Core/Parsing/Orvel.Parsing.Interfaces.h"
#include "Core/Parsing/Orvel.Parsing.ParseData.h"
#include "Core/Parsing/Orvel.Parsing.ParseError.h"

namespace Orvel {

// Room left on each side of the previous and current token in an error's context.
int ParseErrorContextRoom(std::string_view prevText, std::string_view curText);
// "[Expression Error]: message [before prev ‸ cur after]"
std::string ComposeParseErrorDescription(std::string_view message, std::string_view before, std::string_view prev,
                                         std::string_view cur, std::string_view after);

template <class TTokenKind, class TNodeKind, class TErrorKind>
class TBaseParser : public virtual IParser<TNodeKind, TErrorKind> {
public:
  using TTokenType = TToken<TTokenKind>;
  using TParseDataPtr = std::shared_ptr<IParseData<TNodeKind, TErrorKind>>;
  using TTokenTestProc = std::function<bool(TTokenKind)>;

  TParseDataPtr Parse(const std::shared_ptr<ITextReader>& reader) override {
    auto result = std::make_shared<TParseResult<TNodeKind, TErrorKind>>();
    TParseGuard guard(*this, *result);
    int32_t startOffset = reader->GetOffset();
    FLexer = CreateLexer(reader);
    DoParse(*result);
    result->SetRange(TTextRange(startOffset, reader->GetOffset()));
    return result;
  }
  TParseDataPtr Parse(const std::shared_ptr<ITextReader>& reader, int32_t line, int32_t offset) override {
    reader->SetOffset(offset);
    reader->SetLine(line);
    return Parse(reader);
  }
  // The text is read in place: it lives for the whole parse, and nothing made by the parse
  // points into it afterwards.
  TParseDataPtr Parse(std::string_view text) override {
    return Parse(std::make_shared<TTextReader>(text, TTextReader::TBorrow{}));
  }

  // The message of an error kind; text1 is usually the current token's display text.
  virtual std::string GetErrorString(TErrorKind kind, std::string_view text1, std::string_view text2) const = 0;

protected:
  virtual std::shared_ptr<ILexer<TTokenKind>> CreateLexer(const std::shared_ptr<ITextReader>& reader) = 0;
  virtual void DoParse(IParseData<TNodeKind, TErrorKind>& parseData) = 0;

  void ReportError(TErrorKind kind) { ReportError(kind, std::string_view()); }
  void ReportError(TErrorKind kind, std::string_view text) {
    TTextPosition start = FCurrentToken ? FCurrentToken->StartPosition() : FLexer->TextPosition();
    std::string_view display = FCurrentToken ? FCurrentToken->ToDisplayString() : std::string_view();
    ReportError(kind, start, FLexer->TextPosition(), display, text);
  }
  void ReportError(TErrorKind kind, const TTextPosition& start, const TTextPosition& end, std::string_view text1,
                   std::string_view text2) {
    if (!FParseData) return;
    IParseErrors<TErrorKind>& errors = FParseData->Errors();
    if (errors.Count() > 0 &&
        errors.Items(errors.Count() - 1)->TextPositionRange().GetEndPosition().GetOffset() > start.GetOffset())
      return;
    std::string_view prev = FPrevToken ? FPrevToken->Text() : std::string_view();
    std::string_view cur = FCurrentToken ? FCurrentToken->Text() : std::string_view();
    std::string before, after;
    int room = ParseErrorContextRoom(prev, cur);
    if (room > 0) {
      if (FPrevToken) {
        int32_t p = FPrevToken->StartOffset();
        before = FLexer->SubString(std::max(1, p - room), std::min(p - 1, room));
      }
      if (FCurrentToken) after = FLexer->SubString(std::max(1, FCurrentToken->EndOffset()), room);
    }
    std::string description =
        ComposeParseErrorDescription(GetErrorString(kind, text1, text2), before, prev, cur, after);
    errors.Add(std::make_shared<TParseError<TErrorKind>>(std::move(description), kind, start, end));
  }

  TTokenKind GetPrevTokenKind() const { return FPrevToken ? FPrevToken->TokenKind() : FLexer->GetEndTokenID(); }
  void Push() {
    FStack.push_back(FCurrentToken);
    FLexer->Push();
  }
  void Pop() {
    FLexer->Pop();
    if (!FStack.empty()) {
      FCurrentToken = FStack.back();
      FStack.pop_back();
    }
  }
  void Drop() {
    FLexer->Drop();
    if (!FStack.empty()) FStack.pop_back();
  }
  TTokenType LookAheadToken() { return FLexer->PeekNext(); }
  bool AdvanceToNextIf(const TTokenTestProc& predicate) {
    if (!predicate || !predicate(FLexer->PeekNextID())) return false;
    AdvanceToNext();
    return true;
  }
  bool AdvanceToNextIf(TTokenKind kind) {
    if (!FCurrentToken || !FCurrentToken->IsKind(kind)) return false;
    AdvanceToNext();
    return true;
  }
  void AdvanceToNext() {
    if (FCurrentToken) FPrevToken = FCurrentToken;
    FCurrentToken = FLexer->Next();
  }
  // Reads tokens into the current one until the next token is of the kind (true) or the text
  // ends (false); the previous token stays as it was.
  bool AdvanceToNext(TTokenKind kind) {
    for (;;) {
      if (FLexer->PeekNextID() == kind) return true;
      if (FLexer->IsAtEnd()) return false;
      FCurrentToken = FLexer->Next();
    }
  }
  bool IsAtEnd() const { return FLexer->IsAtEnd(); }
  bool IsAtStart() const { return FLexer->IsAtStart(); }
  bool Expect(TTokenKind kind) const { return FCurrentToken && FCurrentToken->IsKind(kind); }
  std::string TokenString(const TTokenType& token) const { return FLexer->SubString(token.StartOffset(), token.Length()); }

  const TTokenType& CurrentToken() const { return *FCurrentToken; }
  bool HasCurrentToken() const { return FCurrentToken.has_value(); }

  IParseData<TNodeKind, TErrorKind>* FParseData = nullptr;
  std::shared_ptr<ILexer<TTokenKind>> FLexer;
  std::optional<TTokenType> FCurrentToken;
  std::optional<TTokenType> FPrevToken;
  std::vector<std::optional<TTokenType>> FStack;

private:
  // Holds the result for the length of one parse and leaves nothing behind that points into
  // the parsed text.
  struct TParseGuard {
    TParseGuard(TBaseParser& parser, IParseData<TNodeKind, TErrorKind>& data) : FParser(parser) {
      FParser.FParseData = &data;
      FParser.FCurrentToken.reset();
      FParser.FPrevToken.reset();
      FParser.FStack.clear();
    }
    ~TParseGuard() {
      FParser.FParseData = nullptr;
      FParser.FCurrentToken.reset();
      FParser.FPrevToken.reset();
      FParser.FStack.clear();
      FParser.FLexer.reset();
    }
    TBaseParser& FParser;
  };
};

} // namespace Orvel
