// The MSBuild locator and action. The action runs the shared fake program under msbuild's name
// in a test framework folder: what it receives is the command line the action built, and what it
// prints stands in for the logger's tagged lines.
#include "DotNetTestSupport.h"

#include <cstdlib>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Service.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"
#include "Packages/KWDotNetFrameWork/Orvel.MSBuild.Locator.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

// The locator's cache is static and the variables belong to the whole process, so both are reset
// around each test; otherwise a path found by one test would answer in the next.
class MSBuildLocatorTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    TMSBuildLocator::ClearCache();
  }
  void TearDown() override {
    // Unsetting a variable that was never set is harmless, so one list serves every test of the
    // fixture.
    for (const char* v : {"MSBuild16Path", "MSBuild16Path64", "KW_PROGRAM_FILES", "KW_PROGRAM_FILES_X86"}) ::unsetenv(v);
    TMSBuildLocator::ClearCache();
    DotNetTest::TearDown();
  }
  // Creates an empty MSBuild.exe where a 2019 edition keeps it under the given root and returns
  // its path. Empty is enough, because the locator looks for the file and does not run it.
  std::string Studio(const std::string& root, const std::string& edition) {
    const std::string path = root + "/Microsoft Visual Studio/2019/" + edition + "/MSBuild/Current/Bin/MSBuild.exe";
    WriteFile(path, "");
    return path;
  }
};

// Nothing is created under /opt/msb, so a variable's answer is not checked against the disk. The
// name is recognised in any case: "/opt/msb" gets "/MSBuild.exe" added, while a value ending in
// "MSBUILD.EXE" comes back unchanged. The second value is seen without clearing the cache, so a
// cached path must not hide a changed variable.
TEST_F(MSBuildLocatorTest, VariablesAnswerAsTheyStandOrWithTheFileNameAdded) {
  ::setenv("MSBuild16Path64", "/opt/msb", 1);
  EXPECT_EQ(TMSBuildLocator::Locate(ta64, v16), "/opt/msb/MSBuild.exe");
  ::setenv("MSBuild16Path64", "/opt/msb/MSBUILD.EXE", 1);
  EXPECT_EQ(TMSBuildLocator::Locate(ta64, v16), "/opt/msb/MSBUILD.EXE");
  // The 32-bit variable is another name.
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v16), "");
}

TEST_F(MSBuildLocatorTest, EditionsAreTriedBeforeRootsAndAFoundPathIsKept) {
  const std::string first = (Dir / "pf").string(), second = (Dir / "pf86").string();
  ::setenv("KW_PROGRAM_FILES", first.c_str(), 1);
  ::setenv("KW_PROGRAM_FILES_X86", second.c_str(), 1);
  // The decoy: a lesser edition in the first root. A search that finished one root before trying
  // the next would return it, whereas the expected search tries Enterprise in both roots before it
  // tries Professional.
  Studio(first, "Professional");
  const std::string enterprise = Studio(second, "Enterprise");
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v16), enterprise);
  // The cache answers even after the file has gone.
  fs::remove(enterprise);
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v16), enterprise);
}

TEST_F(MSBuildLocatorTest, FrameworkGenerationsComeFromTheTableAndNamesMapExactly) {
  const std::string fw = Folder("fw35");
  Frameworks->Add("v3.5", fw);
  // The test writes no msbuild.exe into the folder, so the path is put together from the table
  // entry alone. A generation without an entry, such as v2 on the next line, gives an empty
  // string.
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v35), fw + "msbuild.exe");
  EXPECT_EQ(TMSBuildLocator::Locate(ta32, v2), "");
  // Names that are not in the mapping, such as "v4.5" and the empty name, end up as v4. The way
  // back has no such default: vUnknown gives an empty name.
  struct Case {
    const char* Name;
    TMSBuildVersion Version;
  } cases[] = {{"v12.0", v12}, {"v2.0", v2}, {"v18.0", v18}, {"V4.0", v4}, {"v4.5", v4}, {"", v4}};
  for (const auto& c : cases) EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionFromName(c.Name), c.Version) << c.Name;
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionName(vUnknown), "");
  EXPECT_EQ(TMSBuildLocator::GetMSBuildVersionName(v35), "v3.5");
}

