// kwcmd over .NET custom actions: a project that holds them switches .NET hosting on (Mono) after
// it is read, and runs a C# class the test compiles into ActionDefs/Assemblies/4.0 of the
// application base. A project without them never starts the run time; when hosting cannot
// start, kwcmd warns once and the project does not run.
#include <cstdlib>

#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/TempFolder.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// The tests write projects with .NET custom actions, run kwcmd on them and read the log, the
// standard error and the exit status. SetUp compiles the sample actions, copies their definition
// file and points the process at a private application base through its environment. DotNet and
// Show build the actions, Project saves them to a file and Run starts kwcmd with the definitions
// folder. Because a managed action's effect is mostly a variable's new value, a Show action often
// follows it to bring that value into the log. Tests that change validation, the environment or
// the install root must do so before the run concerned.
class KWCmdDotNetTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    // Without the managed host assembly nothing here could run. The skip returns before the
    // compile command below refers to that same folder.
    if (!fs::exists(std::string(KW_TEST_BIN_DIR) + "/OVManagedScriptHost.dll")) GTEST_SKIP() << "no managed assemblies";
    fs::create_directories(Path("clr/ActionDefs/Assemblies/4.0"));
    // The library goes into the folder under the private application base that the environment
    // setting below names. The compiler's own output is thrown away, so a failed compile shows
    // only as a skipped test.
    const std::string command = "mcs -nologo -target:library -r:" + std::string(KW_TEST_BIN_DIR) +
                                "/KW80CustomActionInterfaces.dll -out:" + Path("clr/ActionDefs/Assemblies/4.0/SampleActions.dll") +
                                " " + std::string(KW_TEST_FIXTURES_DIR) + "/DotNet/SampleActions.cs >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "mcs failed";
    fs::create_directories(Path("defs"));
    fs::copy_file(std::string(KW_TEST_FIXTURES_DIR) + "/DotNet/SampleActions.kwap", Path("defs/SampleActions.kwap"));
    // This assignment replaces the whole list. A test that needs a further variable has to append
    // to it, or the run would lose its application base.
    ExtraEnvironment = {"KW_CLR_APPLICATION_BASE=" + Path("clr")};
  }
  // Builds an action of type "action.dotnet." plus the name. The class's own properties get the
  // prefix "as.", so Text is stored as as.Text, apart from the host's actiontypeid and
  // description. Children serve decisions, iterators and script events.
  static TNode DotNet(const std::string& name, const std::string& id, const std::string& description,
                      std::vector<std::pair<std::string, std::string>> values = {}, std::vector<TNode> children = {}) {
    std::vector<std::pair<std::string, std::string>> props = {{"actiontypeid", id}, {"description", description}};
    for (auto& [k, v] : values) props.emplace_back("as." + k, v);
    return A("action.dotnet." + name, props, std::move(children));
  }
  // Setting a variable logs "Variable OUT set to: ..." with the expanded value, which is how the
  // tests get to see what a managed action stored.
  static TNode Show(const std::string& description, const std::string& name, const std::string& value) {
    return A("action.variable.set", {{"description", description}, {"variablename", name}, {"newvalue", value}});
  }
  // Compares whole lines, so extra text before or after the expected line counts as a miss. Where
  // only a part is known, the tests search the output directly.
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Saves the project and returns its path, so one saved file can be run more than once. The same
  // name written again replaces the earlier file.
  std::string Project(const std::string& name, std::vector<TNode> actions, std::vector<TVar> vars = {}) const {
    const std::string file = Path(name);
    Save(file, ProjectText({{"Default", std::move(actions)}}, vars));
    return file;
  }
  // The install root in kwcmd's registry store.
  void SetInstallRoot(const std::string& root) const {
    KWTest::TScopedEnv registry("KW_REGISTRY_HOME", Path("registry").c_str());
    // A failed ASSERT in this helper marks the test as failed but returns only from the helper;
    // the calling test carries on.
    ASSERT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\.NETFramework\\InstallRoot", root));
  }
  TRun Run(const std::string& project) const { return Kwcmd({"--action-defs", Path("defs"), project}); }

  // These ids are stored as actiontypeid and come back in kwcmd's message about an unregistered
  // type. DotNet is static and cannot reach them, so the tests pass them in.
  const std::string LogAndSet = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E1}";
  const std::string Decide = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E2}";
  const std::string Shell = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E3}";
  const std::string Items = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E4}";
  const std::string Thrower = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E5}";
  const std::string Counter = "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94EA}";
};

} // namespace

