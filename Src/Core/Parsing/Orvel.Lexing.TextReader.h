#pragma once
// The character reader the lexers read from: a UTF-8 text read code point by code point, with
// offsets counted in UTF-16 code units and a stack of saved positions.
#include <bit>
#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Parsing/Orvel.Lexing.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// The UTF-16 code units of a text (Utf16Length); a text of ASCII only is its byte count, found at a
// word compare per eight bytes.
size_t Utf16UnitsOf(std::string_view text);

// Where the run of blanks (spaces and tabs) at byte `i` ends; runs of spaces, indentation mostly,
// go eight at a compare.
inline size_t BlanksEnd(std::string_view text, size_t i) {
  const size_t size = text.size();
  for (;;) {
    if (std::endian::native == std::endian::little && i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      const uint64_t other = word ^ 0x2020202020202020ull; // a zero byte for each space
      if (other == 0) {
        i += 8;
        continue;
      }
      i += static_cast<size_t>(std::countr_zero(other)) / 8;
    } else {
      while (i < size && text[i] == ' ') ++i;
    }
    if (i < size && text[i] == '\t') {
      ++i;
      continue;
    }
    return i;
  }
}

class TTextReader final : public virtual ITextReader {
public:
  // Tag for a reader that reads the caller's text in place; the text must outlive the reader.
  struct TBorrow {};

  explicit TTextReader(std::string text);
  TTextReader(std::string_view text, TBorrow);
  // Positions the reader at `offset` on `line` after loading.
  TTextReader(std::string text, int32_t line, int32_t offset);
  // Everything from the stream's position to its end; a byte-order mark names the encoding
  // (UTF-8, UTF-16 either way) and is dropped, no mark means the ANSI code page.
  explicit TTextReader(std::istream& stream);
  // The whole file, read as the stream constructor reads a stream; none when it cannot be opened.
  static std::shared_ptr<TTextReader> ReadFile(const std::string& fileName);

  TTextReaderMark GetMark() const override { return {FPosition, FLine, static_cast<int64_t>(FByte)}; }
  void SetMark(const TTextReaderMark& mark) override {
    FPosition = mark.Offset;
    FLine = mark.Line;
    FByte = static_cast<size_t>(mark.ByteOffset);
  }
  bool GetHasStackEntries() const override { return !FStack.empty(); }
  bool GetIsAtEnd() const override { return FPosition > FLength; }
  bool GetIsAtStart() const override { return FPosition < 2; }
  int32_t GetLength() const override { return FLength; }
  int32_t GetOffset() const override { return FPosition; }
  void SetOffset(int32_t offset) override;
  int64_t GetByteOffset() const override { return static_cast<int64_t>(FByte); }
  int32_t GetLine() const override { return FLine; }
  void SetLine(int32_t line) override { FLine = line; }
  std::string_view GetContent() const override { return FString; }
  void SetContent(std::string text) override;
  const char* GetOrigin() const override { return FString.data(); }
  std::string SubString(int32_t index, int32_t count) const override;
  TTextChar Peek() override { return Current(); }
  TTextChar Peek(int32_t count) override;
  TTextChar PeekReverse(int32_t count) override;
  TTextChar PeekReverse() override { return PeekReverse(1); }
  bool Pop() override;
  bool PopAll() override;
  void Push() override { FStack.push_back({FPosition, FLine, FByte}); }
  void Drop() override;
  // An ASCII character inside the text is read here, inline where the caller knows the class;
  // anything else takes the full path.
  TTextChar Current() const override {
    if (FPosition >= 1 && FPosition <= FLength && FByte < FString.size()) {
      auto b = static_cast<unsigned char>(FString[FByte]);
      if (b < 0x80) return b;
    }
    return CurrentSlow();
  }
  TTextChar Read() override {
    if (FPosition >= 1 && FPosition <= FLength && FByte < FString.size()) {
      auto b = static_cast<unsigned char>(FString[FByte]);
      if (b < 0x80) {
        ++FByte;
        ++FPosition;
        if (b == '\r') ++FLine;
        return b;
      }
    }
    return ReadSlow();
  }
  TTextChar ReadReverse() override;
  bool ReadTo(TTextChar c) override;
  bool ReadReverseTo(TTextChar c) override;
  bool ReadReverseTo(TTextChar c, std::string& text) override;
  bool ReadTo(TTextChar c, std::string& text) override;

  // Reads while `keep` accepts the next character, as `while (keep(Current())) Read();` does
  // when keep(0) is false; lexers scan their runs with it at a byte compare per ASCII character.
  // The place is kept in locals while it moves: a store to the reader per character would have
  // to come before each load from the text, which may alias it.
  template <class TKeep>
  void ReadWhile(TKeep keep) {
    if (FPosition < 1) return;
    const char* const text = FString.data();
    const size_t size = FString.size();
    size_t byte = FByte;
    int32_t position = FPosition;
    int32_t line = FLine;
    while (byte < size) {
      auto b = static_cast<unsigned char>(text[byte]);
      if (b < 0x80) {
        if (!keep(static_cast<TTextChar>(b))) break;
        ++byte;
        ++position;
        if (b == '\r') ++line;
      } else {
        size_t i = byte;
        TTextChar c = NextCodePoint(FString, i);
        if (!keep(c)) break;
        position += c >= 0x10000 ? 2 : 1;
        byte = i;
      }
    }
    FByte = byte;
    FPosition = position;
    FLine = line;
  }
  // ReadWhile for spaces and tabs (BlanksEnd).
  void ReadBlanks() {
    if (FPosition < 1) return;
    const size_t byte = BlanksEnd(FString, FByte);
    FPosition += static_cast<int32_t>(byte - FByte);
    FByte = byte;
  }

private:
  struct TStackData {
    int32_t Position;
    int32_t Line;
    size_t Byte;
  };

  void Load(std::string_view text);
  TTextChar CurrentSlow() const;
  TTextChar ReadSlow();
  // Byte offset of the code point before `byte`.
  size_t PreviousBoundary(size_t byte) const;

  std::string FOwned;
  // What holds the text when it is neither the caller's nor FOwned (a file's bytes).
  std::shared_ptr<const void> FHeld;
  std::string_view FString;
  int32_t FLength = 0;
  int32_t FPosition = -1;
  size_t FByte = 0;
  int32_t FLine = 1;
  std::vector<TStackData> FStack;
};

} // namespace Orvel
