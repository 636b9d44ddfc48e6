// The NUnit result reader over small result files, and the NUnit action over the fake runner
// (the command line it builds) and over Debian's NUnit 2.6 console on an mcs-built assembly.
#include "DotNetTestSupport.h"

#include <cstdlib>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWNUnitAction.h"
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"
#include "Packages/KWDotNetFrameWork/KWNUnitUtils.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

TEST(NUnitResultReader, SecondsBecomeWholeMilliseconds) {
  struct Case {
    const char* Seconds;
    int64_t Millis;
  } cases[] = {{"1.2346", 1235}, {"0.0005", 0}, {"0.0015", 2}, {"2", 2000}, {"abc", 0}, {"", 0}, {"1.5x", 0}};
  for (const auto& c : cases) EXPECT_EQ(TNUnitUtils::SecondsToMilliseconds(c.Seconds), c.Millis) << c.Seconds;
}

class NUnitReaderTest : public DotNetTest {
protected:
  std::string File(const std::string& name, const std::string& xml) {
    WriteFile(Dir / name, xml);
    return (Dir / name).string();
  }
};

TEST_F(NUnitReaderTest, Version26CasesAreLaidEndToEndAndNotExecutedOnesKeepTheBaseTime) {
  const auto path = File("r26.xml", R"(<test-results date="2024-01-02" time="03:04:05">
  <test-case name="A" executed="True" success="True" time="1.000"/>
  <test-case name="B" executed="False"/>
  <test-case name="C" executed="true" success="False" time="0.5">
    <failure><message>  boom  </message><stack-trace> at X </stack-trace></failure>
  </test-case>
</test-results>)");
  auto r = TNUnitUtils::LoadNUnitResultsFile(Version26, path, 0);
  ASSERT_EQ(r.size(), 3u);
  const TDateTime base = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);
  EXPECT_TRUE(r[0].Result);
  EXPECT_EQ(r[0].Time, 1000);
  EXPECT_DOUBLE_EQ(r[0].StartTime, base);
  EXPECT_FALSE(r[1].Executed);
  EXPECT_EQ(r[1].StartTime, 0);
  // B did not move the base: C starts where A ended.
  EXPECT_DOUBLE_EQ(r[2].StartTime, r[0].EndTime);
  EXPECT_EQ(r[2].Message, "boom");
  EXPECT_EQ(r[2].StackTrace, "at X");
  // A start argument replaces the file's date.
  EXPECT_DOUBLE_EQ(TNUnitUtils::LoadNUnitResultsFile(Version26, path, 100.0)[0].StartTime, 100.0);
}

TEST_F(NUnitReaderTest, Version30ComparesItsStatesExactly) {
  const auto path = File("r30.xml", R"(<test-run start-time="2024-01-02 03:04:05Z">
  <test-case name="P" runstate="Runnable" result="Passed" duration="0.25"/>
  <test-case name="lower" runstate="Runnable" result="passed" duration="0.1"/>
  <test-case name="ign" runstate="Ignored" result="Skipped"/>
</test-run>)");
  auto r = TNUnitUtils::LoadNUnitResultsFile(Version30, path, 1.0);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].Result);
  EXPECT_EQ(r[0].Time, 250);
  EXPECT_TRUE(r[1].Executed);
  EXPECT_FALSE(r[1].Result);
  EXPECT_FALSE(r[2].Executed);
}

TEST_F(NUnitReaderTest, TheContentChoosesTheReaderAndOtherRootsRaise) {
  EXPECT_EQ(TNUnitUtils::LoadNUnitResultsFile(File("a.xml", "<test-results><test-case name='x' executed='False'/></test-results>")).size(), 1u);
  EXPECT_EQ(TNUnitUtils::LoadNUnitResultsFile(File("b.xml", "<test-run><test-case name='y' runstate='Runnable' result='Passed'/></test-run>"))[0].Result,
            true);
  EXPECT_THROW(TNUnitUtils::LoadNUnitResultsFile(File("c.xml", "<other/>")), std::exception);
  // Missing or ill-formed: no results, no error.
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile((Dir / "none.xml").string()).empty());
  EXPECT_TRUE(TNUnitUtils::LoadNUnitResultsFile(File("bad.xml", "<test-results")).empty());
  // A Boolean that does not convert raises.
  EXPECT_THROW(TNUnitUtils::LoadNUnitResultsFile(File("d.xml", "<test-results><test-case executed='maybe'/></test-results>")),
               std::exception);
}

class NUnitActionTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Runner = std::make_unique<TFakeTool>(Dir / "nunit", "nunit-console.exe");
    Runner30 = std::make_unique<TFakeTool>(Dir / "nunit3", "nunit3-console.exe");
    NUnitOptions()->SetNUnitLocation(Runner->Path());
    NUnitOptions()->SetNUnit30Location(Runner30->Path());
    Assembly = (Dir / "bin" / "Tests.dll").string();
    WriteFile(Assembly, "");
  }
  void TearDown() override {
    NUnitOptions()->SetNUnitLocation("");
    NUnitOptions()->SetNUnit30Location("");
    DotNetTest::TearDown();
  }
  std::shared_ptr<TKWNUnitAction> Action(TNUnitVersion version) {
    auto a = MakeObject<TKWNUnitAction>();
    a->SetParent(Root);
    a->FUseProjectFile = false;
    a->FAssemblies.SetText(Assembly + "\n");
    a->FNUnitVersion = version;
    return a;
  }
  std::vector<std::string> Args(const TFakeTool& tool) {
    auto calls = tool.Calls();
    EXPECT_EQ(calls.size(), 1u) << Dump();
    return calls.empty() ? std::vector<std::string>{} : calls[0].Args;
  }
  bool HasEvent(const std::string& e) const {
    for (const auto& x : Context->Events())
      if (x == e) return true;
    return false;
  }
  std::unique_ptr<TFakeTool> Runner, Runner30;
  std::string Assembly;
};

