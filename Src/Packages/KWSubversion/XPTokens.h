#pragma once
// Token lists: a text cut into tokens at a separator character. The delimited list honours a
// quoting character, so a quoted stretch may hold separators; the actions use it to turn a
// property that names several paths into separate arguments.
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel::KWSubversion {

ORVEL_DECLARE_EXCEPTION(EXPToken, Exception);
ORVEL_DECLARE_EXCEPTION(EXPTokenMissingDelimiter, EXPToken);

class TXPTokenList {
public:
  explicit TXPTokenList(char separator) : FSeparator(separator) {}
  virtual ~TXPTokenList() = default;

  void SetTokenString(const std::string& text);
  // The tokens joined with the separator.
  std::string GetTokenString() const;
  // Count tokens from start joined; empty for a start outside the list or a count below 1.
  std::string AsSubString(int start, int count) const;

  int Count() const { return static_cast<int>(FTokens.size()); }
  const std::string& operator[](int i) const { return FTokens[i]; }
  std::string& operator[](int i) { return FTokens[i]; }
  const std::vector<std::string>& Tokens() const { return FTokens; }
  void Add(const std::string& token) { FTokens.push_back(token); }
  void Clear() { FTokens.clear(); }
  char Separator() const { return FSeparator; }

protected:
  // The token that starts at pos; pos is left after its separator (npos at the end).
  virtual std::string NextToken(const std::string& text, size_t& pos) const;

  char FSeparator;
  std::vector<std::string> FTokens;
};

class TXPDelimTokenList : public TXPTokenList {
public:
  TXPDelimTokenList(char separator, char delimiter) : TXPTokenList(separator), FDelimiter(delimiter) {}

  std::string Delimit(const std::string& token) const;
  bool IsDelimited(const std::string& token) const;
  // Reverses Delimit for a delimited token; any other token comes back unchanged.
  std::string UnDelimit(const std::string& token) const;
  void UnDelimit();
  // UnDelimit that gives back a token it cannot un-delimit instead of raising.
  std::string UnDelimitSafe(const std::string& token) const;

protected:
  std::string NextToken(const std::string& text, size_t& pos) const override;

private:
  char FDelimiter;
};

} // namespace Orvel::KWSubversion
