#pragma once
// Base of the hand-written lexers: it owns the reader, keeps the running token and line state,
// saves and restores that state around look-ahead, and turns the characters a lexer consumed
// into a token with its positions (CreateToken).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Parsing/Orvel.Lexing.Interfaces.h"
#include "Core/Parsing/Orvel.Lexing.TextReader.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// The running state of a lexer. Offsets are 1-based UTF-16 code units; the byte offsets are the
// same places in the UTF-8 text. EndReached is set by a lexer once it has made its end token.
struct TLexerState {
  int32_t TokenIndex = 1;
  int32_t TokenEndOffset_1B = 0;
  int32_t TokenStartOffset_1B = 1;
  int32_t TokenLine = 1;
  int32_t TokenLineStartOffest_1B = 1;
  int32_t CurrentLine = 1;
  int32_t CurrentLineStartOffset_1B = 1;
  int64_t TokenStartByte = 0;
  int64_t TokenEndByte = 0;
  bool EndReached = false;
  friend bool operator==(const TLexerState&, const TLexerState&) = default;
};

template <class TTokenKind>
class TBaseLexer : public virtual ILexer<TTokenKind> {
public:
  using TTokenType = TToken<TTokenKind>;

  explicit TBaseLexer(std::shared_ptr<ITextReader> reader)
      : FReader(std::move(reader)), FDirect(dynamic_cast<TTextReader*>(FReader.get())) {
    TBaseLexer::Reset();
  }
  explicit TBaseLexer(std::string text) : TBaseLexer(std::make_shared<TTextReader>(std::move(text))) {}

  virtual bool IsNewLineToken(TTokenKind kind) const = 0;

  // The token is kept, so a Next from the same place takes it without lexing again (see
  // TakePeeked).
  TTokenType PeekNext() override {
    if (PeekedIsCurrent()) return FPeeked.Token;
    TLexerState before = FState;
    TTextReaderMark readerBefore = ReaderMark();
    FPeeked.Valid = false;
    try {
      FPeeked.Token = this->Next();
    } catch (...) {
      FState = before;
      SetReaderMark(readerBefore);
      throw;
    }
    FPeeked.After = FState;
    FPeeked.ReaderAfter = ReaderMark();
    FPeeked.Before = before;
    FPeeked.ReaderBefore = readerBefore;
    FPeeked.Text = ReaderText();
    FPeeked.Valid = true;
    FState = before;
    SetReaderMark(readerBefore);
    return FPeeked.Token;
  }
  TTokenKind PeekNextID() override { return PeekNext().TokenKind(); }
  int32_t GetCurrentLine() const override { return FState.CurrentLine; }
  int32_t GetCurrentChar() const override { return ReaderOffset() - FState.CurrentLineStartOffset_1B; }
  int32_t GetOffset() const override { return ReaderOffset(); }
  bool IsAtEnd() const override { return ReaderAtEnd(); }
  bool IsAtStart() const override { return FReader->GetIsAtStart(); }
  TTextPosition TextPosition() const override {
    int32_t offset = ReaderOffset();
    return TTextPosition(offset, offset - FState.CurrentLineStartOffset_1B, FState.CurrentLine, ReaderByte());
  }
  std::string SubString(int32_t index, int32_t count) const override { return FReader->SubString(index, count); }
  void Push() override {
    FStack.push_back(FState);
    FReader->Push();
  }
  void Pop() override {
    if (FStack.empty()) return;
    FState = FStack.back();
    FStack.pop_back();
    FReader->Pop();
  }
  void Drop() override {
    if (!FStack.empty()) FStack.pop_back();
    FReader->Drop();
  }
  void Reset() override {
    FPeeked.Valid = false;
    FReader->SetOffset(1);
    FState = TLexerState();
    FState.TokenStartByte = FReader->GetByteOffset();
  }

  ITextReader& Reader() const { return *FReader; }