TEST_F(NUnitActionTest, TheTwoSwitchSets) {
  const std::string out = (Dir / "R.xml").string();
  auto a26 = Action(Version26);
  a26->FXMLOutputFile = out;
  a26->FSetFrameworkVer = true;
  a26->FFrameworkVer = "V4.5";
  a26->FNoShadow = true;
  a26->FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
  a26->FCategoryMask = "Slow";
  Run(a26);
  EXPECT_EQ(Args(*Runner), (std::vector<std::string>{Assembly, "-framework:net-4.5", "-xml=" + out, "-noshadow",
                                                     "-Exclude:Slow"}));
  auto a30 = Action(Version30);
  a30->FXMLOutputFile = out;
  a30->FTransformFile = "T.xslt";
  a30->FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
  Run(a30);
  EXPECT_EQ(Args(*Runner30), (std::vector<std::string>{Assembly, "--result=" + out + ";transform=T.xslt", "--shadowcopy",
                                                       "--trace=Verbose"}));
  EXPECT_TRUE(LoggedContaining("Command Line: ")) << Dump();
  EXPECT_EQ(a30->GetFormattedDescription(), "NUnit [ Tests.dll ]");
}

TEST_F(NUnitActionTest, AnOldResultFileIsNotReportedAsThisRunsResults) {
  const std::string out = (Dir / "old.xml").string();
  WriteFile(out, "<test-results><test-case name='stale' executed='True' success='True' time='1'/></test-results>");
  auto a = Action(Version26);
  a->FXMLOutputFile = out;
  a->FFailIfNoTests = true;
  // The fake runner writes no result file.
  EXPECT_FALSE(Run(a));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(HasEvent("metric Unit_Tests.Tests_Successful=0")) << Dump();
}

TEST_F(NUnitActionTest, ATemporaryResultFileIsRemovedAndNoTestsFailsWhenAsked) {
  auto a = Action(Version26);
  a->FFailIfNoTests = true;
  EXPECT_FALSE(Run(a));
  const std::string temp = a->ResultPath();
  EXPECT_NE(fs::path(temp).filename().string().rfind("KWN", 0), std::string::npos);
  EXPECT_FALSE(fs::exists(temp));
  a->FFailIfNoTests = false;
  EXPECT_TRUE(Run(a)) << Dump();
}

TEST_F(NUnitActionTest, ValidationNamesTheMissingRunner) {
  NUnitOptions()->SetNUnit30Location("");
  auto a = Action(Version30);
  a->FAssemblies.Clear();
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(a->Validate(error));
  std::vector<std::string> lines;
  for (int i = 0; i < error->GetErrors().Count(); ++i) lines.push_back(error->GetErrors()[i]);
  EXPECT_EQ(lines, (std::vector<std::string>{"NUnit Options=Path to nunit-console.exe not defined for [NUnit 3.0]",
                                             "Assemblies=No assemblies have been specified"}));
}

// Debian's NUnit 2.6 console over an assembly with two passing, one failing and one ignored test.
TEST_F(NUnitActionTest, TheRealRunnerReportsItsCountsAndItsExitCodeFailsTheAction) {
  const char* framework = "/usr/lib/cli/nunit.framework-2.6.3/nunit.framework.dll";
  if (TKWNUnitOptions::DetectNUnit26().empty() || !fs::exists(framework) || !fs::exists("/usr/bin/mcs"))
    GTEST_SKIP() << "NUnit 2.6 and mcs are not installed";
  NUnitOptions()->SetNUnitLocation("");
  WriteFile(Dir / "t.cs", R"(using NUnit.Framework;
[TestFixture] public class T {
  [Test] public void One() {}
  [Test] public void Two() {}
  [Test] public void Bad() { Assert.Fail("bad"); }
  [Test, Ignore("later")] public void Later() {}
})");
  Assembly = (Dir / "T.dll").string();
  const std::string cmd = "mcs -nologo -target:library -r:" + std::string(framework) + " -out:" + Assembly + " " +
                          (Dir / "t.cs").string() + " >/dev/null && cp " + framework + " " + Dir.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto a = Action(Version26);
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(LoggedContaining("-xml=")) << Dump();
  for (const char* e : {"metric Unit_Tests.Tests_Successful=2", "metric Unit_Tests.Tests_Failed=1",
                        "metric Unit_Tests.Tests_Not_Run=1"})
    EXPECT_TRUE(HasEvent(e)) << e << "\n" << Dump();
  EXPECT_FALSE(fs::exists(a->ResultPath()));
}

} // namespace
