// The Java package in kwcmd with the real javac and ant: the JDK detected from /usr/lib/jvm
// compiles a small source tree, and Ant runs a small build file with targets and properties.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Compiles Java sources and runs an Ant build file through kwcmd, judging each run by its exit
// status, its log and the files it leaves in the test's folder. SetUp copies the sources and the
// build file there and writes an option file without JDK entries, so that the JDK is detected. A
// test that needs particular JDKs rewrites the option file before its run, since kwcmd is a new
// process each time. The Compile and Ant helpers supply the common properties of an action, and
// RunActions saves and runs the project.
std::string JavaFixture(const std::string& name) { return std::string(KW_TEST_FIXTURES_DIR) + "/KWJava/" + name; }

class KWCmdJavaTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    // Kwcmd builds the child's environment from its own list and inherits nothing, so these two
    // variables reach it only from here.
    ExtraEnvironment = {"ANT_HOME=/usr/share/ant", "JAVA_HOME=/usr/lib/jvm/default-java"};
    WriteOptions("");
    fs::copy(JavaFixture("src"), Path("src"), fs::copy_options::recursive);
    fs::copy_file(JavaFixture("build.xml"), Path("build.xml"));
  }
  // The machine-wide option file: the packages, Ant's launcher and the sections given.
  void WriteOptions(const std::string& sections) const {
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    // Opening the stream empties the file, so each call replaces the earlier sections; the package
    // and Ant entries are written again every time.
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n"
        << KW_TEST_BIN_DIR << "/KWJava.so=Java actions\n"
        << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n"
        << "[ant]\nAntLocation=/usr/bin/ant\n"
        << sections;
  }
  TRun RunActions(const std::vector<TNode>& actions) {
    const std::string project = Path("java.kwp8");
    Save(project, ProjectText({{"Default", actions}}));
    return Kwcmd({project});
  }
  TNode Compile(std::vector<std::pair<std::string, std::string>> props) const {
    // The fixture does not create the classes folder, so a test can take its absence as proof that
    // nothing was compiled. Relative source names are resolved against basedirectory, the test's
    // folder.
    props.insert(props.begin(), {{"description", "Compile"}, {"basedirectory", Dir}, {"destdirectory", Path("classes")}});
    return A("action.java.compile", props);
  }
  TNode Ant(std::vector<std::pair<std::string, std::string>> props) const {
    // The common entries go in front of the caller's. A caller may name a property again, as the
    // test with none.xml does with buildfile, and relies on the later entry being used.
    props.insert(props.begin(), {{"description", "Ant"}, {"buildfile", Path("build.xml")}});
    return A("action.ant.execute", props);
  }
  // Looks for the text anywhere in standard output, case included, not for a whole line.
  static bool Has(const TRun& run, const std::string& text) { return run.Out.find(text) != std::string::npos; }
};

