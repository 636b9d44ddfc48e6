// Text Find / Replace and Text Replace (Deprecated) in process; their script events run under
// kwcmd (Tests/Hosts/KWCmd/KWCmdFile4Tests.cpp).
#include <signal.h>
#include <sys/resource.h>

#include "KWFileFixture.h"

namespace {

// Runs the find and replace action and the older text replace action in process and checks the
// text they produce, the lines they log and the files they leave in Dir. Tests of the first
// fixture build an action with InVariable or InFile, run it, and read OUT or the file back.
// InVariable refills SRC and OUT on each call, so a test can run many cases in a row, while COUNT
// keeps its value between cases. Tests of the second fixture mostly go through Replace, which
// writes a fresh input file, runs the action and returns what the file then holds.
class KWTextFindTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    for (const char* v : {"SRC", "OUT", "COUNT"}) NS->AddVariable(v, "", btString, "", "", false, false, false, "", "");
  }
  std::string Value(const std::string& name) { return NS->GetVariableValue(name).AsString(); }
  // A search of the variable SRC holding `text`, the result going to OUT.
  std::shared_ptr<TKWAction> InVariable(const std::string& text,
                                        std::initializer_list<std::pair<const char*, std::string>> props) {
    NS->SetVariableValue("SRC", Variant(text));
    // The marker tells an action that wrote nothing from one that wrote an empty string, and keeps
    // the result of an earlier case from passing for this one.
    NS->SetVariableValue("OUT", Variant(std::string("(unset)")));
    auto a = Make("action.text.findreplace", {{"UseVariable", "True"},
                                              {"KWVariable", "SRC"},
                                              {"ReplacementMode", "trDestinationVariable"},
                                              {"DestinationVariable", "OUT"}});
    // Applied after the defaults above, so a caller can override them: CountRules turns the
    // replacement mode into trNone this way.
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  // No replacement mode is set here, so a caller that wants the file rewritten has to pass
  // trOriginalFile itself.
  std::shared_ptr<TKWAction> InFile(const fs::path& file, std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = Make("action.text.findreplace", {{"SourcePath", S(file)}});
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
};

TEST_F(KWTextFindTest, MatchTypesCountAndReplace) {
  // The count is that of the matches looked at, not of those replaced: mtLastOnly reports 3 though
  // only the third x changes, while mtFirstOnly stops at the first and reports 1.
  const struct {
    const char* Type;
    const char* Count;
    const char* Out;
  } cases[] = {{"mtAll", "Found 3 matches.", "a Y b Y c Y"},
               {"mtFirstOnly", "Found 1 match.", "a Y b x c x"},
               {"mtLastOnly", "Found 3 matches.", "a x b x c Y"}};
  for (const auto& c : cases) {
    auto a = InVariable("a x b x c x", {{"SearchString", "x"}, {"ReplacementText", "Y"}, {"MatchType", c.Type}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Value("OUT"), c.Out) << c.Type;
    EXPECT_TRUE(Logged(c.Count, TStatusTag::Information)) << c.Type << Dump();
  }
}

TEST_F(KWTextFindTest, ExpressionToMatch) {
  // Each row pairs search options with the regular expression the action logs. WholeWords wins
  // when WholeLinesOnly is set as well, so the pattern gets \b at both ends and no ^ or $. A plain
  // search escapes the dot, but with MatchRegExpr the text is used as typed and WholeWords adds
  // nothing to it.
  const struct {
    std::initializer_list<std::pair<const char*, std::string>> Props;
    const char* Pattern;
  } cases[] = {
      {{{"WholeWords", "True"}, {"WholeLinesOnly", "True"}}, "\\bword\\.x\\b"},
      {{{"WholeLinesOnly", "True"}}, "^word\\.x$"},
      {{{"CaseSensitive", "False"}}, "(?i)word\\.x"},
      {{{"MatchRegExpr", "True"}, {"WholeWords", "True"}}, "word.x"},
  };
  for (const auto& c : cases) {
    auto a = InVariable("word.x", {{"SearchString", "word.x"}});
    for (const auto& [name, value] : c.Props) SetPropAsString(*a, name, value);
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_TRUE(Logged(std::string("Expression to Match is : ") + c.Pattern, TStatusTag::Information)) << Dump();
  }
  // A plain dot is a dot; a wildcard star is greedy up to the line's end.
  auto a = InVariable("ab axb\r\nab", {{"SearchString", "a.b"}, {"ReplacementText", "#"}});
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(Value("OUT"), "ab axb\r\nab");
  // The star runs from the first a to the last b of a line, so "a1b a2b" becomes a single #. It
  // does not cross the line break, which is why the second line gets a # of its own.
  a = InVariable("a1b a2b\r\na3b", {{"SearchString", "a*b"}, {"MatchWildcards", "True"}, {"ReplacementText", "#"}});
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(Value("OUT"), "#\r\n#");
}

TEST_F(KWTextFindTest, CountRules) {
  // No limit is set in these rows, so the default applies: one match passes tfFailOnMore and two
  // fail it, while an empty text with no match fails tfFailOnLess. With tfPutIntoVar the number of
  // matches does not decide the outcome.
  const struct {
    const char* Text;
    const char* Behaviour;
    bool Passes;
    const char* Message;
  } cases[] = {{"x", "tfFailOnMore", true, "Found 1 match."},
               {"x x", "tfFailOnMore", false, "Failing due to too many matches."},
               {"", "tfFailOnLess", false, "Failing due to insufficient matches."},
               {"x x", "tfPutIntoVar", true, "Found 2 matches."}};
  for (const auto& c : cases) {
    auto a = InVariable(c.Text, {{"SearchString", "x"}, {"TextFindBehaviour", c.Behaviour}, {"PutCountIntoVar", "COUNT"},
                                 {"ReplacementMode", "trNone"}});
    EXPECT_EQ(Run(a), c.Passes) << c.Text << c.Behaviour << Dump();
    EXPECT_TRUE(LoggedContaining(c.Message)) << Dump();
  }
  // Read after the loop, so this is the count of the last row only, the two matches of "x x".
  EXPECT_EQ(Value("COUNT"), "2");
}

TEST_F(KWTextFindTest, InvalidCombinationsFailBeforeReading) {
  // A set of files cannot be written to one destination file, so this pair of properties has to be
  // refused whatever the search string holds.
  auto a = Make("action.text.findreplace", {{"UseFileSet", "True"}, {"FileSetName", "Any"},
                                            {"ReplacementMode", "trDestinationFile"}, {"SearchString", "%UNDEFINED("}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Error: Action is configured to search across a FileSet but output to a single destination file. "
                     "Invalid combination.",
                     TStatusTag::Error))
      << Dump();
  // The expression is logged once it has been built, so its absence shows that the combination was
  // checked earlier.
  EXPECT_FALSE(LoggedContaining("Expression to Match")) << Dump();
  // With trNone the conflict is gone, and the same action now gets as far as looking up the file
  // set, where the unknown name stops it.
  SetPropAsString(*a, "ReplacementMode", "trNone");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("FileSet Any not found.", TStatusTag::Error)) << Dump();
}

TEST_F(KWTextFindTest, ReplacementTextEdgeCases) {
  // A whole-match reference of a plain search stays literal behind a backslash.
  auto a = InVariable("x-x", {{"SearchString", "x"}, {"ReplacementText", "$0"}});
  ASSERT_TRUE(Run(a));
  // The C++ literal stands for \$0-\$0: the backslash is part of the output, and each x has become
  // three characters.
  EXPECT_EQ(Value("OUT"), "\\$0-\\$0");
  // With Substitute a match of other case is matched again without ignore-case and kept.
  a = InVariable("abc ABC", {{"SearchString", "abc"}, {"MatchRegExpr", "True"}, {"CaseSensitive", "False"},
                             {"Substitute", "True"}, {"ReplacementText", "[$0]"}});
  ASSERT_TRUE(Run(a));
  EXPECT_EQ(Value("OUT"), "[abc] ABC");
  // Groups, and offsets that count UTF-16 units after characters beyond the basic plane.
  a = InVariable("€😀k=v €😀k=v", {{"SearchString", "(\\w)=(\\w)"}, {"MatchRegExpr", "True"}, {"Substitute", "True"},
                                   {"ReplacementText", "$2:$1"}});
  ASSERT_TRUE(Run(a));
  // The euro sign takes one UTF-16 unit and the emoji two, so the first k is at unit 3 but at
  // UTF-8 byte 7, and the second k is at unit 10. Offsets taken in the wrong unit would cut the
  // text in the wrong place, and the error would grow with the second match.
  EXPECT_EQ(Value("OUT"), "€😀v:k €😀v:k");
}

TEST_F(KWTextFindTest, WritingKeepsTheSourceForm) {
  const std::string bom = "\xEF\xBB\xBF";
  // This file starts with the UTF-8 mark and holds a two-byte character, so both must survive the
  // rewrite. The next one has neither, and must not gain a mark.
  WriteFile(Dir / "marked.txt", bom + "caf\xC3\xA9 x");
  WriteFile(Dir / "plain.txt", "plain x");
  for (const char* name : {"marked.txt", "plain.txt"})
    ASSERT_TRUE(Run(InFile(Dir / name, {{"SearchString", "x"}, {"ReplacementText", "y"}, {"ReplacementMode", "trOriginalFile"}})))
        << Dump();
  EXPECT_EQ(ReadFile(Dir / "marked.txt"), bom + "caf\xC3\xA9 y");
  EXPECT_EQ(ReadFile(Dir / "plain.txt"), "plain y");
  // 7-bit input that gains a wider character is written as UTF-8, never with "?" in its place.
  WriteFile(Dir / "gains.txt", "plain x");
  ASSERT_TRUE(Run(InFile(Dir / "gains.txt", {{"SearchString", "x"}, {"ReplacementText", "\xC3\xA9"}, {"ReplacementMode", "trOriginalFile"}})))
      << Dump();
  EXPECT_EQ(ReadFile(Dir / "gains.txt"), "plain \xC3\xA9");

  // A variable's text goes to a file as UTF-16 LE, marked only under WriteBOM.
  for (const char* writeBOM : {"False", "True"}) {
    // Both passes write the same out.txt, so the second also shows that an existing destination
    // file is replaced and not appended to.
    auto a = InVariable("ab", {{"SearchString", "b"}, {"ReplacementText", "c"}, {"ReplacementMode", "trDestinationFile"},
                               {"DestinationFile", S(Dir / "out.txt")}, {"WriteBOM", writeBOM}});
    ASSERT_TRUE(Run(a)) << Dump();
    // The length 4 is needed because the literal contains zero bytes: without it the string would
    // end after "a". With the mark the file holds six bytes, FF FE 61 00 63 00.
    const std::string expected = std::string(writeBOM[0] == 'T' ? "\xFF\xFE" : "") + std::string("a\0c\0", 4);
    EXPECT_EQ(ReadFile(Dir / "out.txt"), expected) << writeBOM;
  }

  // Without a match the original is not rewritten at all.
  const auto before = MTime(Dir / "plain.txt");
  // Moves the file's time to a known moment far in the past, so that a rewrite, even one with
  // identical bytes, would show as a newer time.
  SetOldTime(Dir / "plain.txt", 0);
  ASSERT_TRUE(Run(InFile(Dir / "plain.txt", {{"SearchString", "zzz"}, {"ReplacementMode", "trOriginalFile"}})));
  // The earlier time in before plays no part in the comparison; it is only printed when the check
  // fails.
  EXPECT_EQ(MTime(Dir / "plain.txt").tv_sec, 1000000000) << before.tv_sec;
  EXPECT_FALSE(LoggedContaining("Writing replaced data"));
}

TEST_F(KWTextFindTest, AFailedWriteLeavesTheOriginalWhole) {
  // 65536 matches that each grow to two characters make a result of at least 128 KiB, far above
  // the limit set below, so the write cannot complete.
  const std::string original(64 * 1024, 'x');
  WriteFile(Dir / "big.txt", original);
  auto a = InFile(Dir / "big.txt", {{"SearchString", "x"}, {"ReplacementText", "yy"}, {"ReplacementMode", "trOriginalFile"}});
  // Files may grow to 8 KiB only; the signal is ignored, so the write fails with EFBIG.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process, which would take the whole test run down instead of
  // failing one write.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  // Copied from the old limits so that the hard limit stays as it was. Only the soft limit is
  // lowered, and a process may raise that again up to the hard one without special rights.
  struct rlimit small = old;
  small.rlim_cur = 8192;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The result is only stored here. Limit and signal handler belong to the whole process, so both
  // are put back before any check runs.
  const bool ok = Run(a);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(LoggedContaining("Unable to write to:" + S(Dir / "big.txt") + "\r\n")) << Dump();
  EXPECT_EQ(ReadFile(Dir / "big.txt"), original);
  size_t entries = 0;
  // Counts everything in the test's folder: the original is the one entry allowed, so a
  // half-written helper file would make it two.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir)) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary is left behind";
}

TEST_F(KWTextFindTest, ATargetThatCannotBeReplacedIsRefused) {
  // The destination path names an existing folder, which cannot be deleted the way an old
  // destination file would be.
  fs::create_directories(Dir / "dest");
  auto a = InVariable("ab", {{"SearchString", "b"}, {"ReplacementMode", "trDestinationFile"},
                             {"DestinationFile", S(Dir / "dest")}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Unable to delete destination file.", TStatusTag::Error)) << Dump();
}

class KWTextReplaceTest : public KWFileTest {
protected:
  std::string Replace(const std::string& text, std::initializer_list<std::pair<const char*, std::string>> props,
                      bool expected = true) {
    WriteFile(Dir / "t.txt", text);
    auto a = Make("action.textfile.replace", {{"Filename", S(Dir / "t.txt")}, {"DoReplaceText", "True"}});
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    // A non-fatal check, because the fatal ASSERT macros of GoogleTest return without a value and
    // so do not compile in a function that returns a string.
    EXPECT_EQ(Run(a), expected) << Dump();
    return ReadFile(Dir / "t.txt");
  }
};

TEST_F(KWTextReplaceTest, LineSearch) {
  // DoRepeat limits the replacements over the whole file, not per line: two of the six are changed
  // and the a on the second line stays. The log counts the same two as found, since the search
  // ends there.
  EXPECT_EQ(Replace("a a a a a\r\na", {{"SearchText", "a"}, {"ReplaceText", "b"}, {"DoRepeat", "2"}}), "b b a a a\r\na");
  EXPECT_TRUE(Logged("2 matches found, 2 replaced in file : " + S(Dir / "t.txt"), TStatusTag::Information)) << Dump();
  // The end of "concat" is the same three letters but does not start at a word boundary, so only
  // the separate word changes.
  EXPECT_EQ(Replace("concat cat", {{"SearchText", "cat"}, {"ReplaceText", "dog"}, {"WholeWordsOnly", "True"}}),
            "concat dog");
  // A hyphen or a tab is part of a word; the listed delimiters are not.
  EXPECT_EQ(Replace("cat-x\tcat (cat)", {{"SearchText", "cat"}, {"ReplaceText", "dog"}, {"WholeWordsOnly", "True"}}),
            "cat-x\tcat (dog)");
  EXPECT_EQ(Replace("Cat cAT", {{"SearchText", "cat"}, {"ReplaceText", "dog"}, {"CaseSensitive", "False"}}), "dog dog");
}

TEST_F(KWTextReplaceTest, TooFewReplacementsFailAndNothingIsWritten) {
  // The false says that the run is expected to fail. FailOnFewReplacements is given without a
  // number, and the message below shows that the minimum is then 1.
  EXPECT_EQ(Replace("nothing here", {{"SearchText", "zzz"}, {"FailOnFewReplacements", "True"}}, false), "nothing here");
  EXPECT_TRUE(Logged("Failing because less than 1 replacements were made.", TStatusTag::Error)) << Dump();
}

TEST_F(KWTextReplaceTest, RegularExpressionPassReadsWhatTheVariablePassWrote) {
  // The variable pass turns "%V% and NAME" into "name and NAME", and the expression n(a)me then
  // finds both words. In the other order, or on the unexpanded text, there would be one match and
  // not two.
  NS->AddVariable("V", "", btString, "", "name", false, false, false, "", "");
  WriteFile(Dir / "t.txt", "%V% and NAME");
  auto a = Make("action.textfile.replace", {{"Filename", S(Dir / "t.txt")}, {"NewFileName", S(Dir / "n.txt")},
                                            {"DoReplaceText", "True"}, {"DoReplaceVariables", "True"},
                                            {"MatchRegularExpression", "True"}, {"SearchText", "n(a)me"},
                                            {"ReplaceText", "X"}, {"WriteBOM", "False"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // The expression ignores case whatever CaseSensitive says, and the result is UTF-8.
  EXPECT_EQ(ReadFile(Dir / "n.txt"), "X and X");
  // With NewFileName set the source stays as it was, yet the log line checked next still names the
  // source and not the new file.
  EXPECT_EQ(ReadFile(Dir / "t.txt"), "%V% and NAME");
  EXPECT_TRUE(Logged("2 matches found, 2 replaced in file : " + S(Dir / "t.txt"), TStatusTag::Information)) << Dump();
}

} // namespace