TEST_F(KWCmdDotNetTest, StandardDecisionProgramAndIteratorActionsRun) {
  // The order carries the test: Greet has to fill RESULT before Show result reads it, and Shell
  // has to fill OUTPUT and CALLS before Show output does. The two decisions differ only in their
  // answer, and their children show whether the branch was entered.
  auto project = Project(
      "dotnet.kwp8",
      {DotNet("logandset", LogAndSet, "Greet", {{"Text", "from C#"}, {"Target", "RESULT"}}),
       Show("Show result", "OUT", "%RESULT%"),
       DotNet("decide", Decide, "Never", {{"Answer", "False"}}, {Show("Inside never", "OUT", "never")}),
       DotNet("decide", Decide, "Always", {{"Answer", "True"}}, {Show("Inside always", "OUT", "always")}),
       DotNet("shell", Shell, "Shell", {{"Script", "echo one; echo two; echo three 1>&2"}}),
       Show("Show output", "OUT", "%OUTPUT% in %CALLS%"),
       DotNet("items", Items, "Walk", {{"Items", "a,b,c"}, {"Variable", "ITEM"}}, {Show("Each", "OUT", "item %ITEM%")})},
      {{"RESULT", ""}, {"OUT", ""}, {"OUTPUT", ""}, {"CALLS", ""}, {"EXITCODE", ""}, {"ITEM", ""}});
  auto run = Run(project);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // A run that hosts .NET successfully writes nothing at all to standard error, not even a
  // warning.
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(Has(run, "[Running] Information Greet: hello from .NET instance 1")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Show result: Variable OUT set to: from C#")) << run.Out;
  EXPECT_FALSE(Has(run, "[Running] Information Inside never: Variable OUT set to: never")) << run.Out;
  EXPECT_TRUE(Has(run, "[Skipped] Success Never")) << "a decision that answers false succeeds\n" << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Inside always: Variable OUT set to: always")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Show output: Variable OUT set to: one|two|three in 1"))
      << "all output, standard error included, in one call after the end\n" << run.Out;
  // The child runs once for each part of "a,b,c", and ITEM holds the current part while it does.
  for (const char* item : {"a", "b", "c"})
    EXPECT_TRUE(Has(run, std::string("[Running] Information Each: Variable OUT set to: item ") + item)) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Walk: Iterator initialised with 3 items")) << run.Out;
}

TEST_F(KWCmdDotNetTest, AManagedExceptionFailsTheActionWithItsSourceAndStackTrace) {
  // What the run says; validation would stop it before.
  SetValidateOnRun(false);
  auto run = Run(Project("throw.kwp8", {DotNet("thrower", Thrower, "Throw")}));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // Searches for a part because more text may follow the message. The whole-line check further
  // down then proves that at least one such line ends right after "boom".
  EXPECT_NE(run.Out.find("[Running] Error Throw: Error executing Action : System.InvalidOperationException: boom"),
            std::string::npos)
      << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Throw: Source     : SampleActions")) << run.Out;
  EXPECT_NE(run.Out.find("[Running] Error Throw: StackTrace : "), std::string::npos) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Throw: Error executing Action : System.InvalidOperationException: boom"))
      << "the stack trace has its own line only\n" << run.Out;
  size_t frames = 0;
  // Starting again one character further on keeps the search from finding the same place forever.
  // One frame in total means the trace was logged once; a second copy inside the error message
  // would make it two.
  for (size_t at = run.Out.find("Samples.Thrower.Execute"); at != std::string::npos;
       at = run.Out.find("Samples.Thrower.Execute", at + 1))
    ++frames;
  EXPECT_EQ(frames, 1u) << run.Out;
}

