// The Ant action against a stand-in launcher: the argument vector it gets, the logged command,
// the checks that stop a run before anything starts, and how output on standard error fails it.
#include "KWJavaTestSupport.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Support/FakeTool.h"

using namespace KWJavaTest;

namespace {

// Runs the Ant action against a fake launcher that records its calls, so the tests can compare the
// exact arguments and also prove that nothing was started. SetUp installs the launcher, writes a
// build file and defines both home variables, since a run stops when a home is neither set nor
// found. NewAnt then gives an action that is ready to run, and a test changes one condition at a
// time. The launcher location lives in shared options, so TearDown blanks it.
class KWAntActionTest : public TJavaTest {
protected:
  void SetUp() override {
    TJavaTest::SetUp();
    // The space in the folder name makes the logged command show whether the launcher's path is
    // quoted.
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
  // A line without "=" is left out of the arguments and doesn't stop the run.
  a->FProperties.Add("no separator line");
  // A name given twice passes the first line's value both times.
  a->FProperties.Add("greeting=second value is ignored");
  // Targets are split at blanks, so the double space yields two arguments and no empty one, while
  // the logged command keeps the text as it was typed.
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
  // A shell would have run the backquoted touch and created this file; its absence shows that the
  // text was passed on as it stands.
  EXPECT_FALSE(fs::exists(Dir / "made"));
  // The launcher runs in the build file's folder.
  EXPECT_EQ(call.Cwd, (Dir / "proj").string());
  // The logged line is for reading only: the launcher and the build file are quoted, but property
  // values with blanks are not, so it doesn't show where one argument ends.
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
  // Each case spoils one thing in an action that would otherwise run. "name=" is an error because
  // its value is empty, unlike a line with no "=" at all, which is skipped.
  const TCase cases[] = {
      {"no build file", [&](TAntAction& a) { a.FBuildFile = (Dir / "missing.xml").string(); },
       "Build file does not exist : "},
      {"empty value", [](TAntAction& a) { a.FProperties.Add("name="); }, "Value is empty"},
      {"empty log file", [](TAntAction& a) { a.FOutputToLog = true; }, "Logfile is empty"},
      {"no location", [](TAntAction&) { AntOptions()->SetAntLocation(""); }, "Ant.bat not found, check location in Options"},
  };
  for (const auto& c : cases) {
    Ant->Reset();
    // The location is set again for each case because the last one blanks it in the shared
    // options, where a new action alone wouldn't bring it back.
    AntOptions()->SetAntLocation(Ant->Path());
    auto a = NewAnt();
    c.Change(*a);
    EXPECT_FALSE(Run(a)) << c.Name;
    EXPECT_TRUE(LoggedContaining(c.Message)) << c.Name << "\n" << Dump();
    EXPECT_TRUE(Ant->Calls().empty()) << c.Name;
  }
}

TEST_F(KWAntActionTest, AnUnsetLocationFailsValidationNamingWhereItIsSet) {
  AntOptions()->SetAntLocation("");
  auto errors = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(NewAnt()->Validate(errors));
  // The message has to tell the user both the menu path and the option file entry where the
  // location is set.
  EXPECT_NE(errors->GetErrors().Text().find("Ant location=The Ant Location has not been set, please check Tools->Options "
                                            "(the machine-wide option file, [ant] AntLocation)"),
            std::string::npos)
      << errors->GetErrors().Text();
}

// Without ANT_HOME or JAVA_HOME the run stops unless the launcher finds the home by itself: Ant's
// from the real place of the launcher (a link into a folder whose lib/ holds ant.jar), the JDK
// from the java on the PATH.
TEST_F(KWAntActionTest, AnUnsetAntHomeOrJavaHomeStopsTheRunOnlyWhereNoHomeIsFound) {
  // An Ant installation as Debian lays it out: the launcher on the PATH links into its home.
  Orvel::Testing::TFakeTool installed(Dir / "share-ant" / "bin", "ant");
  // The jar beside bin/ is what marks share-ant as an Ant home; the launcher in "ant bin" has no
  // such folder next to it.
  WriteFile(Dir / "share-ant" / "lib" / "ant.jar", "jar");
  // (The folder is the link: the stand-in finds its answers by the name it was started under.)
  std::filesystem::create_directory_symlink(Dir / "share-ant" / "bin", Dir / "usr-bin");
  WriteFile(Dir / "jdk" / "bin" / "java", "#!/bin/sh\n");
  // Owner permissions include execute, so the file can pass for a program on the PATH.
  std::filesystem::permissions(Dir / "jdk" / "bin" / "java", std::filesystem::perms::owner_all);
  std::filesystem::create_directories(Dir / "path-with-java");
  // The PATH folder holds just a link, and only its target lies in a bin folder below a JDK home.
  std::filesystem::create_symlink(Dir / "jdk" / "bin" / "java", Dir / "path-with-java" / "java");
  std::filesystem::create_directories(Dir / "path-without-java");
  const std::string linked = (Dir / "usr-bin" / "ant").string();
  struct TCase {
    const char* Unset;
    std::string Launcher;
    std::string Path;
    const char* Message; // empty: the run goes ahead
  } cases[] = {
      {"ANT_HOME", Ant->Path(), (Dir / "path-with-java").string(), "ANT_HOME environment variable not set."},
      {"JAVA_HOME", Ant->Path(), (Dir / "path-without-java").string(), "JAVA_HOME environment variable not set."},
      {"ANT_HOME", linked, (Dir / "path-with-java").string(), ""},
      {"JAVA_HOME", linked, (Dir / "path-with-java").string(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Unset) + " unset, launcher " + c.Launcher + ", PATH " + c.Path);
    // A fresh namespace drops both variables that SetUp defined; the branch below then defines
    // only the one that isn't under test.
    NS = NewVariableNamespace();
    Root->SetVariableNameSpace(NS);
    if (std::string(c.Unset) == "JAVA_HOME") DefineVariable("ANT_HOME", "/usr/share/ant");
    else DefineVariable("JAVA_HOME", "/usr/lib/jvm/default-java");
    // The process environment could supply the home as well, so the variable is removed there too.
    // Both changes are scoped and end with the loop pass.
    KWTest::TScopedEnv unset(c.Unset, nullptr), path("PATH", c.Path);
    AntOptions()->SetAntLocation(c.Launcher);
    Ant->Reset();
    installed.Reset();
    const bool ran = Run(NewAnt());
    if (*c.Message) {
      EXPECT_FALSE(ran);
      EXPECT_TRUE(Logged(c.Message, TStatusTag::Error)) << Dump();
      EXPECT_TRUE(Ant->Calls().empty());
    } else {
      EXPECT_TRUE(ran) << Dump();
      // The call arrives at the installed launcher although the action was given the path through
      // the link.
      EXPECT_EQ(installed.Calls().size(), 1u) << Dump();
    }
  }
}

TEST_F(KWAntActionTest, StandardErrorFailsASuccessfulRunOnlyWithFailOnWarnings) {
  Ant->SetErrors("[echo] careful\n");
  auto a = NewAnt();
  // The launcher exits with success here, and a new action has the option on, so the text on
  // standard error alone fails the run.
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("\"Fail on Warnings\" property enabled. Failing because of Error/Warning log messages.",
                     TStatusTag::Error))
      << Dump();
  a->FFailOnWarnings = false;
  EXPECT_TRUE(Run(a)) << Dump();

  Ant->SetErrors("");
  // With the option still off and standard error empty, the exit code by itself fails the run.
  Ant->SetExitCode(1);
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Failed", TStatusTag::Error)) << Dump();
}

} // namespace
