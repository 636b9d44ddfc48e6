/*
 * Checks the tokeniser, which keeps a current position in a text and hands out the stretch between
 * that position and a character, a set of characters or a string. Most calls move the position, so
 * the order of calls within a test matters; Reset returns to the start and SetTheString loads
 * another text.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Classes.StringTokeniser.h"

using namespace Orvel;

TEST(StringTokeniserTest, EmptyTextIsAtTheEnd) {
  auto t = CreateStringTokeniser("");
  EXPECT_TRUE(t->EOL());
  EXPECT_EQ(t->Token(), U'\0');
  EXPECT_EQ(t->RemainingString(), "");
  EXPECT_EQ(t->PeekNextToken(), U'\0');
  // At the end every "skip to" answers an empty text.
  EXPECT_EQ(t->SkipToToken(U','), "");
  EXPECT_EQ(t->SkipToToken(";,"), "");
  EXPECT_EQ(t->SkipToEOL(), "");
  EXPECT_EQ(t->SkipToString("x", true), "");
}

TEST(StringTokeniserTest, SkipToTokenStopsOnTheToken) {
  auto t = CreateStringTokeniser("a, b");
  EXPECT_EQ(t->SkipToToken(U','), "a");
  EXPECT_EQ(t->Token(), U',');
  // Positions start at 1, so the comma of "a, b" is at 2.
  EXPECT_EQ(t->SkipToToken(U','), ""); // already there: no move
  EXPECT_EQ(t->GetPosition(), 2);
  t->NextToken();
  // The space after the comma is missing from the result, since leading spaces are skipped.
  EXPECT_EQ(t->SkipToToken(U';'), "b"); // not found: the rest, past the end
  EXPECT_TRUE(t->EOL());

  t->SetTheString("  key = value");
  // Passing true keeps the leading spaces that the plain SkipToToken drops. Spaces before the
  // token stay in both.
  EXPECT_EQ(t->SkipToTokenEx(U'=', true), "  key ");
  t->Reset();
  EXPECT_EQ(t->SkipToToken(U'='), "key ");
}

TEST(StringTokeniserTest, SkipToTokenSetTakesTheFirstCharacterWhateverItIs) {
  auto t = CreateStringTokeniser("  abc;def,g");
  EXPECT_EQ(t->SkipToToken(";,"), "abc");
  EXPECT_EQ(t->Token(), U';');
  // Standing on a character of the set gives an empty text and no move, so NextToken is needed to
  // get past it.
  EXPECT_EQ(t->SkipToToken(";,"), "");
  t->NextToken();
  EXPECT_EQ(t->SkipToToken(",;"), "def");
  t->NextToken();
  EXPECT_EQ(t->SkipToTokenEx(";", true), "g");
  EXPECT_TRUE(t->EOL());
}

TEST(StringTokeniserTest, SkipToStringAndToEndOfLine) {
  auto t = CreateStringTokeniser("x--y");
  EXPECT_EQ(t->SkipToString("--", false), "x");
  // The position ends behind the found string; the flag only decides whether that string is part
  // of the result.
  EXPECT_EQ(t->Token(), U'y');
  t->Reset();
  EXPECT_EQ(t->SkipToString("--", true), "x--");
  EXPECT_EQ(t->RemainingString(), "y");
  // A missing string gives an empty text but still moves to the end, whereas SkipToToken returns
  // the rest.
  EXPECT_EQ(t->SkipToString("zz", false), "");
  EXPECT_TRUE(t->EOL());

  t->SetTheString("   rest of line ");
  EXPECT_EQ(t->SkipToEOL(), "rest of line ");
  EXPECT_TRUE(t->EOL());
}

TEST(StringTokeniserTest, CheckTokenMovesThenCompares) {
  auto t = CreateStringTokeniser("a;b");
  t->CheckToken(U';');
  EXPECT_EQ(t->GetPosition(), 2);
  try {
    t->CheckToken(U';');
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Expected: ; but found : b");
  }
  // The failed check has moved too: the position went from 2 to 3 before the comparison raised the
  // error.
  EXPECT_EQ(t->GetPosition(), 3);
}

TEST(StringTokeniserTest, WalksCharactersOfNonAsciiText) {
  auto t = CreateStringTokeniser("\xC3\xA9\xE2\x82\xAC,x");
  EXPECT_EQ(t->Token(), U'\u00E9');
  // One step covers a whole character, here two bytes for é and three for the euro sign.
  EXPECT_EQ(t->PeekNextToken(), U'\u20AC');
  EXPECT_EQ(t->NextToken(), U'\u20AC');
  EXPECT_EQ(t->NextToken(), U',');
  t->Reset();
  EXPECT_EQ(t->SkipToToken(U'\u20AC'), "\xC3\xA9");
  // The set is read as characters, not bytes, so the euro sign in it matches the current one.
  EXPECT_EQ(t->SkipToToken(",\xE2\x82\xAC"), "");
  t->Reset();
  EXPECT_EQ(t->SkipToToken(","), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(t->GetTheString(), "\xC3\xA9\xE2\x82\xAC,x");
}
