#pragma once
// A reader the lexers do not know as the kit's own: it forwards every call to one, so a lexer
// reads through it by the interface, token by token, and takes none of the shortcuts it takes
// on the kit's reader. A parse through it is the long way to compare a parse's result against.
#include <memory>
#include <string>

#include "Core/Parsing/Orvel.Lexing.TextReader.h"

namespace KWParsingTest {

class TForwardingReader : public virtual Orvel::ITextReader {
public:
  explicit TForwardingReader(const std::string& text) : R(std::make_shared<Orvel::TTextReader>(text)) {}
  Orvel::TTextReaderMark GetMark() const override { return R->GetMark(); }
  void SetMark(const Orvel::TTextReaderMark& mark) override { R->SetMark(mark); }
  bool GetHasStackEntries() const override { return R->GetHasStackEntries(); }
  bool GetIsAtEnd() const override { return R->GetIsAtEnd(); }
  bool GetIsAtStart() const override { return R->GetIsAtStart(); }
  int32_t GetLength() const override { return R->GetLength(); }
  int32_t GetOffset() const override { return R->GetOffset(); }
  void SetOffset(int32_t offset) override { R->SetOffset(offset); }
  int64_t GetByteOffset() const override { return R->GetByteOffset(); }
  int32_t GetLine() const override { return R->GetLine(); }
  void SetLine(int32_t line) override { R->SetLine(line); }
  std::string_view GetContent() const override { return R->GetContent(); }
  void SetContent(std::string text) override { R->SetContent(std::move(text)); }
  const char* GetOrigin() const override { return R->GetOrigin(); }
  std::string SubString(int32_t index, int32_t count) const override { return R->SubString(index, count); }
  Orvel::TTextChar Peek() override { return R->Peek(); }
  Orvel::TTextChar Peek(int32_t count) override { return R->Peek(count); }
  Orvel::TTextChar PeekReverse(int32_t count) override { return R->PeekReverse(count); }
  Orvel::TTextChar PeekReverse() override { return R->PeekReverse(); }
  bool Pop() override { return R->Pop(); }
  bool PopAll() override { return R->PopAll(); }
  void Push() override { R->Push(); }
  void Drop() override { R->Drop(); }
  Orvel::TTextChar Current() const override { return R->Current(); }
  Orvel::TTextChar Read() override { return R->Read(); }
  Orvel::TTextChar ReadReverse() override { return R->ReadReverse(); }
  bool ReadTo(Orvel::TTextChar c) override { return R->ReadTo(c); }
  bool ReadReverseTo(Orvel::TTextChar c) override { return R->ReadReverseTo(c); }
  bool ReadReverseTo(Orvel::TTextChar c, std::string& text) override { return R->ReadReverseTo(c, text); }
  bool ReadTo(Orvel::TTextChar c, std::string& text) override { return R->ReadTo(c, text); }

private:
  std::shared_ptr<Orvel::TTextReader> R;
};

} // namespace KWParsingTest