// An integer property stored as no integer stops the run while validation is on; without it the
// object reads the default.
TEST_F(KWCmdDotNetTest, AnIntegerPropertyThatIsNoIntegerRunsWithItsDefaultOnlyWithoutValidation) {
  const std::string project = Project("count.kwp8", {DotNet("counter", Counter, "Count", {{"Times", "seven"}})});
  auto run = Run(project);
  // Validation ends the run with 11, a status of its own, where an action that fails while running
  // gives 1.
  EXPECT_EQ(run.Status, 11) << run.Out << run.Err;
  EXPECT_NE(run.Err.find("kwcmd: warning: Action \"Count\" in list \"Default\": the integer property Times cannot take "
                         "\"seven\"; it keeps \"5\"."),
            std::string::npos)
      << run.Err;
  // Written only now, so the run above still validated and the runs below do not.
  fs::create_directories(Path("config/Kilnworth8"));
  std::ofstream(Path("config/Kilnworth8/Kilnworth8.ini")) << "[Validation]\nValidateOnRun=0\n";
  // "seven" falls back to the default 5, while "12" is taken as stored. The second value shows
  // that the default does not simply win in all cases.
  for (const auto& [stored, line] : std::vector<std::pair<std::string, std::string>>{
           {"seven", "[Running] Information Count: times 5"}, {"12", "[Running] Information Count: times 12"}}) {
    run = Run(Project("count.kwp8", {DotNet("counter", Counter, "Count", {{"Times", stored}})}));
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_TRUE(Has(run, line)) << stored << "\n" << run.Out;
  }
}

TEST_F(KWCmdDotNetTest, AMissingAssemblyOrInterfaceFailsTheActionWithItsReason) {
  const struct {
    const char* Name;
    const char* ID;
    const char* Line;
  } cases[] = {
      {"missing", "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E6}", "[Running] Error Missing: Failed to load Assembly NoSuchAssembly"},
      {"notanaction", "{6A1F0C2B-1D3E-4F50-8A61-9B72C83D94E7}",
       "[Running] Error NotAnAction: Error executing Action : Action does not implement the IKWCustomAction interface"},
  };
  // Switched off so that the failures come from running the actions, which is where the expected
  // lines are logged.
  SetValidateOnRun(false);
  for (const auto& c : cases) {
    // One side is made a std::string so that the text is compared; two plain char pointers would
    // compare addresses.
    std::string description = c.Name == std::string("missing") ? "Missing" : "NotAnAction";
    auto run = Run(Project(std::string(c.Name) + ".kwp8", {DotNet(c.Name, c.ID, description)}));
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_TRUE(Has(run, c.Line)) << run.Out;
    // The last line a CI agent reads names the reason too.
    auto errors = Lines(run.Err);
    ASSERT_FALSE(errors.empty()) << run.Out;
    // Cuts the log prefix off at the first ": ", so "[Running] Error Missing: Failed to load
    // Assembly NoSuchAssembly" leaves "Failed to load Assembly NoSuchAssembly". In the second case
    // the later " : " stays part of the reason.
    EXPECT_NE(errors.back().find(std::string(c.Line).substr(std::string(c.Line).find(": ") + 2)), std::string::npos)
        << errors.back();
  }
}

TEST_F(KWCmdDotNetTest, AScriptEventCallsAPublicMethodOfTheInstance) {
  // The script is a child of the action and runs after it. It stores the method's result in ECHO,
  // and the following Show action brings it into the log.
  auto run = Run(Project(
      "invoke.kwp8",
      {DotNet("logandset", LogAndSet, "Greet", {{"Text", "x"}, {"Target", "RESULT"}},
              {A("action.script", {{"name", "AfterAction"},
                                   {"script", "WScript.SetVariable('ECHO', Action.InvokeAssemblyMethod('Echo', 'hi'));"},
                                   {"scriptlanguage", "JavaScript"}})}),
       Show("Show echo", "OUT", "%ECHO%")},
      {{"RESULT", ""}, {"ECHO", ""}, {"OUT", ""}}));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Show echo: Variable OUT set to: echo:hi:1"))
      << "the method runs on the action's own instance\n" << run.Out;
}

