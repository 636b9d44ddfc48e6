/*
 * Pins down how regular expressions replace, split, match, escape and report errors, both through
 * the static RegEx calls and through expression objects that are used repeatedly. Text is UTF-8,
 * but positions and lengths are counted in UTF-16 units, with positions starting at 1, so many
 * inputs hold characters of several bytes to expose byte counting. Matches, groups and matches in
 * a list are separate objects that can be read after the call that made them.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.RegularExpression.h"

using namespace Orvel;

namespace {
using V = std::vector<std::string>;

// Returns the message so that a test can compare its exact wording. A call that raises nothing
// yields a marker text, which then shows up in the failed comparison; exceptions of other types
// pass through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ERegularExpressionError& e) {
    return e.Message();
  }
  return "<no error>";
}
} // namespace

TEST(RegExReplaceTest, ReplacementForms) {
  struct Case {
    const char* input;
    const char* pattern;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"v4.5.1", R"(^\w*(\d)\.(\d).*)", "$1$2", "45"},
      {"ab", "(a)(b)", R"(\2\1)", "ba"},
      {"a-b", "-", "$$", "a$b"},
      {"a-b", "-", R"(\$)", "a$b"},
      {"a-b", "-", "x$", "ax$b"},          // a final $ is an ordinary character
      {"a-b", "-", "x\\", "ax\\b"},        // so is a final backslash
      {"a-b", "-", R"(\\)", "a\\b"},
      {"a-b", "-", "$x\\n", "a$x\\nb"},    // unknown forms stay as written
      {"abcdefghijk", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "$11", "k"},
      {"ab", "(a)(b)", "$11", "a1"},       // only two groups: group 1, then '1'
      {"ab", "(a)(b)", "<$5>", "<>"},      // no such group: nothing
      {"ab", "(a)(b)", "${2}", "b"},
      {"ab", "(a)(b)", "<${12}>", "<>"},
      {"2024", R"((?<year>\d+))", "[${year}]", "[2024]"},
      {"2024", R"((?<year>\d+))", "[${month}]", "[${month}]"},
      {"2024", R"((?<year>\d+))", "[${year]", "[${year]"},
      {"2024", R"((?<year>\d+))", R"([\g<year>])", "[2024]"},
      {"2024", R"((?<year>\d+))", R"([\g<month>])", "[]"},
      {"2024", R"((?<year>\d+))", R"([\g<year])", R"([\g<year])"},
      {"xaby", "ab", "[$&|\\&]", "x[ab|ab]y"},
      {"xaby", "ab", "[$`|$']", "x[x|y]y"},
      {"xaby", "ab", "[\\`|\\']", "x[x|y]y"},
      {"xaby", "(a)(b)", "$+", "xby"},
      {"xaby", "ab", "$+", "xaby"},        // no groups: the highest is the whole match
      {"xaby", "ab", "[$_]", "x[xaby]y"},
      {"b", "(a)|(b)", "[$1|$2]", "[|b]"}, // a group that took no part inserts nothing
      {"hello wORLD", "(.*)", R"(\U1)", "HELLO WORLD"},
      {"hello wORLD", "(.*)", R"(\L1)", "hello world"},
      {"hello wORLD", "(.*)", R"(\F1)", "Hello world"},
      {"hello wORLD", "(.*)", R"(\I1)", "Hello World"},
      {"o'neil-smith(jr)", "(.*)", R"(\I1)", "O'neil-Smith(Jr)"},
      {"ärger über öl", "(.*)", R"(\I1)", "Ärger Über Öl"},
      {"straße", "(.*)", R"(\U1)", "STRAßE"},
      {"ab", "(a)", R"(\Ux)", "\\Uxb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegEx::Replace(c.input, c.pattern, c.replacement), c.expected) << c.pattern << " / " << c.replacement;
}

TEST(RegExReplaceTest, CountsEmptyMatchesAndNoRescan) {
  auto re = RegEx::NewRegularExpression("a");
  // Only a positive count limits the replacements; 0 and negative counts replace every match.
  EXPECT_EQ(re->Replace("aaa", "b", 1), "baa");
  EXPECT_EQ(re->Replace("aaa", "b", -1), "bbb");
  EXPECT_EQ(re->Replace("aaa", "b", 0), "bbb");
  EXPECT_EQ(re->Replace("aaa", "aa"), "aaaaaa") << "inserted text is not searched again";
  EXPECT_EQ(re->Replace("xyz", "b"), "xyz");
  EXPECT_EQ(RegEx::Replace("abc", "x*", "-"), "-a-b-c-");
  EXPECT_EQ(RegEx::Replace("äö", "x*", "-"), "-ä-ö-") << "an empty match steps over a whole character";
  // After the real match "x", an empty match is still accepted before "a" and another at the end,
  // which makes three hyphens.
  EXPECT_EQ(RegEx::Replace("xa", "x*", "-"), "--a-");
}

TEST(RegExReplaceTest, EvaluatorSeesEachMatchAndItsExceptionPropagates) {
  std::vector<int> positions;
  auto out = RegEx::Replace("a1ä22b333", R"(\d+)", [&](const std::shared_ptr<IMatch>& m) {
    // The letter ä counts as one unit, so the matches start at 2, 4 and 7; counted in bytes they
    // would start at 2, 5 and 8.
    positions.push_back(m->Index());
    return "<" + std::to_string(m->Length()) + ">";
  });
  EXPECT_EQ(out, "a<1>ä<2>b<3>");
  EXPECT_EQ(positions, (std::vector<int>{2, 4, 7}));

  auto re = RegEx::NewRegularExpression(R"(\d)");
  int calls = 0;
  // The limit of 2 leaves the third digit as it is, without calling the evaluator for it.
  EXPECT_EQ(re->Replace("1 2 3", [&](const std::shared_ptr<IMatch>&) { return std::to_string(++calls * 10); }, 2),
            "10 20 3");
  // The return type must be spelled out: a lambda that only throws would be deduced to return void
  // and would not fit the evaluator.
  EXPECT_THROW(re->Replace("1", [](const std::shared_ptr<IMatch>&) -> std::string { throw Exception("boom"); }),
               Exception);
  EXPECT_EQ(re->Replace("1", "x"), "x") << "the expression still works after an evaluator raised";
}

TEST(RegExSplitTest, PiecesCountsCapturesAndStart) {
  struct Case {
    const char* input;
    const char* pattern;
    int count; // -2: the instance Split(input)
    // A position in UTF-16 units from 1, unused when count is -2.
    int startAt;
    V expected;
  };
  // Text before the start position is not searched but stays in the first piece: in a,b,c,d a
  // start of 4 skips the comma at 2 and cuts at 4 and 6. Captured groups are inserted between the
  // pieces. For ä,ö,ü a start of 3 lies behind the first comma, whereas byte 3 would be that
  // comma.
  const Case cases[] = {
      {"a,b,c", ",", -2, 1, {"a", "b", "c"}},
      {"a,,b,", ",", -2, 1, {"a", "", "b", ""}},
      {"a,b,c", "(,)", -2, 1, {"a", ",", "b", ",", "c"}},
      {"a;b", "(,)|;", -2, 1, {"a", "", "b"}},     // the group took no part: an empty piece
      {"a,b,c", ",", 2, 1, {"a", "b,c"}},
      {"a,b,c", ",", 1, 1, {"a,b,c"}},
      {"a,b,c", ",", 0, 1, {"a", "b", "c"}},
      {"a,b,c,d", ",", 0, 4, {"a,b", "c", "d"}},
      {"a,b,c", ",", 0, 99, {"a,b,c"}},
      {"abc", ";", -2, 1, {"abc"}},
      {"ä,ö,ü", ",", 0, 3, {"ä,ö", "ü"}},
      {"abc", "x*", 0, 1, {"", "a", "b", "c", ""}},
  };
  for (const auto& c : cases) {
    auto re = RegEx::NewRegularExpression(c.pattern);
    // The -2 is a marker of this table and is never passed to Split.
    V got = c.count == -2 ? re->Split(c.input) : re->Split(c.input, c.count, c.startAt);
    EXPECT_EQ(got, c.expected) << c.input << " / " << c.pattern << " / " << c.count << " / " << c.startAt;
  }
}

TEST(RegExSplitTest, WithoutCountStopsAtOneHundredPieces) {
  std::string input;
  // The text ends in a comma, so its 150 separators make 151 pieces, the last of them empty.
  for (int i = 0; i < 150; ++i) input += std::to_string(i) + ",";
  V pieces = RegEx::Split(input, ",");
  // Fatal, because the next checks index up to 99. The hundredth piece holds everything left
  // unsplit, from "99,100" onwards.
  ASSERT_EQ(pieces.size(), 100u);
  EXPECT_EQ(pieces[98], "98");
  EXPECT_EQ(pieces[99].substr(0, 4), "99,1");
  EXPECT_EQ(RegEx::NewRegularExpression(",")->Split(input, 0).size(), 151u);
}

TEST(RegExMatchTest, PositionsCountUtf16UnitsFromOne) {
  auto m = RegEx::Match("äöü-x", "x");
  ASSERT_TRUE(m->Success());
  EXPECT_EQ(m->Index(), 5);
  EXPECT_EQ(m->Length(), 1);
  // The units are a at 1, the emoji at 2 and 3, and b at 4.
  auto wide = RegEx::Match("a😀bcä", "b.ä");
  EXPECT_EQ(wide->Index(), 4) << "a character above U+FFFF counts two units";
  EXPECT_EQ(wide->Length(), 3);
  EXPECT_EQ(RegEx::Match("x😀y", ".(.)y")->Groups()->At(1)->Length(), 2);

  auto re = RegEx::NewRegularExpression("x");
  // The start position limits the search, but the result is still counted from the beginning of
  // the text.
  EXPECT_EQ(re->Match("äxäx", 3)->Index(), 4);
  // A start just past the last character is allowed and simply finds nothing.
  EXPECT_FALSE(re->Match("äxäx", 5)->Success());
  EXPECT_TRUE(re->IsMatch("äxäx", 4));
  EXPECT_FALSE(re->IsMatch("äxäy", 3));
  // The range form sees only its characters: "$" matches at the range's end.
  auto ranged = RegEx::NewRegularExpression("c$");
  EXPECT_FALSE(ranged->Match("äbcd", 1, 2)->Success());
  // The arguments are start and length, so this range is "bc". The c is reported at 3, its place
  // in the whole text and not in the range.
  auto in = ranged->Match("äbcd", 2, 2);
  ASSERT_TRUE(in->Success());
  EXPECT_EQ(in->Index(), 3);
}

TEST(RegExMatchTest, GroupsByNumberAndName) {
  // The named group also takes a number, so the year is group 1 and the month is group 2. The
  // optional third group stays unmatched but is still counted, which with the whole match makes
  // four.
  auto m = RegEx::Match("on 2014-05", R"((?<year>\d{4})-(\d\d)(x)?)");
  ASSERT_TRUE(m->Success());
  auto g = m->Groups();
  EXPECT_EQ(g->Count(), 4);
  EXPECT_EQ(g->At(0)->Value(), "2014-05");
  EXPECT_EQ(g->Item("year")->Value(), "2014");
  EXPECT_EQ(g->Item("year")->Index(), 4);
  EXPECT_EQ(g->Item(Variant::FromInteger(2, varByte))->Value(), "05");
  // Unknown names and numbers out of range give a null pointer instead of an exception, so callers
  // must test the result before using it.
  EXPECT_EQ(g->Item("month"), nullptr);
  EXPECT_EQ(g->Item(4), nullptr);
  EXPECT_EQ(g->Item(-1), nullptr);
  EXPECT_EQ(g->Item(Variant(2LL)), nullptr) << "a 64-bit number selects nothing";
  EXPECT_EQ(g->Item(Variant(2.0)), nullptr);
  // A group that took no part did not succeed, whatever the match did.
  EXPECT_FALSE(g->At(3)->Success());
  EXPECT_EQ(g->At(3)->Value(), "");
  EXPECT_EQ(g->At(3)->Length(), 0);
  EXPECT_TRUE(g->At(2)->Success());

  // A failed match is still an object that can be queried, but it has no groups at all, not even
  // group 0.
  auto none = RegEx::Match("abc", R"((\d))");
  EXPECT_FALSE(none->Success());
  EXPECT_EQ(none->Length(), 0);
  EXPECT_EQ(none->Value(), "");
  EXPECT_EQ(none->Groups()->Count(), 0);
  EXPECT_EQ(none->Groups()->At(0), nullptr);

  std::vector<std::string> values;
  for (const auto& group : *m->Groups()) values.push_back(group->Value());
  EXPECT_EQ(values, (V{"2014-05", "2014", "05", ""}));
  auto e = m->Groups()->GetEnumerator();
  EXPECT_EQ(e->Current(), nullptr) << "before the first MoveNext";
  int n = 0;
  while (e->MoveNext()) ++n;
  EXPECT_EQ(n, 4);
  // Running past the last group leaves the enumerator without a current item again.
  EXPECT_EQ(e->Current(), nullptr);
}

TEST(RegExMatchTest, NextMatchAndMatchesWalkTheSubject) {
  auto matches = RegEx::Matches("a1ö22b333", R"(\d+)");
  ASSERT_EQ(matches->Count(), 3);
  // Items are numbered from 0, although the positions they report start at 1.
  EXPECT_EQ(matches->Item(1)->Value(), "22");
  EXPECT_EQ(matches->Item(1)->Index(), 4);
  EXPECT_EQ(matches->Item(3), nullptr);
  EXPECT_EQ(RegEx::NewRegularExpression(R"(\d+)")->Matches("a1ö22b333", 4)->Count(), 2);
  // Empty matches are found before a, before b and at the end.
  EXPECT_EQ(RegEx::Matches("ab", "x*")->Count(), 3);

  auto m = RegEx::Match("a1ö22b333", R"(\d+)");
  std::vector<std::string> walk;
  // The walk ends at an unsuccessful match, not at a null pointer, and asking that one for its
  // successor is allowed too.
  for (; m->Success(); m = m->NextMatch()) walk.push_back(m->Value());
  EXPECT_EQ(walk, (V{"1", "22", "333"}));
  EXPECT_FALSE(m->NextMatch()->Success());
  // Result expands the replacement for this match alone and leaves out the rest of the text: $& is
  // "1" and $` is "a".
  EXPECT_EQ(RegEx::Match("a1b2", R"(\d)")->Result("<$&$`>"), "<1a>");
}

TEST(RegExMatchTest, InPlaceMatchesWalkTheCallersTextAsMatchDoes) {
  std::string text = "a1ö22b😀333";
  auto re = RegEx::NewRegularExpression(R"(\d+)");
  std::vector<std::pair<int, std::string>> copied, inPlace;
  for (auto m = re->Match(text); m->Success(); m = m->NextMatch()) copied.emplace_back(m->Index(), m->Value());
  for (auto m = re->MatchInPlace(text); m->Success(); m = m->NextMatch()) inPlace.emplace_back(m->Index(), m->Value());
  EXPECT_EQ(inPlace, copied);
  // The emoji fills units 7 and 8, so the last number starts at 9.
  EXPECT_EQ(copied.back(), (std::pair<int, std::string>{9, "333"}));
  // The match reads the caller's bytes, not a copy of them.
  auto m = re->MatchInPlace(text);
  // Overwriting one digit with another keeps the length, so the match still covers the same byte.
  // Since the match reads this string directly, the string must outlive it and must not be
  // reallocated meanwhile.
  text[1] = '7';
  EXPECT_EQ(m->Value(), "7");
}

TEST(RegExMatchTest, ResultsKeepTheirOwnSubjectWhenTheExpressionIsReused) {
  auto re = RegEx::NewRegularExpression("x");
  auto first = re->Match("äöü-x-x");
  auto all = re->Matches("ääx");
  // Using the expression on texts of other lengths would disturb the earlier results if they
  // shared its state. NextMatch below must also go on in the text of its own match.
  re->Match("x");
  re->Matches("zzzzzzzx");
  EXPECT_EQ(first->Index(), 5);
  EXPECT_EQ(first->NextMatch()->Index(), 7);
  EXPECT_EQ(all->Item(0)->Index(), 3);
}

TEST(RegExOptionsTest, OptionsAndLineBreaks) {
  EXPECT_TRUE(RegEx::IsMatch("ABC", "b", {RegExOption::IgnoreCase}));
  EXPECT_TRUE(RegEx::IsMatch("ÄBC", "ä", {RegExOption::IgnoreCase}));
  EXPECT_FALSE(RegEx::IsMatch("ABC", "b"));
  for (const char* text : {"a\nb", "a\r\nb", "a\rb"}) {
    EXPECT_TRUE(RegEx::IsMatch(text, "^b", {RegExOption::MultiLine})) << "every line break ends a line";
    EXPECT_FALSE(RegEx::IsMatch(text, "^b"));
    EXPECT_FALSE(RegEx::IsMatch(text, "a.b"));
    // The pattern needs .+ and not a single dot, because \r\n is two characters.
    EXPECT_TRUE(RegEx::IsMatch(text, "a.+b", {RegExOption::SingleLine}));
  }
  // The unnamed group no longer captures, which leaves the whole match and n.
  EXPECT_EQ(RegEx::Match("ab", "(a)(?<n>b)", {RegExOption::ExplicitCapture})->Groups()->Count(), 2);
  EXPECT_TRUE(RegEx::IsMatch("ab", "a b # comment", {RegExOption::IgnorePatternSpace}));
  EXPECT_TRUE(RegEx::IsMatch("é", "^.$")) << "a dot matches one character, not one byte";
}

TEST(RegExOptionsTest, InvalidUtf8SubjectsMatchWithoutErrors) {
  // The literal is split after \xff because a hexadecimal escape takes in as many digits as
  // follow, and a and b are such digits. The \xc3 starts a two-byte character that the bracket
  // does not continue.
  std::string subject = "\xff" "ab\xc3(c";
  auto m = RegEx::Match(subject, "b");
  ASSERT_TRUE(m->Success());
  // The invalid first byte counts as one unit. Replacing, checked below, copies such bytes to the
  // result unchanged.
  EXPECT_EQ(m->Index(), 3);
  EXPECT_TRUE(RegEx::IsMatch(subject, "C", {RegExOption::IgnoreCase}));
  EXPECT_EQ(RegEx::Replace(subject, "a|c", "-"), "\xff" "-b\xc3(-");
  EXPECT_EQ(RegEx::Split(subject, "b").size(), 2u);
}

TEST(RegExErrorTest, BadAndEmptyPatterns) {
  // The offset counts the pattern's characters from 0, so 2 is the end of "(a", where the bracket
  // was still open.
  EXPECT_EQ(ErrorOf([] { RegEx::IsMatch("a", "(a"); }),
            "Error in regular expression at offset 2: missing closing parenthesis");
  EXPECT_EQ(ErrorOf([] { RegEx::IsMatch("a", "a{2,1}"); }),
            "Error in regular expression at offset 5: numbers out of order in {} quantifier");
  // An empty pattern is refused instead of matching everywhere, and its message carries no offset.
  EXPECT_EQ(ErrorOf([] { RegEx::Match("a", ""); }), "A regular expression specified in RegEx is required");
  // Without Compiled the pattern compiles at its first use.
  std::shared_ptr<IRegularExpression> lazy;
  EXPECT_NO_THROW(lazy = RegEx::NewRegularExpression("[a"));
  EXPECT_THROW(lazy->IsMatch("a"), ERegularExpressionError);
  // With Compiled the same bad pattern already fails when the object is created.
  EXPECT_THROW(RegEx::NewRegularExpression("[a", {RegExOption::Compiled}), ERegularExpressionError);
}

TEST(RegExEscapeTest, MetacharactersLineBreaksAndWildcards) {
  struct Case {
    const char* text;
    bool wild;
    const char* expected;
  };
  // With wildcards on, * and ? become capturing groups, so their text can be read from the match.
  // The pair \r\n is written out as escapes, while a lone \r or \n stays a raw character.
  const Case cases[] = {
      {"a.b*c", false, R"(a\.b\*c)"},
      {"a.b*c", true, R"(a\.b(.*)c)"},
      {"x?", true, "x(.)"},
      {"\\", false, R"(\\)"},
      {"\\*", true, R"(\\(.*))"},
      {"[]^$|+(){}", false, R"(\[\]\^\$\|\+\(\)\{\})"},
      {"a\r\nb\rc\nd", false, "a\\r\\nb\rc\nd"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegEx::Escape(c.text, c.wild), c.expected) << c.text;
  // The anchors make the escaped text match as a whole; unescaped, the brackets would form a group
  // and the literal ones in the name would not be matched.
  EXPECT_TRUE(RegEx::IsMatch("file (1).txt", "^" + RegEx::Escape("file (1).txt") + "$"));
  // Here * stands for "42" and ? for "g", while the dot matches only a dot.
  EXPECT_TRUE(RegEx::IsMatch("build-42.log", "^" + RegEx::Escape("build-*.lo?", true) + "$"));
}
