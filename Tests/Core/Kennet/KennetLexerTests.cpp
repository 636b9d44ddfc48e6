/*
 * Cuts short texts into tokens and checks their kinds, their positions and the lexer's look-ahead.
 * The Tokens helper runs a lexer to its end token and writes the result as one string, so a whole
 * token sequence can be compared at once. The other tests step through Next, PeekNext, Push, Pop
 * and Reset by hand, where the order of the calls is what matters.
 */
#include <gtest/gtest.h>

#include "Core/Kennet/Orvel.Kennet.Lexer.h"

using namespace Orvel;

namespace {

// "kind:text" of every token up to the end token.
std::string Tokens(const std::string& text) {
  TKennetLexer lexer(std::make_shared<TTextReader>(text));
  std::string s;
  // The bound keeps a lexer that never reaches its end token from hanging the test.
  for (int guard = 0; guard < 1000; ++guard) {
    TToken<TTokenKind> t = lexer.Next();
    if (!s.empty()) s += " ";
    // substr(2) drops the tk prefix, so tkText is written as Text. The end token is written too,
    // before the loop stops, so an empty text gives EOF:EOF.
    s += EnumName(t.TokenKind()).substr(2) + ":" + std::string(t.ToDisplayString());
    if (t.IsKind(TTokenKind::tkEOF)) break;
  }
  return s;
}

TEST(KennetLexerTest, CutsTextIntoTokens) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // An exclamation mark is a token of its own at the start of a word but part of the word inside
  // it, as in a!b. A run of blanks and tabs is one token shown as a single space, and CRLF, CR and
  // LF are all shown as CRLF.
  const Case cases[] = {
      {"", "EOF:EOF"},
      {"a!b", "Text:a!b EOF:EOF"},
      {"!a", "Exclamation:! Text:a EOF:EOF"},
      {"%A.b(c,d)[e]%", "Percent:% Text:A Dot:. Text:b OpenParenthesis:( Text:c Comma:, Text:d CloseParenthesis:) "
                        "OpenBracket:[ Text:e CloseBracket:] Percent:% EOF:EOF"},
      {"$\\'\"", "Dollar:$ Escape:\\ SingleQuote:' DoubleQuote:\" EOF:EOF"},
      {"a \t b", "Text:a WhiteSpace:  Text:b EOF:EOF"},
      {"a\r\nb\rc\nd", "Text:a LineEnd:CRLF Text:b LineEnd:CRLF Text:c LineEnd:CRLF Text:d EOF:EOF"},
      {"\xC3\xA9\xF0\x9F\x98\x80x-y:z", "Text:\xC3\xA9\xF0\x9F\x98\x80x-y:z EOF:EOF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(KennetLexerTest, ANulEndsTheTextForGood) {
  // The explicit length of 5 keeps the NUL and the %b% behind it in the string; a plain literal
  // would end at the NUL.
  TKennetLexer lexer(std::make_shared<TTextReader>(std::string("a\0%b%", 5)));
  EXPECT_TRUE(lexer.Next().IsKind(TTokenKind::tkText));
  EXPECT_TRUE(lexer.Next().IsKind(TTokenKind::tkEOF));
  EXPECT_TRUE(lexer.PeekNext().IsKind(TTokenKind::tkEOF));
  EXPECT_TRUE(lexer.Next().IsKind(TTokenKind::tkEOF));
}

TEST(KennetLexerTest, TokenPositions) {
  TKennetLexer lexer(std::make_shared<TTextReader>(std::string("ab\r\n\xF0\x9F\x98\x80%")));
  auto ab = lexer.Next();
  // Offsets count from 1 and the end offset is one past the token, while the end character is that
  // of the last one: ab ends at character 2, offset 3.
  EXPECT_EQ(ab.TextPositionRange().ToString(), "[( Char :1, Line:1, Offset:1) ,( Char :2, Line:1, Offset:3) )");
  auto crlf = lexer.Next();
  // A line end ends at character 1 of the next line.
  EXPECT_EQ(crlf.TextPositionRange().ToString(), "[( Char :3, Line:1, Offset:3) ,( Char :1, Line:2, Offset:5) )");
  auto emoji = lexer.Next();
  EXPECT_EQ(emoji.StartLine(), 2);
  EXPECT_EQ(emoji.StartColumn(), 1);
  EXPECT_EQ(emoji.Length(), 2);
  EXPECT_EQ(emoji.Text(), "\xF0\x9F\x98\x80");
  auto percent = lexer.Next();
  // Two units for ab, two for CRLF and two for the emoji, a surrogate pair in UTF-16, put the
  // percent sign at offset 7.
  EXPECT_EQ(percent.StartOffset(), 7);
  EXPECT_EQ(percent.StartColumn(), 3);
  EXPECT_EQ(percent.TokenIndex(), 4);
  EXPECT_EQ(percent.TextRange().ToString(), "(7,8)");
  EXPECT_EQ(lexer.GetCurrentLine(), 2);
}

} // namespace

namespace {

// Look-ahead keeps its token for the Next that follows; nothing else may see a stale one.
TEST(KennetLexerTest, LookAheadGivesWhatNextGives) {
  auto reader = std::make_shared<TTextReader>(std::string("ab %cd"));
  TKennetLexer lexer(reader);
  auto peeked = lexer.PeekNext();
  // Peeking does not move the reported offset; it goes from 1 to 3 when Next hands out ab.
  EXPECT_EQ(lexer.GetOffset(), 1);
  EXPECT_EQ(lexer.PeekNext().Text(), "ab");
  auto next = lexer.Next();
  EXPECT_EQ(next.Text(), peeked.Text());
  EXPECT_EQ(next.TextPositionRange().ToString(), peeked.TextPositionRange().ToString());
  EXPECT_EQ(lexer.GetOffset(), 3);
  EXPECT_EQ(lexer.PeekNextID(), TTokenKind::tkWhiteSpace);
  lexer.Reset();
  EXPECT_EQ(lexer.Next().Text(), "ab");
  EXPECT_EQ(lexer.PeekNext().TokenIndex(), 2);
  // A token of the old text has been peeked by now, so Reset must follow the change of content to
  // drop it.
  reader->SetContent("%x");
  lexer.Reset();
  EXPECT_TRUE(lexer.PeekNext().IsKind(TTokenKind::tkPercent));
  // Push happens while a peeked % is held. The saved place must lie before that token, so that Pop
  // gives the % again after both tokens were read.
  lexer.Push();
  EXPECT_TRUE(lexer.Next().IsKind(TTokenKind::tkPercent));
  EXPECT_EQ(lexer.Next().Text(), "x");
  lexer.Pop();
  EXPECT_TRUE(lexer.Next().IsKind(TTokenKind::tkPercent));
}

} // namespace