TEST_F(KWCmdDotNetTest, ProgramsKeepTheirExitCodesOnceTheRunTimeIsUp) {
  WithFilePackage();
  // The .NET action stands first on purpose: the run time has to be up already when the shell
  // ends. The program's 3 must reach the log, while kwcmd itself ends with 1 for the failed
  // action.
  auto run = Run(Project("exit.kwp8",
                         {DotNet("logandset", LogAndSet, "Greet", {{"Text", "x"}, {"Target", "RESULT"}}),
                          A("action.process.execute", {{"description", "Exit 3"}, {"programname", "/bin/sh"},
                                                       {"params", "-c \"exit 3\""}})},
                         {{"RESULT", ""}}));
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Exit 3: Program returned code  : 3")) << run.Out;
}

TEST_F(KWCmdDotNetTest, WithoutDotNetActionsTheRunTimeIsNeverStarted) {
  // With this setting the run time writes its start-up to standard error.
  ExtraEnvironment.push_back("MONO_LOG_LEVEL=debug");
  auto plain = Run(Project("plain.kwp8", {Show("Plain", "OUT", "plain")}, {{"OUT", ""}}));
  EXPECT_EQ(plain.Status, 0) << plain.Out << plain.Err;
  EXPECT_EQ((plain.Out + plain.Err).find("Mono"), std::string::npos) << "the packages hold .NET definitions, the project none of their actions\n" << plain.Out << plain.Err;

  // The counterpart to the run above: with the same environment, a project that does hold a .NET
  // action must produce the text. Without it, the absence in the first run would prove nothing.
  auto dotNet = Run(Project("dotnet.kwp8", {DotNet("logandset", LogAndSet, "Greet", {{"Text", "x"}, {"Target", "RESULT"}})},
                            {{"RESULT", ""}}));
  EXPECT_EQ(dotNet.Status, 0) << dotNet.Out << dotNet.Err;
  EXPECT_NE((dotNet.Out + dotNet.Err).find("Mono"), std::string::npos) << "the setting shows a start\n" << dotNet.Out << dotNet.Err;
}

TEST_F(KWCmdDotNetTest, WhenHostingCannotStartItWarnsOnceAndTheProjectDoesNotRun) {
  // Two .NET actions and a plain one: the two show that the hosting warning is not repeated for
  // each of them, the plain one that not even an ordinary action gets to run.
  auto project = Project("left.kwp8",
                         {DotNet("logandset", LogAndSet, "Greet", {{"Text", "x"}, {"Target", "RESULT"}}),
                          DotNet("decide", Decide, "Decide"), Show("Plain", "OUT", "plain")},
                         {{"RESULT", ""}, {"OUT", ""}});
  // An empty install root gives no frameworks, so the registration fails at its first step.
  SetInstallRoot("");
  auto run = Run(project);
  EXPECT_EQ(run.Status, 13) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& l) { return l.find(".NET hosting could not be started") != std::string::npos; }),
            1)
      << run.Err;
  EXPECT_NE(run.Err.find("Unable to load the CLR for .NET Framework version v4.0 - Kilnworth requires at least version 2.0 "
                         "of the .NET framework."),
            std::string::npos)
      << run.Err;
  // The hosting warning appears once, but both unregistered types are named, each with the id of
  // its definition.
  for (const auto& [type, id] : {std::pair{"action.dotnet.logandset", LogAndSet}, std::pair{"action.dotnet.decide", Decide}})
    EXPECT_NE(run.Err.find(std::string("kwcmd: action type \"") + type + "\" is not registered: its action definition " + id),
              std::string::npos)
        << run.Err;
  // No action of any kind has logged a line, the plain one included.
  EXPECT_EQ(run.Out.find("[Running]"), std::string::npos) << "nothing runs\n" << run.Out;
}