TEST(MSBuildQuoting, ABackslashBeforeTheClosingQuoteIsDoubled) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {{"C:\\out\\", "\"C:\\out\\\\\""}, {"C:\\out\\\\", "\"C:\\out\\\\\""}, {"C:\\out", "\"C:\\out\""},
               {"\"a b\"", "\"a b\""},          {"'abc'", "\"abc\""},           {"\"\"", "\"\"\"\""},
               {"", "\"\""}};
  for (const auto& c : cases) EXPECT_EQ(QuoteMSBuildArg(c.In), c.Out) << c.In;
}

class MSBuildActionTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    TMSBuildLocator::ClearCache();
    Fw = Folder("fw");
    // All four table names lead to the same folder, so one fake program serves every generation
    // from v2 to v4. Generations outside the table, such as v12, find nothing here.
    for (const char* v : {"v2.0", "v3.0", "v3.5", "v4.0"}) Frameworks->Add(v, Fw);
    // Built here and not as a plain member, because the folder is known only once the base SetUp
    // has run.
    Tool = std::make_unique<TFakeTool>(Fw, "msbuild.exe");
    Project = (Dir / "src" / "app.proj").string();
    WriteFile(Project, "<Project/>");
  }
  void TearDown() override {
    TMSBuildLocator::ClearCache();
    DotNetTest::TearDown();
  }
  // The parent has to be set for the action to take part in a run under Root; the fields are then
  // filled directly, without going through the pages.
  std::shared_ptr<TMSBuildAction> Action(TMSBuildVersion version = v4) {
    auto a = MakeObject<TMSBuildAction>();
    a->SetParent(Root);
    a->FBuildFile = Project;
    a->FMSBuildVersion = version;
    return a;
  }
  // Returns the arguments of the single call expected. EXPECT is used because ASSERT cannot stand
  // in a function that returns a value, and so the empty case needs its own way out before
  // calls[0].
  std::vector<std::string> Args() {
    auto calls = Tool->Calls();
    EXPECT_EQ(calls.size(), 1u) << Dump();
    return calls.empty() ? std::vector<std::string>{} : calls[0].Args;
  }
  // Compares the whole event text, so "metric Compiler.Errors=1" does not match a count of 10.
  bool HasEvent(const std::string& e) const {
    for (const auto& x : Context->Events())
      if (x == e) return true;
    return false;
  }
  std::string Fw, Project;
  std::unique_ptr<TFakeTool> Tool;
};

TEST_F(MSBuildActionTest, TheCommandLineFollowsTheGenerationAndTheSwitches) {
  auto a = Action(v4);
  a->FLogLevel = llQuiet;
  a->FTargets = "Clean;Build";
  a->FMaxCPUCount = 2;
  // Three property rows with three outcomes. The first passes as it is, the second has no name and
  // is dropped, and the third keeps its own spelling but carries Release, the value of the first
  // row whose name matches without regard to case.
  a->FProperties.SetText("Configuration=Release\n=ignored\nconfiguration=Debug\n");
  ASSERT_TRUE(Run(a)) << Dump();
  // Ends with the closing quote so that it matches the quoted command line; the split arguments
  // below have lost their quotes, hence the substr that cuts off the last character.
  const std::string logger = TPathUtils::GetAppPath() + "Kilnworth.MSBuild.Logging.v4.0.dll\"";
  // The command line as built; the program receives it split as a shell would.
  for (const std::string& part : std::vector<std::string>{"/target:\"Clean\";\"Build\"", "/logger:KilnworthLogger,\"" + logger,
                                  "/logger:NullLogger,\"" + logger, "/m:\"2\"", "\"" + Project + "\""})
    EXPECT_NE(a->LastCommandLine().find(part), std::string::npos) << part << "\n" << a->LastCommandLine();
  // Order counts as well as content. Splitting joins the separately quoted "Clean";"Build" into
  // one argument and turns /m:"2" into /m:2.
  EXPECT_EQ(Args(), (std::vector<std::string>{
                        "/v:quiet", "/nr:false", "/p:Configuration=Release", "/p:configuration=Release", "/nologo",
                        "/target:Clean;Build", "/logger:KilnworthLogger," + logger.substr(0, logger.size() - 1),
                        "/logger:NullLogger," + logger.substr(0, logger.size() - 1), "/noconlog", "/m:2", Project}));
  // The program runs in the project's own folder, not in the test's current one.
  EXPECT_EQ(Tool->Calls()[0].Cwd + "/", (Dir / "src").string() + "/");
  EXPECT_TRUE(Logged("Using : " + Fw + "msbuild.exe", TStatusTag::Information)) << Dump();
}

