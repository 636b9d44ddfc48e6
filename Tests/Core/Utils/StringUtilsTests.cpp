/*
 * Checks the free string functions for replacing, searching, cutting, padding, line splitting and
 * conversion, and the shared text type. Most tests walk a table of inputs and results, and
 * MessageOf turns a raised error into text that can be compared. Units differ between functions:
 * some count UTF-8 bytes, others UTF-16 units or whole characters, and the non-ASCII inputs pin
 * down which.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.SharedText.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

using namespace Orvel;

namespace {
using V = std::vector<std::string>;

// Returns a fixed text when nothing is raised, so a missing error shows up as a plain mismatch
// against the expected message.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<no error>";
}
} // namespace

TEST(StringReplaceTest, LiteralReplaceRules) {
  struct Case {
    const char* s;
    const char* oldText;
    const char* newText;
    TReplaceFlags flags;
    const char* expected;
  };
  const TReplaceFlags all{rfReplaceAll}, first{}, allNoCase{rfReplaceAll, rfIgnoreCase};
  // In "aıxb" the x is at byte 3, but folding turns the two-byte ı into a one-byte I, which puts X
  // at byte 2 of the folded text. A match must therefore be mapped back to the original bytes
  // before cutting.
  const Case cases[] = {
      {"", "a", "b", all, ""},
      {"abc", "", "x", all, "abc"},
      {"a.b.c", ".", "::", first, "a::b.c"},
      {"a.b.c", ".", "::", all, "a::b::c"},
      {"a.b.c", ".", "", all, "abc"},
      {"a.b.c", ".", "-", all, "a-b-c"},         // same length: written in place
      {"aaaa", "aa", "b", all, "bb"},            // no overlapping matches
      {"Hello HELLO hello", "hello", "bye", allNoCase, "bye bye bye"},
      {"xAbCx", "abc", "-", allNoCase, "x-x"},   // text outside the matches keeps its case
      {"ÄrgerärgerÄRGER", "ärger", "x", allNoCase, "xxx"},
      {"a1A1", "1", "2", allNoCase, "a2A2"},     // no letters: no folding needed
      {"ıx", "IX", "y", allNoCase, "y"},         // dotless i folds to I and changes its length
      {"aıxb", "X", "y", allNoCase, "aıyb"},
      {"Hello", "hello", "bye", all, "Hello"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SuperFastStringReplace(c.s, c.oldText, c.newText, c.flags), c.expected) << c.s << " / " << c.oldText;
    // Both functions must give the same result for every case.
    EXPECT_EQ(StringReplace(c.s, c.oldText, c.newText, c.flags), c.expected);
  }
  EXPECT_EQ(FastReplace("aXa", "x", "-"), "a-a");
  // The fourth argument makes case count; by default it does not.
  EXPECT_EQ(FastReplace("aXa", "x", "-", true), "aXa");
  std::string s = "a/b/ä";
  FastReplaceChar(s, '/', '\\');
  EXPECT_EQ(s, "a\\b\\ä");
  // This overload takes whole characters, so it can swap letters that need two bytes each.
  FastReplaceChar(s, U'ä', U'ö');
  EXPECT_EQ(s, "a\\b\\ö");

  // Many matches in a long text: the result is sized once and every stretch copied.
  std::string big, expected;
  for (int i = 0; i < 5000; ++i) {
    big += "ab{x}";
    expected += "ab<long>";
  }
  EXPECT_EQ(SuperFastStringReplace(big, "{x}", "<long>", all), expected);
}

TEST(StringReplaceTest, TagReplace) {
  // The callback gets the text between the markers and edits it in place. What it leaves there
  // replaces the markers as well, and 7 is handed through unchanged as data.
  auto upper = [](std::string& tag, uint32_t data) { tag = "[" + tag + ":" + std::to_string(data) + "]"; };
  struct Case {
    const char* s;
    const char* start;
    const char* end;
    const char* expected;
  };
  const Case cases[] = {
      {"a%x%b%y%c", "%", "%", "a[x:7]b[y:7]c"},
      {"a<<x>>b", "<<", ">>", "a[x:7]b"},
      {"a<<>>b", "<<", ">>", "a[:7]b"},
      {"a<<x", "<<", ">>", "a<<x"},           // no end tag
      {"a<<x>>b<<", "<<", ">>", "a[x:7]b<<"},
      {"a<<", "<<", ">>", "a<<"},             // no room for an end tag after the start tag
      {"", "<<", ">>", ""},
      {"a<<x>>", "", ">>", "a<<x>>"},
  };
  for (const auto& c : cases) EXPECT_EQ(FastTagReplace(c.s, c.start, c.end, upper, 7), c.expected) << c.s;
  // A cleared tag removes the whole marked stretch.
  EXPECT_EQ(FastTagReplace("a{x}b", "{", "}", [](std::string& t, uint32_t) { t.clear(); }), "ab");
  EXPECT_THROW(FastTagReplace("a{x}b", "{", "}", TFastTagReplaceProc()), EAssertionFailed);
}

// Positions start at 1 and 0 means not found, except in StrPosChar.
TEST(StringSearchTest, PositionsCountUtf16Units) {
  EXPECT_EQ(FastPos("aäbäb", "b", 0, 1, 0), 3);
  EXPECT_EQ(FastPos("aäbäb", "b", 4), 5);
  // A start of 6 is past the five units of the text, so nothing is found.
  EXPECT_EQ(FastPos("aäbäb", "b", 6), 0);
  EXPECT_EQ(FastPos("abc", "", 1), 0);
  EXPECT_EQ(FastPos("abc", "a", 0), 1);
  // The emoji takes two UTF-16 units, which puts b at 3.
  EXPECT_EQ(FastPos("😀b", "b"), 3);
  EXPECT_EQ(FastPosNoCase("äXyz", "xY"), 2);
  EXPECT_EQ(FastPosNoCase("äXyz", "xY", 0, 3, 0), 0);
  // FastPosBack: the last occurrence at or after Offset.
  EXPECT_EQ(FastPosBack("abcabc", "bc", 1), 5);
  EXPECT_EQ(FastPosBack("abcabc", "bc", 5), 5);
  EXPECT_EQ(FastPosBack("abcabc", "bc", 6), 0);
  EXPECT_EQ(FastPosBack("abcabc", "bc", -3), 5);
  // Each ä is one unit, so the match is at 3; counted in bytes it would be 5.
  EXPECT_EQ(FastPosBack("ääbc", "bc", 1), 3);
  EXPECT_EQ(SmartPos("B", "abcabc"), 0);
  EXPECT_EQ(SmartPos("B", "abcabc", false), 2);
  EXPECT_EQ(SmartPos("B", "abcabc", false, 3), 5);
  // The last argument set to false searches from the end, so the second b is found.
  EXPECT_EQ(SmartPos("b", "abcabc", true, 1, false), 5);
  EXPECT_EQ(SmartPos("B", "abcabc", false, 1, false), 5);
  // The earliest position of the three characters wins, whatever their order in the call.
  EXPECT_EQ(FastCharPos3("aä,b;c", ';', ',', '!'), 3);
  EXPECT_EQ(FastCharPos3("aä,b;c", ';', ',', '!', 4), 5);
  EXPECT_EQ(FastCharPos3("aä,b;c", U'ä', 'x', 'y'), 2);
  EXPECT_EQ(FastCharPos3("abc", 'x', 'y', 'z'), 0);
  // This position counts bytes: ä takes two, so the second comma of "ä,b,c" is byte 5 although it
  // is the fourth character. A missing occurrence gives -1, not 0.
  EXPECT_EQ(StrPosChar("ä,b,c", ',', 2), 5);
  EXPECT_EQ(StrPosChar("ä,b,c", ',', 3), -1);
  // Matches do not overlap: "aaaa" holds "aa" at 1 and 3.
  EXPECT_EQ(StrCountSubStr("aaaa", "aa"), 2);
  EXPECT_EQ(StrCountSubStr("aaaa", ""), 0);
  EXPECT_EQ(StrCountSubStr("", "a"), 0);
  EXPECT_EQ(StrOccurencesChar("a,b,,ä", ','), 3);
  EXPECT_EQ(StrOccurencesChar("äaä", U'ä'), 2);
  EXPECT_EQ(MessageOf([] { StrPosChar("a", 'a', 0); }), "Occurance for StrOccurancePos can not be less than 1");
  EXPECT_EQ(MessageOf([] { StrPosChar("a", 0, 1); }), "Char for StrOccurance can not be blank");
}

TEST(StringCutTest, BeforeAfterAndBetween) {
  // Here the second comma is also the end of the text, and the result is empty; in the next line,
  // where text follows it, the result is "a,b".
  EXPECT_EQ(StrBeforeChar("a,b,", ',', 2), "");
  EXPECT_EQ(StrBeforeChar("a,b,c", ',', 2), "a,b");
  EXPECT_EQ(StrAfterChar("a,b,c", ',', 1), "b,c");
  EXPECT_EQ(StrAfterChar("a,b,c", ',', 3), "");
  EXPECT_EQ(StrBeforeChar("", ',', 1), "");
  // A separator that ends the text does not count as the last one, so "a,b," is cut at its first
  // comma, into "a" and "b,".
  EXPECT_EQ(StrBeforeLastChar("a,b,", ','), "a");
  EXPECT_EQ(StrAfterLastChar("a,b,", ','), "b,");
  EXPECT_EQ(StrAfterLastChar("a,b", ','), "b");
  EXPECT_EQ(StrBeforeLastChar(",", ','), "");
  EXPECT_EQ(StrAfterLastChar("abc", ','), "");

  struct Case {
    const char* s;
    int beforeOcc;
    int afterOcc;
    const char* expected;
  };
  // End markers are counted from behind the chosen start marker. In "(a)(b)(c)" with 2 and 2,
  // counting begins at b, and its second closing bracket gives "b)(c". A start count of 0 takes
  // the text from its beginning.
  const Case cases[] = {
      {"a(b)c", 1, 1, "b"},   {"a(b)c", 0, 1, "a(b"}, {"(b)c", 0, 1, ""},   {"a(b)c", 1, 0, ""},
      {"(a)(b)(c)", 2, 2, "b)(c"}, {"a(b", 1, 1, ""}, {"", 1, 1, ""},      {"a(b)c(", 3, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrBetweenChar(c.s, '(', c.beforeOcc, ')', c.afterOcc), c.expected) << c.s;
    EXPECT_EQ(StrBetween(c.s, "(", ")", c.beforeOcc, c.afterOcc), c.expected) << c.s;
  }
  EXPECT_EQ(StrBetween("x<<a>>b>>", "<<", ">>", 1, 2), "a>>b");
  EXPECT_EQ(StrBetween("x<<<a>>", "<<", ">>", 2, 1), "a") << "overlapping markers count";
  // With a start count of 0, a text that opens with the start marker gives an empty result, while
  // one that has other text first keeps everything up to the end marker.
  EXPECT_EQ(StrBetween("<<a>>", "<<", ">>", 0, 1), "");
  EXPECT_EQ(StrBetween("ab<<ä>>", "<<", ">>", 0, 1), "ab<<ä");
  EXPECT_EQ(StrBetween("Key=[Value]", "[", "]", false), "Value");
  // The last argument set to true ignores case.
  EXPECT_EQ(StrBetween("BEGINxENDyEND", "begin", "end", true), "x");
  EXPECT_EQ(StrBetween("BEGINxEND", "begin", "end", false), "");
  // The end marker only counts behind the start marker, and none follows here.
  EXPECT_EQ(StrBetween("a]b[c", "[", "]", false), "");

  struct Err {
    std::function<void()> call;
    const char* message;
  };
  // Most calls break several rules at once, so the expected message also fixes the order of the
  // checks. For the between functions that is the start count, the start marker, the end count,
  // then the end marker; each following call corrects one more argument.
  const Err errors[] = {
      {[] { StrBeforeChar("a", 0, 0); }, "Occurance for StrBefore can not be less than 1"},
      {[] { StrBeforeChar("a", 0, 1); }, "Before for StrBefore can not be blank"},
      {[] { StrAfterChar("a", 0, 0); }, "Occurance for StrAfter can not be less than 1"},
      {[] { StrAfterChar("a", 0, 1); }, "After for StrAfter can not be blank"},
      {[] { StrBetweenChar("a", 0, -1, 0, -1); }, "BeforeOccurance for StrBetweenChar can not be less than 0"},
      {[] { StrBetweenChar("a", 0, 0, 0, -1); }, "Before for StrBetweenChar can not be blank"},
      {[] { StrBetweenChar("a", '(', 0, 0, -1); }, "AfterOccurance for StrBetweenChar can not be less than 0"},
      {[] { StrBetweenChar("a", '(', 0, 0, 0); }, "After for StrBetweenChar can not be blank"},
      {[] { StrBetween("a", "", "", -1, -1); }, "BeforeOccurance for StrBetween can not be less than 0"},
      {[] { StrBetween("a", "", "", 0, -1); }, "Before for StrBetween can not be blank"},
      {[] { StrBetween("a", "(", "", 0, -1); }, "AfterOccurance for StrBetween can not be less than 0"},
      {[] { StrBetween("a", "(", "", 0, 0); }, "After for StrBetween can not be blank"},
  };
  for (const auto& e : errors) EXPECT_EQ(MessageOf(e.call), e.message);
}

TEST(StringShapeTest, QuotesPaddingAndEnsures) {
  EXPECT_EQ(StripQuotes("'a'"), "a");
  EXPECT_EQ(StripQuotes("\"a b\""), "a b");
  // Quotes with nothing between them are left alone.
  EXPECT_EQ(StripQuotes("''"), "''");
  EXPECT_EQ(StripQuotes("'a\""), "'a\"");
  EXPECT_EQ(StripQuotes("xax"), "xax");
  EXPECT_EQ(QuoteString("a b"), "'a b'");
  // With true, quotes are used only where the text has whitespace; "'ab'" has none and loses its
  // own.
  EXPECT_EQ(QuoteString("'ab'", true), "ab");
  EXPECT_EQ(QuoteString("'a b'", true), "'a b'");
  // Existing quotes of the other kind are stripped first, so they do not end up nested.
  EXPECT_EQ(DoubleQuoteString("'a b'"), "\"a b\"");
  EXPECT_EQ(DoubleQuoteString("ab", true), "ab");
  // The width counts characters, so the two-byte ä gets two spaces, not one.
  EXPECT_EQ(PadString("ä", 3), "ä  ");
  EXPECT_EQ(PadString("7", 3, true, '0'), "007");
  EXPECT_EQ(PadString("long", 2), "long");
  EXPECT_EQ(SpaceString(3), "   ");
  EXPECT_EQ(SpaceString(-1), "");
  EXPECT_TRUE(DoesStringHaveWhitespace("a\tb"));
  EXPECT_FALSE(DoesStringHaveWhitespace("ab"));
  EXPECT_TRUE(IsStringMultiline("a\nb"));
  // Only a line feed with text behind it makes a text multiline; a final one or a lone carriage
  // return does not.
  EXPECT_FALSE(IsStringMultiline("ab\n"));
  EXPECT_FALSE(IsStringMultiline("a\rb"));

  EXPECT_EQ(StrEnsureLast("path", "\\"), "path\\");
  // Case is ignored in the comparison, and an ending that is already there keeps its spelling.
  EXPECT_EQ(StrEnsureLast("file.TXT", ".txt"), "file.TXT");
  EXPECT_EQ(StrEnsureLastIsnt("file.TXT", ".txt"), "file");
  EXPECT_EQ(StrEnsureLastIsnt("file", ".txt"), "file");
  EXPECT_EQ(StrEnsureFirst("Path", "\\"), "\\Path");
  EXPECT_EQ(StrEnsureFirst("HTTP://x", "http://"), "HTTP://x");

  struct Case {
    const char* in;
    void (*op)(std::string&, char32_t);
    const char* expected;
  };
  // The two removers differ: the one for the end may empty the text, the one for the start leaves
  // a last character standing. The functions that add a character leave an empty text empty.
  const Case cases[] = {
      {"///", EnsureLastCharNot, ""},  {"a//", EnsureLastCharNot, "a"},  {"///", EnsureFirstCharNot, "/"},
      {"//a", EnsureFirstCharNot, "a"}, {"/", EnsureFirstCharNot, "/"},  {"a", EnsureLastChar, "a/"},
      {"a/", EnsureLastChar, "a/"},    {"", EnsureLastChar, ""},         {"a", EnsureFirstChar, "/a"},
      {"", EnsureFirstChar, ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    c.op(s, '/');
    EXPECT_EQ(s, c.expected) << c.in;
  }

  std::string path = "ab;cd;efgh";
  // The cut goes behind the last separator within the limit. The first 7 characters are "ab;cd;e",
  // so 6 are taken; the argument itself keeps the rest.
  EXPECT_EQ(SplitLongString(path, ';', 7), "ab;cd;");
  EXPECT_EQ(path, "efgh");
  // No separator lies within the limit, so the text is cut hard at 2 characters.
  EXPECT_EQ(SplitLongString(path, ';', 2), "ef");
  EXPECT_EQ(path, "gh");
  std::string wide = "äöü;x";
  EXPECT_EQ(SplitLongString(wide, ';', 2), "äö");
  EXPECT_EQ(wide, "ü;x");
}

TEST(StringLinesTest, SplitStrOverloads) {
  struct Case {
    const char* s;
    V lines;
  };
  // Only a final CR LF adds an empty last line; a final LF or CR alone does not. LF followed by CR
  // counts as two breaks, hence the empty line between a and b.
  const Case cases[] = {
      {"", {""}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {"", ""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    V got;
    SplitStr(c.s, [&](const std::string& line) { got.push_back(line); });
    EXPECT_EQ(got, c.lines) << c.s;
  }
  std::vector<bool> last;
  SplitStr("a\r\nb\r\n", [&](const std::string&, bool isLast) { last.push_back(isLast); });
  EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
  std::vector<std::pair<int, int>> indexed;
  // There are two CR LF pairs, so the count is 3, but the lone LF and the final break bring four
  // lines. The index, which starts at 1, can therefore exceed the count.
  SplitStr("a\r\nb\nc\r\n", [&](const std::string&, int index, int count) { indexed.emplace_back(index, count); });
  // The count is the number of CR LF pairs plus one, not the number of lines.
  EXPECT_EQ(indexed, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {4, 3}}));
}

TEST(StringTestsAndTimesTest, ConversionsAndTimeStamps) {
  EXPECT_TRUE(StrIsBool("TRUE"));
  EXPECT_TRUE(StrIsBool("0"));
  EXPECT_FALSE(StrIsBool("yes"));
  EXPECT_TRUE(StrIsFloat("1.5"));
  EXPECT_FALSE(StrIsFloat("1,5"));
  EXPECT_TRUE(StrIsInt("$1F"));
  // The value does not fit 32 bits.
  EXPECT_FALSE(StrIsInt("99999999999"));
  EXPECT_TRUE(StrIsChr("ä"));
  // The emoji needs two UTF-16 units, so it is not a single character here.
  EXPECT_FALSE(StrIsChr("😀"));
  EXPECT_FALSE(StrIsChr(""));

  // The offset is not applied, so the hour stays 10. The fraction digits are read as a number of
  // milliseconds: ".5" gives 5, and of a longer fraction only the first three digits count.
  TDateTime dt = StrUTCDateToDateTime("2014-05-01T10:20:30.5+02:00");
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2014, 5, 1, 10, 20, 30, 5}));
  DecodeDateTime(StrUTCDateToDateTime("2014-05-01T10:20:30.1234567+00:00"), y, mo, d, h, mi, s, ms);
  EXPECT_EQ(ms, 123);
  // A text without a fraction, or with an offset other than plus, gives 0. One of the right shape
  // but with an impossible month raises an error instead.
  EXPECT_EQ(StrUTCDateToDateTime("2014-05-01T10:20:30Z"), 0);
  EXPECT_EQ(StrUTCDateToDateTime("2014-05-01T10:20:30.5-02:00"), 0);
  EXPECT_THROW(StrUTCDateToDateTime("2014-13-01T10:20:30.5+02:00"), EConvertError);
  // The result is in milliseconds: 3723 seconds give 3723000, and the digits 004 add 4.
  EXPECT_EQ(StrUTCTimeToTime("01:02:03.0045"), 3723004);
  EXPECT_EQ(StrUTCTimeToTime("01:02:03"), 0);

  EXPECT_STREQ(TKWTimeUnitNaturalLanguage[tuMinute], "minute");
  EXPECT_STREQ(TKWTimeUnitNaturalLanguagePlural[tuMillisecond], "milliseconds");
  EXPECT_DOUBLE_EQ(TKWTimeUnitToSeconds[tuHour] * 2 + TKWTimeUnitToSeconds[tuMillisecond] * 500, 7200.5);
}

TEST(SharedTextTest, CopiesShareTheCharactersAndReadAsTheText) {
  std::string id = "{4A0D2E2C-1B7E-4C55-9E0F-6B1D2A3C4D5E}";
  // The text must be long: a short one is usually stored inside the string object, and its address
  // would change when moved.
  const char* before = id.c_str();
  TSharedText text(std::move(id));
  EXPECT_EQ(text.c_str(), before) << "the text is taken over, not copied";
  TSharedText copy = text;
  EXPECT_EQ(copy.c_str(), text.c_str()) << "a copy shares the characters";
  // Binds straight to the shared string, without a cast.
  const std::string& asString = copy;
  EXPECT_EQ(asString, "{4A0D2E2C-1B7E-4C55-9E0F-6B1D2A3C4D5E}");
  EXPECT_EQ(copy + "1", "{4A0D2E2C-1B7E-4C55-9E0F-6B1D2A3C4D5E}1");
  EXPECT_TRUE(copy == TSharedText(std::string(asString))) << "equal texts compare equal";

  // A default-made text reads as an empty string, just like one made from "".
  TSharedText empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.str(), "");
  EXPECT_TRUE(TSharedText("").empty());
  EXPECT_FALSE(empty == copy);
}
