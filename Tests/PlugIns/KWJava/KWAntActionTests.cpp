// The Ant action against a stand-in launcher: the argument vector it gets, the logged command,
// the checks that stop a run before anything starts, and how output on standard error fails it.
#include "KWJavaTestSupport.h"

#include "Support/FakeTool.h"

using namespace KWJavaTest;

namespace {

class KWAntActionTest : public TJavaTest {
protected:
  void SetUp() override {
    TJavaTest::SetUp();
    Ant = std::make_unique<Orvel::Testing::TFakeTool>(Dir / "ant bin", "ant");
    AntOptions()->SetAntLocation(Ant->Path());
    WriteFile(Dir / "proj" / "build.xml", "<project/>");
    DefineVariable("ANT_HOME", "/usr/share/ant");
    DefineVariable("JAVA_HOME", "/usr/lib/jvm/default-java");
  }
  void TearDown() override {
    AntOptions()->SetAntLocation("");
    TJavaTest::TearDown();
  }
  std::shared_ptr<TAntAction> NewAnt() {
    auto a = Make<TAntAction>();
    a->FBuildFile = (Dir / "proj" / "build.xml").string();
    return a;
  }
  std::unique_ptr<Orvel::Testing::TFakeTool> Ant;
};

TEST_F(KWAntActionTest, EachPropertyAndTargetIsOneArgumentAndNothingRunsThroughAShell) {
  auto a = NewAnt();
  a->FProperties.Add("greeting=hello big world");
  a->FProperties.Add("cmd=`touch " + (Dir / "made").string() + "`; echo $HOME \"quoted\"");
  a->FProperties.Add("no separator line");
  // A name given twice passes the first line's value both times.
  a->FProperties.Add("greeting=second value is ignored");
  a->FTargets = "compile  jar";
  a->FLogLevel = llVerbose;
  a->FCustomLogger = true;
  a->FLoggerClass = "org.example.Logger";
  ASSERT_TRUE(Run(a)) << Dump();
  const auto call = Ant->Calls().back();
  const std::string build = (Dir / "proj" / "build.xml").string();
  EXPECT_EQ(call.Args, (std::vector<std::string>{"-verbose", "-buildfile", build, "-Dgreeting=hello big world",
                                                 "-Dcmd=`touch " + (Dir / "made").string() + "`; echo $HOME \"quoted\"",
                                                 "-Dgreeting=hello big world", "-logger", "org.example.Logger", "compile", "jar"}));
  EXPECT_FALSE(fs::exists(Dir / "made"));
  EXPECT_EQ(call.Cwd, (Dir / "proj").string());
  EXPECT_TRUE(Logged("Ant Command : \"" + Ant->Path() + "\" -verbose -buildfile \"" + build +
                         "\" -Dgreeting=hello big world -Dcmd=`touch " + (Dir / "made").string() +
                         "`; echo $HOME \"quoted\" -Dgreeting=hello big world -logger org.example.Logger compile  jar",
                     TStatusTag::Information))
      << Dump();
}

TEST_F(KWAntActionTest, MissingPrerequisitesStopBeforeAntStarts) {
  struct TCase {
    const char* Name;
    std::function<void(TAntAction&)> Change;
    const char* Message;
  };
  const TCase cases[] = {
      {"no build file", [&](TAntAction& a) { a.FBuildFile = (Dir / "missing.xml").string(); },
       "Build file does not exist : "},
      {"empty value", [](TAntAction& a) { a.FProperties.Add("name="); }, "Value is empty"},
      {"empty log file", [](TAntAction& a) { a.FOutputToLog = true; }, "Logfile is empty"},
      {"no location", [](TAntAction&) { AntOptions()->SetAntLocation(""); }, "Ant.bat not found, check location in Options"},
  };
  for (const auto& c : cases) {
    Ant->Reset();
    AntOptions()->SetAntLocation(Ant->Path());
    auto a = NewAnt();
    c.Change(*a);
    EXPECT_FALSE(Run(a)) << c.Name;
    EXPECT_TRUE(LoggedContaining(c.Message)) << c.Name << "\n" << Dump();
    EXPECT_TRUE(Ant->Calls().empty()) << c.Name;
  }
}

TEST_F(KWAntActionTest, UnsetAntHomeOrJavaHomeStopsBeforeAntStarts) {
  for (const char* name : {"ANT_HOME", "JAVA_HOME"}) {
    NS = NewVariableNamespace();
    Root->SetVariableNameSpace(NS);
    if (std::string(name) == "JAVA_HOME") DefineVariable("ANT_HOME", "/usr/share/ant");
    else DefineVariable("JAVA_HOME", "/usr/lib/jvm/default-java");
    const char* saved = std::getenv(name);
    std::string keep = saved ? saved : "";
    ::unsetenv(name);
    EXPECT_FALSE(Run(NewAnt()));
    if (saved) ::setenv(name, keep.c_str(), 1);
    EXPECT_TRUE(Logged(std::string(name) + " environment variable not set.", TStatusTag::Error)) << Dump();
    EXPECT_TRUE(Ant->Calls().empty());
  }
}

TEST_F(KWAntActionTest, StandardErrorFailsASuccessfulRunOnlyWithFailOnWarnings) {
  Ant->SetErrors("[echo] careful\n");
  auto a = NewAnt();
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("\"Fail on Warnings\" property enabled. Failing because of Error/Warning log messages.",
                     TStatusTag::Error))
      << Dump();
  a->FFailOnWarnings = false;
  EXPECT_TRUE(Run(a)) << Dump();

  Ant->SetErrors("");
  Ant->SetExitCode(1);
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Failed", TStatusTag::Error)) << Dump();
}

} // namespace
