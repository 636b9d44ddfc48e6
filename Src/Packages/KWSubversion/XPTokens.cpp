/*
 * Cuts a text into FTokens and joins them again. SetTokenString calls the virtual NextToken until
 * the position becomes npos, so the delimited list changes only how the end of a token is found.
 * Tokens keep their quoting characters after the cut, which lets the joined text match the input;
 * UnDelimit removes them as a separate step.
 */
#include "XPTokens.h"

namespace Orvel::KWSubversion {

ORVEL_DEFINE_EXCEPTION(EXPToken);
ORVEL_DEFINE_EXCEPTION(EXPTokenMissingDelimiter);

std::string TXPTokenList::NextToken(const std::string& text, size_t& pos) const {
  size_t end = text.find(FSeparator, pos);
  std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  // After a final separator pos equals the text's size, not npos. SetTokenString relies on the
  // difference: "a," gives "a" and an empty token, "a" just one.
  pos = end == std::string::npos ? std::string::npos : end + 1;
  return token;
}

void TXPTokenList::SetTokenString(const std::string& text) {
  FTokens.clear();
  if (text.empty()) return;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // A text that ends with a separator has one more, empty token.
    if (pos == text.size()) {
      FTokens.emplace_back();
      break;
    }
    FTokens.push_back(NextToken(text, pos));
  }
}

std::string TXPTokenList::GetTokenString() const { return AsSubString(0, Count()); }

std::string TXPTokenList::AsSubString(int start, int count) const {
  if (start < 0 || start >= Count() || count < 1) return {};
  std::string out;
  for (int i = start; i < Count() && i < start + count; ++i) {
    if (i > start) out += FSeparator;
    out += FTokens[i];
  }
  return out;
}

std::string TXPDelimTokenList::NextToken(const std::string& text, size_t& pos) const {
  bool quoted = false;
  size_t i = pos;
  for (; i < text.size(); ++i) {
    // A doubled delimiter flips the state twice, so an escaped quote inside a quoted stretch does
    // not end it.
    if (text[i] == FDelimiter) quoted = !quoted;
    else if (text[i] == FSeparator && !quoted) break;
  }
  // The text ran out inside a quoted stretch. The exception passes through SetTokenString, which
  // keeps the tokens cut before this one.
  if (quoted) throw EXPTokenMissingDelimiter("EXPTokenMissingDelimiter: <" + text.substr(pos) + ">");
  std::string token = text.substr(pos, i - pos);
  pos = i < text.size() ? i + 1 : std::string::npos;
  return token;
}

std::string TXPDelimTokenList::Delimit(const std::string& token) const {
  std::string out(1, FDelimiter);
  for (char c : token) {
    out += c;
    // Inner delimiters are doubled so that UnDelimit can tell them from the closing one: with a
    // double quote as delimiter, a"b becomes "a""b".
    if (c == FDelimiter) out += c;
  }
  return out + FDelimiter;
}

bool TXPDelimTokenList::IsDelimited(const std::string& token) const {
  return token.size() > 1 && token.front() == FDelimiter && token.back() == FDelimiter;
}

std::string TXPDelimTokenList::UnDelimit(const std::string& token) const {
  if (!IsDelimited(token)) return token;
  std::string out;
  const size_t last = token.size() - 1;
  for (size_t i = 1; i < last; ++i) {
    if (token[i] == FDelimiter) {
      // Inside the outer pair a delimiter must be followed by its twin before the closing one. The
      // pair is then read as one character, so """" gives a single quote.
      if (i + 1 >= last || token[i + 1] != FDelimiter)
        throw EXPTokenMissingDelimiter("EXPTokenMissingDelimiter: <" + token + ">");
      ++i;
    }
    out += token[i];
  }
  return out;
}

std::string TXPDelimTokenList::UnDelimitSafe(const std::string& token) const {
  try {
    return UnDelimit(token);
  } catch (const EXPToken&) {
    // Catching the base class covers EXPTokenMissingDelimiter, which UnDelimit throws for an
    // unpaired inner delimiter.
    return token;
  }
}

void TXPDelimTokenList::UnDelimit() {
  // Works token by token in place; if one throws, those before it are already un-delimited.
  for (auto& t : FTokens) t = UnDelimit(t);
}

} // namespace Orvel::KWSubversion
