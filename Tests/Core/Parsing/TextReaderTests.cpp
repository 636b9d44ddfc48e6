/*
 * Drives a text reader forward and backward over short texts and checks the characters, offsets
 * and line numbers it reports. Offsets are one-based and count UTF-16 units, and a read that
 * yields 0 means there is no character at that place, which the reading loops here use as their
 * stop. Saved positions, stream decoding and the searches that raise are covered by tests of their
 * own.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Core/Parsing/Orvel.Lexing.TextReader.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;

namespace {

TEST(TextReaderTest, AnEmptyTextReadsNothing) {
  // An empty text has offset -1 and never reports being at its end, so a loop over it has to stop
  // on the 0 from Read.
  TTextReader r("");
  EXPECT_EQ(r.GetOffset(), -1);
  EXPECT_EQ(r.Read(), 0u);
  EXPECT_EQ(r.Current(), 0u);
  EXPECT_FALSE(r.GetIsAtEnd());
  EXPECT_TRUE(r.GetIsAtStart());
  EXPECT_EQ(r.ReadReverse(), 0u);
  EXPECT_EQ(r.PeekReverse(), 0u);
  EXPECT_EQ(r.SubString(1, 5), "");
}

TEST(TextReaderTest, CountsLinesAtCrForwardAndAtLfBackward) {
  TTextReader r("a\r\nb");
  std::u32string read;
  for (TTextChar c; (c = r.Read()) != 0;) read += c;
  EXPECT_EQ(read, U"a\r\nb");
  EXPECT_EQ(r.GetLine(), 2);
  EXPECT_TRUE(r.GetIsAtEnd());
  // The loop left the reader at offset 5, one past b. ReadReverse returns the character at the
  // current offset and then steps back, so the first call finds nothing.
  EXPECT_EQ(r.ReadReverse(), 0u); // past the end first
  EXPECT_EQ(r.ReadReverse(), U'b');
  EXPECT_EQ(r.GetLine(), 2);
  EXPECT_EQ(r.ReadReverse(), U'\n');
  EXPECT_EQ(r.GetLine(), 1);
  EXPECT_EQ(r.ReadReverse(), U'\r');
  EXPECT_EQ(r.ReadReverse(), U'a');
  EXPECT_EQ(r.GetOffset(), 0);
  EXPECT_EQ(r.ReadReverse(), 0u);
  EXPECT_EQ(r.GetLine(), 1);
}

TEST(TextReaderTest, OffsetsCountUtf16CodeUnits) {
  // é is one unit, the emoji two; reading back steps over whole characters.
  TTextReader r("\xC3\xA9\xF0\x9F\x98\x80z");
  // The é takes offset 1, the emoji 2 and 3, and z 4, which makes 4 units for 7 bytes.
  EXPECT_EQ(r.GetLength(), 4);
  EXPECT_EQ(r.Read(), U'\u00E9');
  EXPECT_EQ(r.Read(), U'\U0001F600');
  EXPECT_EQ(r.GetOffset(), 4);
  // The byte offset is zero-based: 2 bytes for é and 4 for the emoji come before z.
  EXPECT_EQ(r.GetByteOffset(), 6);
  EXPECT_EQ(r.Current(), U'z');
  EXPECT_EQ(r.ReadReverse(), U'z');
  EXPECT_EQ(r.Current(), U'\U0001F600');
  EXPECT_EQ(r.GetOffset(), 2);
  EXPECT_EQ(r.SubString(2, 2), "\xF0\x9F\x98\x80");
  EXPECT_EQ(r.SubString(2, 1), ""); // never half a character
  r.SetOffset(4);
  EXPECT_EQ(r.Current(), U'z');
  // Malformed bytes read as one replacement character each, in both directions.
  TTextReader bad("a\xE2\x82" "b");
  // The two bytes of the cut-off sequence count separately, so the length is 1 + 2 + 1 = 4.
  EXPECT_EQ(bad.GetLength(), 4);
  while (bad.Read() != 0) {
  }
  EXPECT_EQ(bad.ReadReverse(), 0u);
  std::u32string back;
  for (int i = 0; i < 4; ++i) back += bad.ReadReverse();
  EXPECT_EQ(back, U"b\uFFFD\uFFFDa");
  EXPECT_EQ(bad.GetOffset(), 0);
}

TEST(TextReaderTest, PeeksAndSavedPositions) {
  TTextReader r("abcd");
  // Peek counts from the current character as 1, so 3 gives c, and it does not move the reader.
  EXPECT_EQ(r.Peek(0), 0u);
  EXPECT_EQ(r.Peek(3), U'c');
  EXPECT_EQ(r.Peek(), U'a');
  EXPECT_EQ(r.GetOffset(), 1);
  r.Read();
  r.Read();
  r.Read();
  EXPECT_EQ(r.PeekReverse(), U'b'); // offset 4 - 1 - 1
  // From offset 4 this looks at 4 - 1 - 2 = 1; one step further is offset 0, which holds no
  // character.
  EXPECT_EQ(r.PeekReverse(2), U'a');
  EXPECT_EQ(r.PeekReverse(3), 0u);
  EXPECT_FALSE(r.Pop());
  EXPECT_FALSE(r.PopAll());
  r.Push();
  r.Read();
  r.Push();
  r.Read();
  EXPECT_TRUE(r.GetHasStackEntries());
  // Positions 4 and 5 were saved; PopAll returns to the oldest one and empties the stack.
  EXPECT_TRUE(r.PopAll());
  EXPECT_EQ(r.GetOffset(), 4);
  r.Push();
  r.Drop();
  EXPECT_FALSE(r.GetHasStackEntries());
  r.Drop(); // nothing saved: no effect
  // ReadTo also consumes the character it finds, so after the final d the reader is at the end and
  // a search for x fails.
  EXPECT_TRUE(r.ReadTo(U'd'));
  EXPECT_TRUE(r.GetIsAtEnd());
  EXPECT_FALSE(r.ReadTo(U'x'));
}

TEST(TextReaderTest, StartsAtTheGivenLineAndOffset) {
  TTextReader r("abc\ndef", 5, 6);
  EXPECT_EQ(r.GetLine(), 5);
  EXPECT_EQ(r.Current(), U'e');
  r.SetContent("xy");
  EXPECT_EQ(r.GetOffset(), 1);
  EXPECT_EQ(r.GetLine(), 1);
  EXPECT_EQ(r.Current(), U'x');
}

TEST(TextReaderTest, AStreamIsDecodedByItsByteOrderMark) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Literals are split after a hex escape because a following a would be read as another hex
  // digit. The explicit length 6 keeps the embedded zero bytes.
  const Case cases[] = {
      {"\xEF\xBB\xBF" "a\xC3\xA9", "a\xC3\xA9"},
      {std::string("\xFF\xFE" "a\0\xE9\0", 6), "a\xC3\xA9"},
      {std::string("\xFE\xFF\0a\0\xE9", 6), "a\xC3\xA9"},
      {"a\xE9", "a\xC3\xA9"}, // no mark: the ANSI code page
      {"", ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    TTextReader r(in);
    EXPECT_EQ(r.GetContent(), c.text);
  }
  // Only what follows the stream's position is read.
  std::istringstream in("skip:rest");
  in.seekg(5);
  EXPECT_EQ(TTextReader(in).GetContent(), "rest");
}

TEST(TextReaderTest, UnusedSearchesRaise) {
  TTextReader r("abc");
  std::string s;
  EXPECT_THROW(r.ReadReverseTo(U'a'), Exception);
  EXPECT_THROW(r.ReadReverseTo(U'a', s), Exception);
  try {
    r.ReadTo(U'a', s);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Not Implemented!");
  }
}

} // namespace
