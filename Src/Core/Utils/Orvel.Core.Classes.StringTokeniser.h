#pragma once
// A character-level tokeniser for small hand-written parsers. It walks the characters (code
// points) of a UTF-8 text; positions are 1-based byte positions of the current character, and
// the current character past the end is NUL. At the end every "skip to" answers an empty text.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

struct IStringTokeniser : virtual IInterface {
  ORVEL_INTERFACE(IStringTokeniser);
  static constexpr const char* kGUID = "{19BF9465-95D4-4831-9826-9EEAA7172A2D}";
  ~IStringTokeniser() override;
  virtual std::string GetTheString() const = 0;
  virtual void SetTheString(std::string_view s) = 0;
  virtual void Reset() = 0;
  // Advances over blanks (the space character only).
  virtual void SkipBlanks() = 0;
  virtual std::string SkipToToken(char32_t token) = 0;
  // Stops on the first of the characters of `tokens`.
  virtual std::string SkipToToken(std::string_view tokens) = 0;
  virtual std::string SkipToEOL() = 0;
  virtual char32_t NextToken() = 0;
  virtual char32_t Token() const = 0;
  // Advances by one, then raises Exception "Expected: <c> but found : <c>" on a mismatch.
  virtual void CheckToken(char32_t token) = 0;
  virtual bool EOL() const = 0;
  virtual std::string RemainingString() const = 0;
  virtual int GetPosition() const = 0;
  virtual char32_t PeekNextToken() const = 0;
  virtual std::string SkipToTokenEx(char32_t token, bool preserveWhitespace) = 0;
  virtual std::string SkipToTokenEx(std::string_view tokens, bool preserveWhitespace) = 0;
  // Case-sensitive search; the text up to the occurrence (and including it with includeStr).
  virtual std::string SkipToString(std::string_view s, bool includeStr) = 0;
};

class TStringTokeniser : public virtual IStringTokeniser {
public:
  explicit TStringTokeniser(std::string_view s) { SetTheString(s); }
  ~TStringTokeniser() override;

  std::string GetTheString() const override { return FString; }
  void SetTheString(std::string_view s) override;
  void Reset() override;
  void SkipBlanks() override;
  std::string SkipToToken(char32_t token) override { return SkipToTokenEx(token, false); }
  std::string SkipToToken(std::string_view tokens) override { return SkipToTokenEx(tokens, false); }
  std::string SkipToEOL() override;
  char32_t NextToken() override;
  char32_t Token() const override;
  void CheckToken(char32_t token) override;
  bool EOL() const override { return FPosition > FLength; }
  std::string RemainingString() const override;
  int GetPosition() const override { return static_cast<int>(FPosition); }
  char32_t PeekNextToken() const override;
  std::string SkipToTokenEx(char32_t token, bool preserveWhitespace) override;
  std::string SkipToTokenEx(std::string_view tokens, bool preserveWhitespace) override;
  std::string SkipToString(std::string_view s, bool includeStr) override;

private:
  size_t Index() const { return FPosition - 1; } // byte offset of the current character
  void Advance();

  std::string FString;
  size_t FLength = 0;
  size_t FPosition = 1;
};

std::shared_ptr<IStringTokeniser> CreateStringTokeniser(std::string_view s);

} // namespace Orvel