  // Makes the token of the characters consumed since the last token. A line-end token ends at
  // character 1 of the next line; a token's end offset is that of the first character after it.
  TTokenType CreateToken(TTokenKind kind, bool isNewLine, std::string_view displayString) {
    int32_t offset = ReaderOffset();
    FState.TokenEndOffset_1B = offset;
    FState.TokenEndByte = ReaderByte();
    int32_t startCharacter = FState.TokenStartOffset_1B - FState.TokenLineStartOffest_1B + 1;
    int32_t endCharacter = offset - FState.CurrentLineStartOffset_1B;
    if (isNewLine) {
      ++FState.CurrentLine;
      FState.TokenLineStartOffest_1B = offset;
      endCharacter = 1;
    }
    TTextPositionRange range(
        TTextPosition(FState.TokenStartOffset_1B, startCharacter, FState.TokenLine, FState.TokenStartByte),
        TTextPosition(FState.TokenEndOffset_1B, endCharacter, FState.CurrentLine, FState.TokenEndByte));
    TTokenType token(FState.TokenIndex, range, kind, ReaderText(), displayString);
    ++FState.TokenIndex;
    FState.TokenStartOffset_1B = FState.TokenEndOffset_1B;
    FState.TokenStartByte = FState.TokenEndByte;
    FState.TokenLine = FState.CurrentLine;
    return token;
  }
  // What CreateToken does to the state, for a token that is passed without being made: one whose
  // place in the count is all a parser needs of it.
  void PassToken(bool isNewLine) {
    const int32_t offset = ReaderOffset();
    FState.TokenEndOffset_1B = offset;
    FState.TokenEndByte = ReaderByte();
    if (isNewLine) {
      ++FState.CurrentLine;
      FState.TokenLineStartOffest_1B = offset;
    }
    ++FState.TokenIndex;
    FState.TokenStartOffset_1B = offset;
    FState.TokenStartByte = FState.TokenEndByte;
    FState.TokenLine = FState.CurrentLine;
  }
  // Moves the start of the token being read past its first character.
  void IncTokenStart() {
    std::string_view text = ReaderText();
    size_t i = static_cast<size_t>(FState.TokenStartByte);
    if (i >= text.size()) {
      ++FState.TokenStartOffset_1B;
      return;
    }
    char32_t c = NextCodePoint(text, i);
    FState.TokenStartOffset_1B += c >= 0x10000 ? 2 : 1;
    FState.TokenStartByte = static_cast<int64_t>(i);
  }
  void IncLine() {
    ++FState.CurrentLine;
    FState.CurrentLineStartOffset_1B = ReaderOffset();
  }

protected:
  TLexerState& State() { return FState; }

  // The reader's place and text, read inline from the kit's own reader (the reader a lexer has
  // nearly always) and through the interface from any other.
  int32_t ReaderOffset() const { return FDirect ? FDirect->GetOffset() : FReader->GetOffset(); }
  int64_t ReaderByte() const { return FDirect ? FDirect->GetByteOffset() : FReader->GetByteOffset(); }
  std::string_view ReaderText() const { return FDirect ? FDirect->GetContent() : FReader->GetContent(); }
  bool ReaderAtEnd() const { return FDirect ? FDirect->GetIsAtEnd() : FReader->GetIsAtEnd(); }
  TTextReaderMark ReaderMark() const { return FDirect ? FDirect->GetMark() : FReader->GetMark(); }
  void SetReaderMark(const TTextReaderMark& mark) {
    if (FDirect) FDirect->SetMark(mark);
    else FReader->SetMark(mark);
  }

  // For a lexer's Next: the token PeekNext made from this very place, moving past it.
  bool TakePeeked(TTokenType& token) {
    if (!PeekedIsCurrent()) return false;
    token = TakePeeked();
    return true;
  }
  // The same in two steps: whether there is such a token, and taking it.
  bool HasPeeked() const { return PeekedIsCurrent(); }
  TTokenType TakePeeked() {
    FState = FPeeked.After;
    SetReaderMark(FPeeked.ReaderAfter);
    FPeeked.Valid = false;
    return FPeeked.Token;
  }

  std::shared_ptr<ITextReader> FReader;
  // FReader as the kit's reader class, or null when it is another.
  TTextReader* FDirect = nullptr;
  std::vector<TLexerState> FStack;
  TLexerState FState;

private:
  struct TPeeked {
    bool Valid = false;
    TLexerState Before, After;
    TTextReaderMark ReaderBefore, ReaderAfter;
    std::string_view Text;
    TTokenType Token;
  };
  bool PeekedIsCurrent() const {
    if (!FPeeked.Valid || !(FPeeked.Before == FState)) return false;
    std::string_view text = ReaderText();
    return FPeeked.ReaderBefore == ReaderMark() && text.data() == FPeeked.Text.data() &&
           text.size() == FPeeked.Text.size();
  }

  TPeeked FPeeked;
};

} // namespace Orvel
