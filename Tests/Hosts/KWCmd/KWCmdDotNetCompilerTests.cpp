// kwcmd with Mono's C# compiler standing in for csc.exe: the C# file compiler builds programs that
// Execute Program then runs under mono, and two compilers on one project folder in a parallel
// group each compile their own sources.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdDotNetCompilerTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    if (!fs::exists("/usr/lib/mono/4.5/mcs.exe")) GTEST_SKIP() << "no mcs";
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n"
        << KW_TEST_BIN_DIR << "/KWDotNetFrameWork.so=.NET tools\n";
    Source = Path("src") + "/";
    fs::create_directories(Source + "my lib");
  }
  void WriteSource(const std::string& name, const std::string& text) const { std::ofstream(Source + name) << text; }
  static TNode CSharp(const std::string& description, const std::string& dir, const std::string& files,
                      const std::string& out) {
    return A("action.donet.csharp", {{"description", description}, {"projectdir", dir}, {"files", files},
                                     {"outputfile", out}, {"target", "Exe"}, {"keepresponsefile", "False"}});
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  TRun Run(const std::string& name, std::vector<TNode> actions) const {
    const std::string file = Path(name);
    std::ofstream(file, std::ios::binary) << ProjectText({{"Default", std::move(actions)}});
    return Kwcmd({file});
  }
  std::string Source;
};

TEST_F(KWCmdDotNetCompilerTest, TheCSharpCompilerBuildsAProgramThatRunsUnderMono) {
  WriteSource("Main.cs", "class App { static void Main() { System.Console.WriteLine(Greeter.Text()); } }\n");
  WriteSource("my lib/Greeter.cs", "static class Greeter { public static string Text() { return \"built by mcs\"; } }\n");
  auto run = Run("build.kwp8", {CSharp("Compile", Source, "Main.cs;my lib/Greeter.cs", "app.exe"),
                                A("action.process.execute", {{"description", "Run"}, {"programname", Source + "app.exe"}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Success Compile: Project Compiled OK.")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Run: built by mcs")) << run.Out;
  EXPECT_FALSE(fs::exists(Source + "kwresp.rsp"));
}

TEST_F(KWCmdDotNetCompilerTest, ATypeErrorFailsTheCompilerWithItsCount) {
  WriteSource("Bad.cs", "class App { static void Main() { int x = \"text\"; } }\n");
  auto run = Run("bad.kwp8", {CSharp("Compile", Source, "Bad.cs", "bad.exe")});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  bool error = false;
  for (const auto& line : Lines(run.Out)) error = error || line.find("): error CS0029") != std::string::npos;
  EXPECT_TRUE(error) << run.Out;
  EXPECT_FALSE(Has(run, "[Running] Success Compile: Project Compiled OK.")) << run.Out;
  EXPECT_FALSE(fs::exists(Source + "bad.exe"));
}

// mcs's diagnostics are logged by their kind, a syntax error as an Error and an unused variable as
// a Warning. The response file lies in a temporary folder of the run's own, gone after the run
// whether the compile failed or not: nothing is left beside the sources or in the temporary folder.
TEST_F(KWCmdDotNetCompilerTest, DiagnosticsAreLoggedByTheirKindAndTheResponseFileLeavesNothing) {
  const struct {
    const char* Source;
    int Status;
    const char* Prefix;
    const char* Diagnostic;
  } cases[] = {
      {"class App { static void Main() { int y = ; } }\n", 1, "[Running] Error Compile: ", "error CS1525: Unexpected symbol"},
      {"class App { static void Main() { int unused; } }\n", 0, "[Running] Warning Compile: ", "warning CS0168:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Diagnostic);
    WriteSource("App.cs", c.Source);
    auto run = Run("diagnostics.kwp8", {CSharp("Compile", Source, "App.cs", "app.exe")});
    EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
    const auto lines = Lines(run.Out);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind(c.Prefix, 0) == 0 && line.find(c.Diagnostic) != std::string::npos;
    })) << run.Out;
    const std::string marker = "Using compiler response file : ";
    std::string used;
    for (const auto& line : lines)
      if (const auto at = line.find(marker); at != std::string::npos) used = line.substr(at + marker.size());
    EXPECT_EQ(used.rfind(Path("tmp") + "/", 0), 0u) << "in the run's temporary folder\n" << run.Out;
    EXPECT_FALSE(fs::exists(used)) << used;
    for (const auto& entry : fs::directory_iterator(Source)) EXPECT_NE(entry.path().extension(), ".rsp") << entry.path();
    for (const auto& entry : fs::directory_iterator(Path("tmp"))) ADD_FAILURE() << "left behind: " << entry.path();
  }
}

// mcs names a missing source only in its output: kwcmd's failure line quotes it.
TEST_F(KWCmdDotNetCompilerTest, AMissingSourceIsNamedInTheFailureLine) {
  auto run = Run("missing.kwp8", {CSharp("Compile", Source, "Gone.cs", "gone.exe")});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  ASSERT_FALSE(errors.empty()) << run.Out;
  EXPECT_EQ(errors.back().rfind("kwcmd: the build failed: action \"Compile\" failed: ", 0), 0u) << errors.back();
  EXPECT_NE(errors.back().find("CS2001"), std::string::npos) << errors.back() << "\n" << run.Out;
}

// Compilers on one project folder take turns, each with a response file of its own, and each
// compiles its own sources.
TEST_F(KWCmdDotNetCompilerTest, TwoCompilersOnOneFolderInParallelEachCompileTheirOwnSources) {
  std::vector<TNode> compilers;
  for (const char* name : {"One", "Two"}) {
    WriteSource(std::string(name) + ".cs", std::string("class App { static void Main() { System.Console.WriteLine(\"") +
                                               name + "\"); } }\n");
    compilers.push_back(CSharp(std::string("Compile ") + name, Source, std::string(name) + ".cs", std::string(name) + ".exe"));
  }
  auto run = Run("parallel.kwp8",
                 {A("action.group.parallel", {{"description", "Parallel"}}, compilers),
                  A("action.process.execute", {{"description", "Run One"}, {"programname", Source + "One.exe"}}),
                  A("action.process.execute", {{"description", "Run Two"}, {"programname", Source + "Two.exe"}})});
  if (run.Out.find("No parallel branch runner is available") != std::string::npos)
    GTEST_SKIP() << "this build has no parallel branch runner wired to the engine yet";
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Run One: One")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Run Two: Two")) << run.Out;
}

} // namespace

namespace {

// The response file carries the output path as one argument to mcs, double quote and blank included.
TEST_F(KWCmdDotNetCompilerTest, AnOutputPathWithAQuoteAndABlankReachesMcsWhole) {
  WriteSource("Main.cs", "class App { static void Main() { System.Console.WriteLine(\"quoted\"); } }\n");
  fs::create_directories(Source + "out \"q\" dir");
  auto run = Run("quoted.kwp8", {CSharp("Compile", Source, "Main.cs", "out \"q\" dir/app.exe"),
                                 A("action.process.execute", {{"description", "Run"}, {"programname", Source + "out \"q\" dir/app.exe"}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(fs::exists(Source + "out \"q\" dir/app.exe")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Run: quoted")) << run.Out;
}

} // namespace