TEST_F(MSBuildActionTest, GenerationThreeHasNeitherNodeReuseNorParallelSwitches) {
  auto a = Action(v3);
  // Keeps the logger switches and the missing-logger warning out of the run, so that what is
  // absent is due to the generation alone.
  a->FStructuredLogging = false;
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Args(), (std::vector<std::string>{"/v:normal", "/nologo", Project}));
}

// No logger assembly is built for generation 3: one warning, then the console logger's run.
TEST_F(MSBuildActionTest, WithoutItsLoggerAssemblyTheActionWarnsOnceAndLogsTheConsole) {
  // Generation 3 asks for the v2.0 logger file. Were it present, the run would use it and the
  // fallback under test would never be reached.
  ASSERT_FALSE(fs::exists(TPathUtils::GetAppPath() + "Kilnworth.MSBuild.Logging.v2.0.dll"));
  auto a = Action(v3);
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Args(), (std::vector<std::string>{"/v:normal", "/nologo", Project}));
  int warnings = 0;
  for (const auto& l : Context->Lines()) warnings += l.Tag == TStatusTag::Warning;
  EXPECT_EQ(warnings, 1) << Dump();
  EXPECT_TRUE(Logged("The structured logger " + TPathUtils::GetAppPath() +
                         "Kilnworth.MSBuild.Logging.v2.0.dll is not installed; MSBuild's console output is logged instead",
                     TStatusTag::Warning))
      << Dump();
}

TEST_F(MSBuildActionTest, APasswordPropertyReachesMSBuildButNotTheLog) {
  NS->AddVariable("PW", "", btPassword, "", "s3cret-pw", false, false, false, "", "");
  auto a = Action(v3);
  a->FProperties.SetText("Key=%PW%\n");
  // Together with the diagnostic level this makes the action log as much as it can, the command
  // line included, so the search for the password below has something to find if it leaks.
  a->SetLogProcessParameters(true);
  a->FLogLevel = llDiagnostic;
  ASSERT_TRUE(Run(a)) << Dump();
  // Argument 0 is the /v: switch. Generation 3 has no /nr:false, so the first property follows
  // directly at index 1; under v4 it would be at index 2.
  EXPECT_EQ(Args()[1], "/p:Key=s3cret-pw");
  EXPECT_FALSE(LoggedContaining("s3cret-pw")) << Dump();
}

