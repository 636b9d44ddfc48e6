// kwcmd runs the file package's Text Find / Replace, with its JavaScript script events, on
// files and variables of small projects.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Find builds a project of two actions, the search and then a Show that logs the variable OUT.
// Tests read results from the changed file, from the log lines, or through Shown, which picks the
// value out of Show's line.
class KWCmdFile4Test : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    WithFilePackage();
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Runs one Text Find / Replace described "Find" and then shows OUT.
  TRun Find(const std::vector<std::pair<std::string, std::string>>& props, std::vector<TNode> scripts = {},
            const std::string& source = "") {
    std::vector<std::pair<std::string, std::string>> all = {{"description", "Find"}};
    all.insert(all.end(), props.begin(), props.end());
    // Marked as UTF-8, so that the values keep their characters beyond ASCII.
    Save(Path("find.kwp8"),
         "\xEF\xBB\xBF" + ProjectText({{"Default",
                       {A("action.text.findreplace", all, std::move(scripts)),
                        A("action.variable.set", {{"description", "Show"}, {"variablename", "SHOWN"}, {"newvalue", "[%OUT%]"}})}}},
                     {{"SRC", source}, {"OUT", ""}, {"SHOWN", ""}}));
    // Every call overwrites find.kwp8 and starts a new process, so OUT is empty again and nothing
    // carries over between searches.
    return Kwcmd({Path("find.kwp8")});
  }
  std::string Shown(const TRun& run) const {
    const std::string prefix = "[Running] Information Show: Variable SHOWN set to: ";
    for (const auto& line : Lines(run.Out))
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    // Tells a Show that never logged, as after a failed search, from an empty OUT, which comes
    // back as "[]".
    return "(not shown)";
  }
  // The script becomes a child node of the search action, and its name says which event it
  // handles.
  static TNode OnFindText(const std::string& text) {
    return A("action.script", {{"name", "OnFindText"}, {"script", text}, {"scriptlanguage", "JavaScript"}});
  }
};

TEST_F(KWCmdFile4Test, MatchTypesOnAFile) {
  std::ofstream(Path("three.txt")) << "cat dog cat bird cat";
  const struct {
    const char* Type;
    const char* Count;
    const char* Result;
  } cases[] = {{"mtLastOnly", "Found 3 matches.", "cat dog cat bird CAT"},
               {"mtFirstOnly", "Found 1 match.", "CAT dog cat bird cat"}};
  for (const auto& c : cases) {
    // The search edits the file in place, so each case needs the text restored. mtLastOnly still
    // counts all 3 matches though it changes one, while mtFirstOnly reports just 1.
    std::ofstream(Path("three.txt"), std::ios::trunc) << "cat dog cat bird cat";
    auto run = Find({{"sourcepath", Path("three.txt")}, {"searchstring", "cat"}, {"replacementtext", "CAT"},
                     {"replacementmode", "trOriginalFile"}, {"matchtype", c.Type}});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_TRUE(Has(run, std::string("[Running] Information Find: ") + c.Count)) << run.Out;
    // Reading by characters keeps white space, so even an added line break at the end would show.
    std::ifstream in(Path("three.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, c.Result) << c.Type;
  }
}

TEST_F(KWCmdFile4Test, PatternAndCountRules) {
  // With both options set, whole words win: the pattern gets only \b on each side and no line
  // anchors.
  auto run = Find({{"usevariable", "true"}, {"kwvariable", "SRC"}, {"searchstring", "a b"}, {"wholewords", "true"},
                   {"wholelinesonly", "true"}},
                  {}, "a b");
  EXPECT_TRUE(Has(run, "[Running] Information Find: Expression to Match is : \\ba b\\b")) << run.Out;

  // The limit itself is still allowed: with 1 set, one match passes and the two in "x x" fail.
  run = Find({{"usevariable", "true"}, {"kwvariable", "SRC"}, {"searchstring", "x"},
              {"textfindbehaviour", "tfFailOnMore"}, {"failonmorematchcount", "1"}},
             {}, "x");
  EXPECT_EQ(run.Status, 0) << run.Out;
  run = Find({{"usevariable", "true"}, {"kwvariable", "SRC"}, {"searchstring", "x"},
              {"textfindbehaviour", "tfFailOnMore"}, {"failonmorematchcount", "1"}},
             {}, "x x");
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "[Running] Error Find: Failing due to too many matches.")) << run.Out;

  run = Find({{"usefileset", "true"}, {"filesetname", "Nowhere"}, {"replacementmode", "trDestinationFile"},
              {"searchstring", "x"}});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "[Running] Error Find: Error: Action is configured to search across a FileSet but output to a "
                       "single destination file. Invalid combination."))
      << run.Out;
  // The combination is refused before a pattern is built, so the message about the expression must
  // be missing.
  EXPECT_EQ(run.Out.find("Expression to Match"), std::string::npos) << run.Out;
}

TEST_F(KWCmdFile4Test, ScriptEventsSeeUtf16OffsetsAndChangeOneMatch) {
  // "€" is one UTF-16 unit and "😀" two, so the x after them is at offset 3.
  auto run = Find({{"usevariable", "true"}, {"kwvariable", "SRC"}, {"searchstring", "x"}, {"replacementtext", "r"},
                   {"replacementmode", "trDestinationVariable"}, {"destinationvariable", "OUT"}},
                  {OnFindText("if (Count == 2) ReplaceText = 'two@' + Offset;")}, "€😀x x x");
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The matches lie at offsets 3, 5 and 7. Only the second is changed by the script, giving two@5,
  // and the others keep the configured r. Counting UTF-8 bytes would give 9 instead, as the two
  // leading characters take 3 and 4 bytes.
  EXPECT_EQ(Shown(run), "[€😀r two@5 r]") << run.Out;

  // No replacement text is configured here, so the whole result comes from the script: x in upper
  // case plus its offset 3.
  run = Find({{"usevariable", "true"}, {"kwvariable", "SRC"}, {"searchstring", "x"},
              {"replacementmode", "trDestinationVariable"}, {"destinationvariable", "OUT"}},
             {OnFindText("ReplaceText = FoundText.toUpperCase() + Offset;")}, "€😀x");
  EXPECT_EQ(Shown(run), "[€😀X3]") << run.Out;
}

} // namespace