TEST_F(KWCmdJavaTest, DetectedJDKCompilesTwoClassesForTarget18) {
  auto run = RunActions({Compile({{"target", "jt18"}, {"sourcefiles", "src/demo/Main.java src/demo/Greeter.java"}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(fs::exists(Path("classes/demo/Main.class"))) << run.Out;
  EXPECT_TRUE(fs::exists(Path("classes/demo/Greeter.class"))) << run.Out;
  EXPECT_TRUE(Has(run, "Using Compiler : Oracle Javac 1.8")) << run.Out;
  // Differs from the text above only in the small c, and both must appear. Tests of early failures
  // look for this one to tell whether the compiler was started.
  EXPECT_TRUE(Has(run, "Using compiler : ")) << run.Out;
  EXPECT_TRUE(Has(run, "  with command line  : ")) << run.Out;
  EXPECT_TRUE(Has(run, "-source 1.8 -target 1.8")) << run.Out;
}

TEST_F(KWCmdJavaTest, SyntaxErrorFailsTheActionWithJavacsOutput) {
  fs::copy_file(JavaFixture("Broken.java"), Path("Broken.java"));
  auto run = RunActions({Compile({{"target", "jt18"}, {"sourcefiles", "Broken.java"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "Broken.java:2: error: ';' expected")) << run.Out;
  EXPECT_FALSE(fs::exists(Path("classes/Broken.class")));
}

// javac names its error only in its output: the failure line quotes it.
TEST_F(KWCmdJavaTest, AMissingSourceFailsWithJavacsReasonInTheLastLine) {
  auto run = RunActions({Compile({{"target", "jt18"}, {"sourcefiles", "Nope.java"}})});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  // back() on an empty vector is undefined, so the test stops here when nothing came on standard
  // error.
  ASSERT_FALSE(errors.empty()) << run.Out;
  EXPECT_EQ(errors.back(), "kwcmd: the build failed: action \"Compile\" failed: error: file not found: Nope.java");
}

TEST_F(KWCmdJavaTest, NewActionsTarget14IsRefusedByJavac17WithItsOwnError) {
  // No target is given, so the action's default applies; it reaches javac as 1.4, and javac's own
  // refusal must show in the log.
  auto run = RunActions({Compile({{"sourcefiles", "src/demo/Greeter.java"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "Source option 1.4 is no longer supported")) << run.Out;
}

TEST_F(KWCmdJavaTest, UnknownJDKAndCompilerWithoutAdapterFailBeforeJavacStarts) {
  auto run = RunActions({Compile({{"jdk", "Gone JDK"}, {"sourcefiles", "src/demo/Greeter.java"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "JDK Configuration : Gone JDK was not found. Check JDK settings")) << run.Out;
  EXPECT_FALSE(Has(run, "Using compiler : "));

  // Keys are numbered from 0, one number for each JDK. This JDK is found by name and its home is a
  // real one, so the run gets past the first failure and stops at the compiler type, for which
  // there is no adapter.
  WriteOptions("[JDK]\nName0=Odd JDK\nHome0=/usr/lib/jvm/default-java\nCompilerType0=GNU gcj\nIsDefault0=1\n");
  run = RunActions({Compile({{"jdk", "Odd JDK"}, {"sourcefiles", "src/demo/Greeter.java"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "Compiler Adapter for : GNU gcj was not found. Check JDK settings")) << run.Out;
  EXPECT_FALSE(fs::exists(Path("classes")));
}

TEST_F(KWCmdJavaTest, AJDKHomeWithoutItsCompilerIsAnErrorNamingTheMissingFile) {
  // The folder moved-jdk is never created. Name and compiler type are both accepted, so the
  // failure comes from the check of the home's bin/javac.
  WriteOptions("[JDK]\nName0=Moved\nHome0=" + Path("moved-jdk") + "\nCompilerType0=Oracle Javac 1.8\nIsDefault0=1\n");
  auto run = RunActions({Compile({{"jdk", "Moved"}, {"sourcefiles", "src/demo/Greeter.java"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "Error Compile: Exe : " + Path("moved-jdk") + "/bin/javac - does not exist!")) << run.Out;
  // The missing file must be noticed before a start is attempted, not reported as a failed start.
  EXPECT_FALSE(Has(run, "Failed to execute program")) << run.Out;
  EXPECT_FALSE(fs::exists(Path("classes")));
}

TEST_F(KWCmdJavaTest, ScriptsReachTheJDKsThroughTheOptionsMethods) {
  WriteOptions("[JDK]\nName0=Old\nHome0=/old\nCompilerType0=Sun Javac 1.6\nName1=New\nHome1=/new\n"
               "CompilerType1=Oracle Javac 1.8\nIsDefault1=1\n");
  // Joins five answers with "|" into D: the default JDK's name, the compiler type at index 0, the
  // home of Old, the name at index 1 and the count. The second action copies D to R, which puts
  // the value into the log.
  const std::string script = "var o = GetOptionsObject('JDK Configuration');"
                             "WScript.SetVariable('D', o.GetDefaultJDK().Name + '|' + o.GetJDKByIndex(0).CompilerType +"
                             " '|' + o.GetJDKByName('Old').JDKDir + '|' + o.GetJDKVar(1).Name + '|' + o.JDKCount);";
  const std::string project = Path("script.kwp8");
  Save(project, ProjectText({{"Default",
                              {A("action.script.run", {{"description", "Ask"}},
                                 {A("action.script", {{"name", "OnExecute"}, {"script", script}, {"scriptlanguage", "JavaScript"}})}),
                               A("action.variable.set", {{"description", "Show"}, {"variablename", "R"}, {"newvalue", "%D%"}})}}},
                            {{"D", ""}, {"R", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // New is the default through IsDefault1, index 0 is Old with Sun Javac 1.6, and index 1 is New
  // again. Neither home exists on disk, which these lookups do not mind.
  EXPECT_TRUE(Has(run, "Variable R set to: New|Sun Javac 1.6|/old|New|2")) << run.Out;
}

TEST_F(KWCmdJavaTest, AntRunsEachTypedTargetAndPassesPropertyValuesWhole) {
  auto run = RunActions(
      {Ant({{"targets", "a b props"},
            {"properties", "out=" + Dir + "\r\ngreeting=hello big world\r\ncmd=`touch made`; touch made2\r\n"}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "target a ran")) << run.Out;
  EXPECT_TRUE(Has(run, "target b ran")) << run.Out;
  std::ifstream greeting(Path("greeting.txt"));
  std::string text;
  std::getline(greeting, text);
  EXPECT_EQ(text, "hello big world");
  std::ifstream cmd(Path("cmd.txt"));
  std::getline(cmd, text);
  EXPECT_EQ(text, "`touch made`; touch made2");
  // Neither file may appear: the value reached Ant as plain text and no shell interpreted it.
  EXPECT_FALSE(fs::exists(Path("made")));
  EXPECT_FALSE(fs::exists(Path("made2")));
  // The logged command shows the property values without quotes, though greeting.txt proves that
  // the one with spaces arrived as a single argument.
  EXPECT_TRUE(Has(run, "Ant Command : \"/usr/bin/ant\" -buildfile \"" + Path("build.xml") + "\" -Dout=" + Dir +
                           " -Dgreeting=hello big world -Dcmd=`touch made`; touch made2 a b props"))
      << run.Out;
}

TEST_F(KWCmdJavaTest, ErrorLevelOutputFailsOnlyWithFailOnWarningsAndFailEndsInFailed) {
  // failonwarnings is not given here, and the expected message shows that it is on by default.
  auto run = RunActions({Ant({{"targets", "warn"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "\"Fail on Warnings\" property enabled. Failing because of Error/Warning log messages.")) << run.Out;

  run = RunActions({Ant({{"targets", "warn"}, {"failonwarnings", "False"}})});
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_TRUE(Has(run, "something looks wrong")) << run.Out;

  // With failonwarnings off, a target that fails must still fail the action; the setting only
  // covers logged warnings and errors.
  run = RunActions({Ant({{"targets", "broken"}, {"failonwarnings", "False"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "stopped on purpose")) << run.Out;
  EXPECT_TRUE(Has(run, "Failed")) << run.Out;
}

TEST_F(KWCmdJavaTest, MissingBuildFileOrValueStopBeforeAntStarts) {
  auto run = RunActions({Ant({{"buildfile", Path("none.xml")}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "Build file does not exist : " + Path("none.xml"))) << run.Out;
  EXPECT_FALSE(Has(run, "Ant Command : "));

  // The build file exists this time, so the run gets as far as the properties, where a name with
  // nothing after "=" is refused.
  run = RunActions({Ant({{"properties", "empty=\r\n"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_TRUE(Has(run, "Value is empty")) << run.Out;
  EXPECT_FALSE(Has(run, "Ant Command : "));

}

// Debian's /usr/bin/ant finds Ant's home and the JDK by itself: the build runs without either
// variable.
TEST_F(KWCmdJavaTest, AntBuildsWithoutAntHomeOrJavaHome) {
  // Drops both variables set in SetUp; the fixture's own list has neither, so kwcmd starts without
  // them.
  ExtraEnvironment = {};
  auto run = RunActions({Ant({{"targets", "a"}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "target a ran")) << run.Out;
  EXPECT_TRUE(Has(run, "ANT_HOME is not set; the launcher finds /usr/share/ant by itself.")) << run.Out;
  EXPECT_FALSE(Has(run, "environment variable not set")) << run.Out;
}

} // namespace