TEST_F(MSBuildActionTest, TaggedLinesBecomeLevelsGroupsAndCounts) {
  // A tag is two characters between bars. "|5|abc" and "|1" do not have that shape and are logged
  // whole as information, while "|05|" and "|-1|" do and are swallowed. An unknown tag gives a
  // warning that names it, then the text as a second warning. Tags 16 to 20 close a group, and of
  // these 18 and 20 log their text first.
  struct Case {
    const char* Line;
    std::vector<std::pair<std::string, TStatusTag>> Logged;
    std::vector<std::string> Events;
  } cases[] = {
      {"|12|error CS0001: x", {{"error CS0001: x", TStatusTag::Error}}, {}},
      {"|11|careful", {{"careful", TStatusTag::Warning}}, {}},
      {"|10|note", {{"note", TStatusTag::Information}}, {}},
      {"|24|late note", {{"late note", TStatusTag::Information}}, {}},
      {"|05|abc", {}, {}},
      {"|-1|abc", {}, {}},
      {"|5|abc", {{"|5|abc", TStatusTag::Information}}, {}},
      {"|1", {{"|1", TStatusTag::Information}}, {}},
      {"|99|abc",
       {{"WARNING : This message was marked with unknown logging tag 99", TStatusTag::Warning}, {"abc", TStatusTag::Warning}},
       {}},
      {"|xy|abc",
       {{"WARNING : This message was marked with unknown logging tag xy", TStatusTag::Warning}, {"abc", TStatusTag::Warning}},
       {}},
      {"|13|Project app", {}, {"start Project app Information"}},
      {"|16|", {}, {"end Success"}},
      {"|17|", {}, {"end Error"}},
      {"|18|failed here", {{"failed here", TStatusTag::Information}}, {"end Error"}},
      {"|19|", {}, {"end Success"}},
      {"|20|done", {{"done", TStatusTag::Information}}, {"end Success"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    // A new context for each row, so that the recorded lines and events are those of this row
    // only.
    Context = std::make_shared<TRecordingContext>();
    auto a = Action();
    // The reader logs through the action, so the action needs its context before the first line is
    // processed.
    a->StartAction(Context);
    TKWMSBuildStructuredOutputHelper reader(a.get());
    reader.Start(Project, true);
    // Every case runs inside an open group, so that closing tags have one to close.
    a->StartMessageGroup("g", gtMessages, TStatusTag::Information);
    reader.ProcessLine(c.Line);
    std::vector<std::pair<std::string, TStatusTag>> logged;
    for (const auto& l : Context->Lines()) logged.emplace_back(l.Text, l.Tag);
    EXPECT_EQ(logged, c.Logged);
    // Keeps only group starts and ends, without the start of the surrounding group "g". An end
    // seen here is therefore that group being closed by the tag.
    std::vector<std::string> groups;
    for (const auto& e : Context->Events())
      if ((e.rfind("start ", 0) == 0 || e.rfind("end ", 0) == 0) && e != "start g Information") groups.push_back(e);
    EXPECT_EQ(groups, c.Events);
    // The expected count is read from the row's own tag: rfind with position 0 is a starts-with
    // test. The warnings written for unknown tags do not count, so "|99|" must leave WarningCount
    // at 0.
    EXPECT_EQ(reader.ErrorCount(), std::string(c.Line).rfind("|12|", 0) == 0 ? 1 : 0);
    EXPECT_EQ(reader.WarningCount(), std::string(c.Line).rfind("|11|", 0) == 0 ? 1 : 0);
    a->EndAction(true);
  }
}

TEST_F(MSBuildActionTest, TheCountsOfARunAreSentAsCompilerMetrics) {
  // Two |11| lines and one |12| line make the metrics 2 and 1; the |13| and |17| lines open and
  // close the group around them and add to neither.
  Tool->SetOutput("|13|Project app\n|11|w1\n|11|w2\n|12|e1\n|17|\n");
  // A non-zero exit code is what would normally bring the "returned" report, so its absence below
  // means something.
  Tool->SetExitCode(1);
  auto a = Action(v4);
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(HasEvent("metric Compiler.Warnings=2")) << Dump();
  EXPECT_TRUE(HasEvent("metric Compiler.Errors=1"));
  // The logger's lines carry the errors: no "returned" report of the process base.
  EXPECT_FALSE(LoggedContaining("returned")) << Dump();
}

TEST_F(MSBuildActionTest, WithoutStructuredLoggingEachLineIsLoggedOnceAndTheSummaryCounted) {
  // Without tags the counts come from the summary lines: the number before "Warning(s)" gives 3,
  // and the 0 before "Error(s)" is still sent as a metric.
  Tool->SetOutput("Build started.\n    3 Warning(s)\n    0 Error(s)\n");
  auto a = Action(v3);
  a->FStructuredLogging = false;
  ASSERT_TRUE(Run(a)) << Dump();
  int seen = 0;
  // Searches inside the text, so a second copy with something added around it would be counted
  // too.
  for (const auto& l : Context->Lines()) seen += l.Text.find("Build started.") != std::string::npos;
  EXPECT_EQ(seen, 1) << Dump();
  EXPECT_TRUE(HasEvent("metric Compiler.Warnings=3"));
  EXPECT_TRUE(HasEvent("metric Compiler.Errors=0"));
}

TEST_F(MSBuildActionTest, AMissingProjectOrMSBuildStopsBeforeAnythingRuns) {
  auto missing = Action(v3);
  missing->FBuildFile = (Dir / "none.proj").string();
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("Project file does not exist : " + missing->FBuildFile, TStatusTag::Error)) << Dump();
  // v12 has no entry in this fixture's table, so the locator returns an empty path and the run
  // stops at the check for a program.
  auto noTool = Action(v12);
  EXPECT_FALSE(Run(noTool));
  EXPECT_TRUE(LoggedContaining("Target executable not specified.")) << Dump();
  // Covers both failed runs: neither may have reached the fake program.
  EXPECT_TRUE(Tool->Calls().empty());
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  auto unset = Action();
  unset->FBuildFile.clear();
  EXPECT_FALSE(unset->Validate(error));
  // Reads the last entry, so errors added earlier by other checks do not disturb the comparison.
  // Entries have the form name=text.
  EXPECT_EQ(error->GetErrors()[error->GetErrors().Count() - 1], "Project File=Project file has not been set");
}

TEST_F(MSBuildActionTest, AStoredActionWithoutAGenerationTakesItsFrameworkVersion) {
  auto a = Action(vUnknown);
  // The stored framework version is set as the action's own, so Loaded does not depend on a
  // default from elsewhere. It turns "v3.5" into v35, and "v9.9", which names no generation, into
  // v4.
  a->FOverrideSDKDefault = true;
  a->SetSDKVersion("v3.5");
  a->Loaded();
  EXPECT_EQ(a->FMSBuildVersion, v35);
  auto other = Action(vUnknown);
  other->FOverrideSDKDefault = true;
  other->SetSDKVersion("v9.9");
  other->Loaded();
  EXPECT_EQ(other->FMSBuildVersion, v4);
}

} // namespace

