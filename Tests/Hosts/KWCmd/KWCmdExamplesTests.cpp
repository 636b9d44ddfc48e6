// The projects of Examples/ as a new user runs them: kwcmd started from the root of a checkout
// with a fresh home, on the paths the README gives. The root is the test's own folder holding a
// copy of Examples/ (without what earlier runs left there), so each run starts clean and runs side
// by side share no output folder or archive.
#include "KWCmdFixture.h"

namespace {

class KWCmdExamplesTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    CopyExamples();
    UseTheBuildsOptionFile();
  }

  static bool Has(const TRun& run, const std::string& line) {
    const auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// The XML file is the text file saved by the engine: both run every list alike, line for line
// but for the project's file name.
TEST_F(KWCmdExamplesTest, HelloRunsAlikeFromTheTextAndTheXMLFile) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::vector<std::string> Shown;
  } cases[] = {
      {{},
       0,
       {"[Running] Error Raise the greeting: Hello, world!", "[Running] Information Show the system: Linux",
        "[Running] Success Copy the notes: 3 files copied",
        "[Running] Information Show the popped text: popped: second, from world",
        "[Running] Information Show the minor version: minor: 0", "Build succeeded (OK)"}},
      {{"--list", "Fail", "--var", "WHO=ann"},
       1,
       {"[Running] Error Fail the run: ann asked for a failing run", "Build failed (RUNFAILED)"}},
  };
  for (const auto& c : cases) {
    std::vector<TRun> runs;
    for (const char* project : {"Examples/hello.kwp8", "Examples/hello.kwx8"}) {
      std::vector<std::string> args = c.Args;
      args.push_back(project);
      runs.push_back(Kwcmd(args));
      const TRun& run = runs.back();
      EXPECT_EQ(run.Status, c.Status) << project << "\n" << run.Out << run.Err;
      for (const auto& line : c.Shown) EXPECT_TRUE(Has(run, line)) << project << ": " << line << "\n" << run.Out;
    }
    auto asText = [](std::string text) {
      for (size_t at; (at = text.find("hello.kwx8")) != std::string::npos;) text.replace(at, 10, "hello.kwp8");
      return Lines(text);
    };
    EXPECT_EQ(Lines(runs[0].Out), asText(runs[1].Out));
    EXPECT_EQ(Lines(runs[0].Err), asText(runs[1].Err));
  }
  EXPECT_TRUE(fs::exists(Path("Examples/out/copies/note-3.txt"))) << "the output goes below the example's folder";
}

// The C example builds its program with make into its out/ folder, runs it with the name given,
// checks what it printed and copies it; a program that fails fails the build before the check.
TEST_F(KWCmdExamplesTest, CProgramIsBuiltRunAndChecked) {
  const std::string project = "Examples/c-program/greet.kwp8";
  const std::string out = Path("Examples/c-program/out/");
  struct Case {
    std::vector<std::string> Args;
    std::string Greeting;
  } cases[] = {{{project}, "Hello, world!"}, {{"--var", "WHO=ann", project}, "Hello, ann!"}};
  for (const auto& c : cases) {
    const TRun run = Kwcmd(c.Args);
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_TRUE(Has(run, "[Running] Information Run greet: " + c.Greeting)) << run.Out;
    EXPECT_TRUE(Has(run, "[Running] Information Check the greeting:      " + c.Greeting + " = " + c.Greeting +
                             "  [string comparison evaluates true]"))
        << run.Out;
    EXPECT_TRUE(Has(run, "[Running] Success Copy greet into the distribution folder: 1 files copied")) << run.Out;
    EXPECT_TRUE(Has(run, "[Skipped] Success The greeting is wrong")) << run.Out;
    ASSERT_FALSE(run.Out.empty());
    EXPECT_EQ(Lines(run.Out).back(), "Build succeeded (OK)");
    EXPECT_TRUE(run.Err.empty()) << run.Err;
  }
  for (const char* made : {"main.o", "greet.o", "greet", "dist/greet"}) EXPECT_TRUE(fs::exists(out + made)) << made;

  const TRun failed = Kwcmd({"--var", "WHO=" + std::string(300, 'x'), project});
  EXPECT_EQ(failed.Status, 1) << failed.Out << failed.Err;
  EXPECT_TRUE(Has(failed, "[Running] Information Run greet: greet: the name is too long")) << failed.Out;
  EXPECT_EQ(failed.Out.find("Check the greeting"), std::string::npos) << "no check after the failure\n" << failed.Out;
  ASSERT_FALSE(failed.Err.empty());
  const std::string reason = "kwcmd: the build failed: action \"Run greet\" failed: greet: the name is too long";
  EXPECT_EQ(Lines(failed.Err).back().rfind(reason, 0), 0u) << failed.Err;
}

} // namespace
