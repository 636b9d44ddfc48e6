#pragma once
// The interfaces of the lexer kit: a character reader over a text and a lexer that cuts it into
// tokens. The kit is generic in the token kind; each language instantiates it on its own
// enumeration. Readers hand out code points; their offsets count UTF-16 code units from 1.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Parsing/Orvel.Lexing.TextPosition.h"
#include "Core/Parsing/Orvel.Lexing.TextRange.h"
#include "Core/Parsing/Orvel.Lexing.Token.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

// One character as the readers return it: a code point, 0 at the end of the text.
using TTextChar = char32_t;

// Where a reader stands: what Push saves and Pop restores.
struct TTextReaderMark {
  int32_t Offset = -1;
  int32_t Line = 1;
  int64_t ByteOffset = 0;
  friend bool operator==(const TTextReaderMark&, const TTextReaderMark&) = default;
};

struct ITextReader : virtual IInterface {
  ORVEL_INTERFACE(ITextReader);
  ~ITextReader() override;

  virtual TTextReaderMark GetMark() const = 0;
  virtual void SetMark(const TTextReaderMark& mark) = 0;
  virtual bool GetHasStackEntries() const = 0;
  virtual bool GetIsAtEnd() const = 0;
  virtual bool GetIsAtStart() const = 0;
  // Length in UTF-16 code units.
  virtual int32_t GetLength() const = 0;
  // Offset of the next character to read (1-based, UTF-16 code units; -1 for an empty text).
  virtual int32_t GetOffset() const = 0;
  virtual void SetOffset(int32_t offset) = 0;
  // 0-based byte offset of the next character in the UTF-8 text.
  virtual int64_t GetByteOffset() const = 0;
  virtual int32_t GetLine() const = 0;
  virtual void SetLine(int32_t line) = 0;
  virtual std::string_view GetContent() const = 0;
  virtual void SetContent(std::string text) = 0;
  // The first character of the text.
  virtual const char* GetOrigin() const = 0;
  // Up to `count` code units from `index`; empty when the index lies outside the text.
  virtual std::string SubString(int32_t index, int32_t count) const = 0;
  virtual TTextChar Peek() = 0;
  // The count-th character ahead (0 when count < 1); nothing moves.
  virtual TTextChar Peek(int32_t count) = 0;
  virtual TTextChar PeekReverse(int32_t count) = 0;
  virtual TTextChar PeekReverse() = 0;
  // Restores the last saved position and line; false when nothing is saved.
  virtual bool Pop() = 0;
  virtual bool PopAll() = 0;
  virtual void Push() = 0;
  virtual void Drop() = 0;
  virtual TTextChar Current() const = 0;
  // Returns the character and moves past it; a CR counts a line.
  virtual TTextChar Read() = 0;
  // Returns the character and moves back before it; an LF takes a line back.
  virtual TTextChar ReadReverse() = 0;
  // Reads until the character has been read (true) or the text ends (false).
  virtual bool ReadTo(TTextChar c) = 0;
  // Nothing in the engine needs these; they raise "Not Implemented!".
  virtual bool ReadReverseTo(TTextChar c) = 0;
  virtual bool ReadReverseTo(TTextChar c, std::string& text) = 0;
  virtual bool ReadTo(TTextChar c, std::string& text) = 0;
};

// A lexer: tokens one after another, with its state saved and restored around look-ahead.
template <class TTokenKind>
struct ILexer : virtual IInterface {
  using TTokenType = TToken<TTokenKind>;

  virtual int32_t GetCurrentLine() const = 0;
  virtual int32_t GetCurrentChar() const = 0;
  virtual int32_t GetOffset() const = 0;
  virtual TTokenType Next() = 0;
  // The token Next would return; nothing moves.
  virtual TTokenType PeekNext() = 0;
  virtual TTokenKind PeekNextID() = 0;
  virtual TTokenKind GetEndTokenID() const = 0;
  virtual bool IsAtEnd() const = 0;
  virtual bool IsAtStart() const = 0;
  virtual TTextPosition TextPosition() const = 0;
  virtual std::string SubString(int32_t index, int32_t count) const = 0;
  virtual void Push() = 0;
  virtual void Pop() = 0;
  virtual void Drop() = 0;
  virtual void Reset() = 0;
};

} // namespace Orvel