namespace {

// Mono's xbuild, found through the shipped framework table, with our structured logger and with
// the console logger.
class RealXBuildTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    if (!fs::exists("/usr/lib/mono/4.5/xbuild.exe")) GTEST_SKIP() << "xbuild is not installed";
    // A path found earlier through a test folder would otherwise be returned before the shipped
    // table is consulted.
    TMSBuildLocator::ClearCache();
    auto shipped = std::make_shared<TDotNetFrameWorkInfoService>(std::string(KW_TEST_BIN_DIR) + "/DotNetConfig.xml");
    shipped->Refresh();
    SetDotNetFrameWorkInfoService(shipped);
  }
  // Runs even when SetUp skipped, so it may rely only on what the base SetUp has done.
  void TearDown() override {
    TMSBuildLocator::ClearCache();
    DotNetTest::TearDown();
  }
  // Writes the project anew on each call, always to the same file, so calling it in a loop is
  // fine. An empty target list leaves the choice to DefaultTargets, which is Build: one warning
  // and one message, whose high importance keeps it visible at normal verbosity. Broken gives a
  // single error.
  std::shared_ptr<TMSBuildAction> Action(const std::string& targets, TMSBuildVersion version, bool structured) {
    const auto project = Dir / "p.proj";
    WriteFile(project, R"(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003" DefaultTargets="Build">
  <Target Name="Build"><Warning Text="careful now" /><Message Text="built-ok" Importance="high" /></Target>
  <Target Name="Broken"><Error Text="it broke" /></Target>
</Project>)");
    auto a = MakeObject<TMSBuildAction>();
    a->SetParent(Root);
    a->FBuildFile = project.string();
    a->FMSBuildVersion = version;
    a->FStructuredLogging = structured;
    a->FTargets = targets;
    return a;
  }
  bool HasEvent(const std::string& e) const {
    for (const auto& x : Context->Events())
      if (x == e) return true;
    return false;
  }
  // Counts lines that have this tag and contain the text; a match under another tag does not
  // count.
  int Count(const std::string& part, TStatusTag tag) const {
    int n = 0;
    for (const auto& l : Context->Lines()) n += l.Tag == tag && l.Text.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(RealXBuildTest, UnstructuredItLogsEachLineOnceReadsTheSummaryAndSaysWhatWasLeftOut) {
  ASSERT_TRUE(Run(Action("", v4, false))) << Dump();
  // Exactly one: the console output must be neither lost nor logged a second time.
  EXPECT_EQ(Count("built-ok", TStatusTag::Information), 1) << Dump();
  EXPECT_TRUE(HasEvent("metric Compiler.Warnings=1")) << Dump();
  EXPECT_TRUE(LoggedContaining("(left out, as xbuild does not take them: /nr:false /m)")) << Dump();
}

TEST_F(RealXBuildTest, TheStructuredLoggerGivesTheWarningsAndErrorsOfEachGeneration) {
  // Both generations lead to the same xbuild under 4.5, as the "Using" line below checks. The
  // counts of 1 can hold on the second pass only because each Run starts a new record.
  for (TMSBuildVersion version : {v35, v4}) {
    SCOPED_TRACE(TMSBuildLocator::GetMSBuildVersionName(version));
    ASSERT_TRUE(Run(Action("", version, true))) << Dump();
    EXPECT_EQ(Count("warning: careful now", TStatusTag::Warning), 1) << Dump();
    EXPECT_EQ(Count("built-ok", TStatusTag::Information), 1) << Dump();
    // The console summary must stay out of the log here, since the tagged lines already supply the
    // counts.
    EXPECT_EQ(Count("Warning(s)", TStatusTag::Information), 0) << Dump();
    EXPECT_EQ(Count("Using : /usr/lib/mono/4.5/xbuild.exe", TStatusTag::Information), 1) << Dump();
    EXPECT_TRUE(HasEvent("metric Compiler.Warnings=1")) << Dump();
    EXPECT_TRUE(HasEvent("metric Compiler.Errors=0")) << Dump();
  }
}

TEST_F(RealXBuildTest, AFailingTargetFailsTheActionWithItsError) {
  for (bool structured : {true, false}) {
    SCOPED_TRACE(structured);
    EXPECT_FALSE(Run(Action("Broken", v4, structured)));
    EXPECT_TRUE(HasEvent("metric Compiler.Errors=1")) << Dump();
    // Only the structured run is held to an error line. For the console run the bound is 0, and
    // the error is checked through the metric above.
    EXPECT_GE(Count("error: it broke", TStatusTag::Error), structured ? 1 : 0) << Dump();
    EXPECT_EQ(Count("Using : ", TStatusTag::Information), 1) << Dump();
  }
}

// Generations whose tool sets Mono does not ship find no program.
TEST_F(RealXBuildTest, WithoutATwoPointOhToolSetOlderGenerationsFindNoProgram) {
  if (fs::exists("/usr/lib/mono/2.0")) GTEST_SKIP() << "Mono's 2.0 tool set is installed";
  // v35 is left out because it finds the 4.5 xbuild, as the test of both generations shows.
  for (TMSBuildVersion version : {v2, v3}) {
    EXPECT_FALSE(Run(Action("", version, true)));
    EXPECT_TRUE(Logged("Target executable not specified.", TStatusTag::Error)) << Dump();
  }
}

} // namespace
