// The DUnit and Vantrel actions over a fake test program that writes the report it is given.
#include "DelphiActionSupport.h"
#include "Packages/KWDelphiW32/Orvel.Actions.DUnit.h"

using namespace Orvel;
using KWTest::TDelphiActionTest;
using KWTest::TDelphiIDEFixture;
using Orvel::Testing::TFakeTool;
namespace fs = std::filesystem;

namespace {

std::string TestCase(const std::string& name, const std::string& attributes, const std::string& body = "") {
  return "<test-case name=\"" + name + "\" " + attributes + ">" + body + "</test-case>";
}
std::string Report(const std::string& cases) {
  return "<?xml version=\"1.0\"?><test-results><test-suite name=\"All\"><results>" + cases +
         "</results></test-suite></test-results>";
}
const std::string kFailure = "<failure><message> expected 1 </message><stack-trace> at Unit1 </stack-trace></failure>";

class DelphiTestRunner : public TDelphiActionTest {
protected:
  void SetUp() override {
    TDelphiActionTest::SetUp();
    for (const char* name : {"PASSED", "FAILED", "TIME"}) Define(name, "");
  }
  template <class T>
  std::shared_ptr<T> Runner(TFakeTool& program, const std::string& report) {
    auto a = Make<T>();
    a->FTestExecutable = program.Path();
    a->FXMLReportFile = Ide / "out dir/report.xml";
    a->FPassedVariableName = "PASSED";
    a->FFailedVariableName = "FAILED";
    a->FTestTimeVariable = "TIME";
    fs::create_directories(Ide / "out dir");
    program.SetReport(std::is_same_v<T, TVantrelAction> ? "--xml:" : "", report);
    return a;
  }
  std::string Var(const std::string& name) const { return VarToStr(NS->GetVariableValue(name)); }
};

TEST_F(DelphiTestRunner, TheReportIsCounted) {
  struct TCase {
    const char* Name;
    std::string Cases;
    bool Ok;
    int Run, Passed, NotRun, TimeMS;
    std::string Error;
  } cases[] = {
      {"passed and not run",
       TestCase("A", "executed=\"True\" success=\"True\" time=\"1.5\"") +
           TestCase("B", "executed=\"False\" success=\"False\" time=\"9\"") + TestCase("C", "executed=\"1\" success=\"1\" time=\"0.25\""),
       true, 2, 2, 1, 1750, ""},
      {"an unreadable time is 0", TestCase("A", "executed=\"True\" success=\"True\" time=\"soon\""), true, 1, 1, 0, 0, ""},
      {"a failure", TestCase("A", "executed=\"True\" success=\"False\" time=\"0.1\"", kFailure), false, 1, 0, 0, 100,
       "Fail if Failures is set and 1 tests failed"},
      {"no executed attribute", TestCase("A", "success=\"True\""), false, 0, 0, 0, 0,
       "Could not interpret DUnit results: '' is not a valid boolean value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeTool program(Ide / "bin", "tests.exe");
    auto a = Runner<TDUnitAction>(program, Report(c.Cases));
    EXPECT_EQ(Run(a), c.Ok) << Dump();
    ASSERT_EQ(program.Calls().size(), 1u);
    EXPECT_EQ(program.Calls()[0].Args, (std::vector<std::string>{Ide / "out dir/report.xml"}));
    EXPECT_EQ(a->GetTestsRun(), c.Run);
    EXPECT_EQ(a->GetTestsPassed(), c.Passed);
    EXPECT_EQ(a->GetTestsNotRun(), c.NotRun);
    EXPECT_EQ(a->GetTestTimeMS(), c.TimeMS);
    if (!c.Error.empty()) {
      EXPECT_TRUE(Logged(c.Error, TStatusTag::Error)) << Dump();
    }
    if (c.Error.rfind("Could not", 0) == 0) {
      EXPECT_TRUE(Logged("DUnit test results file: " + Ide / "out dir/report.xml", TStatusTag::Error)) << Dump();
      continue;
    }
    EXPECT_EQ(Var("PASSED"), std::to_string(c.Passed));
    EXPECT_EQ(Var("FAILED"), std::to_string(c.Run - c.Passed));
    EXPECT_EQ(Var("TIME"), std::to_string(c.TimeMS));
    EXPECT_TRUE(HasEvent("metric Unit_Tests.Tests_Successful=" + std::to_string(c.Passed))) << Dump();
  }
}

// The framework writes "." whatever the user's format; a decimal comma reads as well.
TEST_F(DelphiTestRunner, TimesAreReadWithTheDotFirst) {
  auto saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  FormatSettings().ThousandSeparator = '.';
  TFakeTool program(Ide / "bin", "tests.exe");
  auto a = Runner<TDUnitAction>(program, Report(TestCase("A", "executed=\"True\" success=\"True\" time=\"1.5\"") +
                                                TestCase("B", "executed=\"True\" success=\"True\" time=\"0,25\"")));
  bool ok = Run(a);
  FormatSettings() = saved;
  EXPECT_TRUE(ok) << Dump();
  EXPECT_EQ(a->GetTestTimeMS(), 1750);
}

TEST_F(DelphiTestRunner, ExitCodesOfTheTwoFrameworks) {
  const std::string twoFailures = Report(TestCase("A", "executed=\"True\" success=\"False\" time=\"0\"", kFailure) +
                                         TestCase("B", "executed=\"True\" success=\"False\" time=\"0\"") +
                                         TestCase("C", "executed=\"True\" success=\"True\" time=\"0\""));
  TFakeTool program(Ide / "bin", "tests.exe");

  auto vantrel = Runner<TVantrelAction>(program, twoFailures);
  program.SetExitCode(1);
  EXPECT_FALSE(Run(vantrel));
  EXPECT_EQ(program.Calls().back().Args, (std::vector<std::string>{"--xml:" + Ide / "out dir/report.xml"}));
  EXPECT_TRUE(Logged("Fail if Failures is set and 2 tests failed", TStatusTag::Error)) << Dump();
  EXPECT_EQ(vantrel->GetTestsRun(), 3);
  EXPECT_FALSE(HasEvent("metric Unit_Tests.Tests_Failed=2")) << "Vantrel sends no metrics\n" << Dump();
  vantrel->FFailIfTestFailures = false;
  EXPECT_TRUE(Run(vantrel)) << Dump();
  program.SetExitCode(2);
  EXPECT_FALSE(Run(vantrel));
  EXPECT_TRUE(Logged("Test executable returned exit code [2]", TStatusTag::Error)) << Dump();

  auto dunit = Runner<TDUnitAction>(program, twoFailures);
  program.SetExitCode(1);
  EXPECT_FALSE(Run(dunit));
  EXPECT_TRUE(Logged("Test executable returned non Zero [1]", TStatusTag::Error)) << Dump();
  EXPECT_EQ(dunit->GetTestsRun(), 0) << "the report is not read";
  EXPECT_FALSE(HasEvent("metric Unit_Tests.Tests_Failed=2")) << Dump();
}

TEST_F(DelphiTestRunner, AReportOfAnEarlierRunIsNeverRead) {
  TFakeTool program(Ide / "bin", "tests.exe");
  auto a = Runner<TDUnitAction>(program, Report(TestCase("A", "executed=\"True\" success=\"True\" time=\"1\"")));
  ASSERT_TRUE(Run(a)) << Dump();
  program.Reset();
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Report File : [" + Ide / "out dir/report.xml" + "] not found.", TStatusTag::Error)) << Dump();
  EXPECT_EQ(a->GetTestsRun(), 0);
}

TEST_F(DelphiTestRunner, TheServiceLineEscapesTheReportPath) {
  auto a = Make<TDUnitAction>();
  a->FXMLLoggerType = "JUnit";
  a->FTidewellQuiet = true;
  a->FReportPath = "/r|s/it's [x].xml";
  EXPECT_EQ(a->TidewellServiceLine(),
            "@@tidewell[importUnitTestResults type='junit' filePatterns='/r||s/it|'s [x|].xml' failIfTestFails='false' "
            "failIfTestErrors='false' quiet='true' verbose='false']");
}

TEST_F(DelphiTestRunner, AMissingProgramStopsBeforeTheRun) {
  auto a = Make<TDUnitAction>();
  a->FTestExecutable = Ide / "none.exe";
  a->FXMLReportFile = Ide / "report.xml";
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("File : [" + Ide / "none.exe" + "] - does not exist", TStatusTag::Error)) << Dump();
}

} // namespace
