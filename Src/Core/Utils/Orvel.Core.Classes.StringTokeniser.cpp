#include "Core/Utils/Orvel.Core.Classes.StringTokeniser.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IStringTokeniser::~IStringTokeniser() = default;
TStringTokeniser::~TStringTokeniser() = default;

namespace {

bool IsOneOf(char32_t c, std::string_view tokens) {
  for (size_t i = 0; i < tokens.size();)
    if (NextCodePoint(tokens, i) == c) return true;
  return false;
}

std::string ToUtf8(char32_t c) {
  std::string s;
  if (c != 0) AppendUtf8(s, c);
  return s;
}

} // namespace

void TStringTokeniser::SetTheString(std::string_view s) {
  FString = s;
  Reset();
}

void TStringTokeniser::Reset() {
  FPosition = 1;
  FLength = FString.size();
}

char32_t TStringTokeniser::Token() const {
  if (EOL()) return 0;
  size_t i = Index();
  return NextCodePoint(FString, i);
}

void TStringTokeniser::Advance() {
  if (EOL()) return;
  size_t i = Index();
  NextCodePoint(FString, i);
  FPosition = i + 1;
}

char32_t TStringTokeniser::NextToken() {
  Advance();
  return Token();
}

char32_t TStringTokeniser::PeekNextToken() const {
  if (EOL()) return 0;
  size_t i = Index();
  NextCodePoint(FString, i);
  if (i >= FLength) return 0;
  return NextCodePoint(FString, i);
}

std::string TStringTokeniser::RemainingString() const { return EOL() ? std::string() : FString.substr(Index()); }

void TStringTokeniser::SkipBlanks() {
  while (!EOL() && FString[Index()] == ' ') ++FPosition;
}

void TStringTokeniser::CheckToken(char32_t token) {
  char32_t found = NextToken();
  if (found != token) throw Exception("Expected: " + ToUtf8(token) + " but found : " + ToUtf8(found));
}

std::string TStringTokeniser::SkipToTokenEx(char32_t token, bool preserveWhitespace) {
  if (EOL() || Token() == token) return {};
  if (!preserveWhitespace) SkipBlanks();
  const size_t from = Index();
  std::string needle = ToUtf8(token);
  size_t at = needle.empty() ? std::string::npos : FString.find(needle, from);
  if (at == std::string::npos) {
    FPosition = FLength + 1;
    return FString.substr(std::min(from, FLength));
  }
  FPosition = at + 1;
  return FString.substr(from, at - from);
}

std::string TStringTokeniser::SkipToTokenEx(std::string_view tokens, bool preserveWhitespace) {
  if (EOL() || IsOneOf(Token(), tokens)) return {};
  if (!preserveWhitespace) SkipBlanks();
  if (EOL()) return {};
  const size_t from = Index();
  Advance(); // the first character is taken whatever it is
  while (!EOL() && !IsOneOf(Token(), tokens)) Advance();
  return FString.substr(from, Index() - from);
}

std::string TStringTokeniser::SkipToEOL() {
  SkipBlanks();
  std::string rest = RemainingString();
  FPosition = FLength + 1;
  return rest;
}

std::string TStringTokeniser::SkipToString(std::string_view s, bool includeStr) {
  if (EOL()) return {};
  const size_t from = Index();
  size_t at = s.empty() ? std::string::npos : FString.find(s, from);
  if (at == std::string::npos) {
    FPosition = FLength + 1;
    return {};
  }
  FPosition = at + s.size() + 1;
  return FString.substr(from, at - from + (includeStr ? s.size() : 0));
}

std::shared_ptr<IStringTokeniser> CreateStringTokeniser(std::string_view s) { return std::make_shared<TStringTokeniser>(s); }

} // namespace Orvel
