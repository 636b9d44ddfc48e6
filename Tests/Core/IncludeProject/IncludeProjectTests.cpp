// Include Project on the real engine: small project files written into a private folder are opened
// by an application object and run by the project runner on a stepper, as the command-line host
// does; every status message of the run is collected on the main thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "Core/Application/Orvel.Core.Application.h"
#include "Core/CoreActions/ProjectText.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.h"

using namespace Orvel;
using namespace KWProjectText;
namespace fs = std::filesystem;

namespace {

// Collects "<level> <text>" for every status message, and the end status of every action.
class TCollector : public TMessageHandlerTable {
public:
  // Run posts an export-log message with an ID of its own as the last message of a build.
  // LastMarker takes that ID, which tells Run that the messages queued ahead of it have been
  // handled. A status line starts with the name of its level, as in "Error Included project
  // reported a failure".
  TCollector() {
    On<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
      Messages.push_back(EnumName(m.Status) + " " + m.MessageText);
    });
    On<TCoreBuildExportLogMessage>([this](const TCoreBuildExportLogMessage& m) { LastMarker = m.CallingActionID; });
  }
  std::vector<std::string> Messages;
  std::string LastMarker;
};

// What is left of a run once its application is closed. Has wants the whole line with its level in
// front, so it also checks whether something was a warning or an error; Mentions finds a piece of
// text in any line, whatever the level.
struct TBuild {
  bool Result = false;
  std::vector<std::string> Messages;
  // Text of the last exception that came out of the runner's pump, empty if there was none. It is
  // added to the output of failed checks.
  std::string Raised;
  bool Has(const std::string& line) const { return std::find(Messages.begin(), Messages.end(), line) != Messages.end(); }
  bool Mentions(const std::string& text) const {
    return std::any_of(Messages.begin(), Messages.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
  }
  std::string Text() const {
    std::string out;
    for (const auto& m : Messages) out += m + "\n";
    return out + (Raised.empty() ? "" : "raised: " + Raised + "\n");
  }
};

// A test writes its projects with Write, gives the path of the host project to Run and looks at
// the messages in the returned TBuild. Include, Param, SetVar and Raise make the nodes those
// projects are built from. A project is closed before Run returns, so a test that cares about a
// variable's value has to make the project itself report it.
class IncludeProjectTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    // Run calls CheckSynchronize on the test's thread to have messages delivered, so this thread
    // is named the main thread before the core starts up.
    SetMainThreadID(std::this_thread::get_id());
    InitCore();
    TStepper::SetPumpIntervalMs(5);
  }
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char tmpl[] = "/tmp/kw-include-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }
  // Creates the folders in between, so a name such as "lib/b.kwp8" needs no preparation. The full
  // path it returns is what Run takes; include actions use the short relative name.
  std::string Write(const std::string& name, const std::string& text) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    Save(Path(name), text);
    return Path(name);
  }

  // Runs the project's main list as a build and collects its messages.
  static TBuild Run(const std::string& file) {
    TBuild build;
    auto app = std::make_shared<TKWApplication>(false);
    app->LoadProject(file, TProjectLogMode::DontLoad);
    app->ResetVariables();
    auto collector = std::make_shared<TCollector>();
    // The dispatcher is connected before the runner starts, so that the first messages of the
    // build are collected too.
    auto dispatcher = TMessageDispatcherFactory::CreateUIDispatcher();
    dispatcher->SetTarget(std::static_pointer_cast<IMessageTarget>(collector));
    dispatcher->SetEnabled(true);
    dispatcher->SetChannel(app->GetActionMessageChannel());
    {
      TProjectRunner runner;
      bool completed = false;
      runner.Init(std::make_shared<TStepper>());
      runner.SetProject(app, app->GetProject());
      runner.OnCompleted = [&](TProjectRunner&) { completed = true; };
      runner.Run();
      // The limit on the rounds turns a build that hangs into a failed expectation, so the test
      // program does not wait forever. An exception is noted and the pumping goes on, since the
      // runner may still have to report its completion.
      for (int i = 0; i < 4000 && !completed; ++i) {
        try {
          runner.Pump(5);
        } catch (const std::exception& e) {
          build.Raised = e.what();
        }
        // Handlers run on this thread and only when it asks for them, so each round also gives
        // waiting messages a chance to be delivered.
        CheckSynchronize(1);
      }
      EXPECT_TRUE(completed) << "the build did not end";
      build.Result = runner.GetRunResult();
      runner.Shutdown();
    }
    // The runner can be done while messages still wait in the queue. A message with a new unique
    // ID is posted behind them, and the loop waits until the collector has seen it; without this
    // the last lines of a build could be missing. This wait is limited as well.
    const std::string marker = NewGUIDString();
    app->GetActionMessageChannel()->GetQueue().PostMessage(TCoreBuildExportLogMessage(marker));
    for (int i = 0; i < 2000 && collector->LastMarker != marker; ++i) CheckSynchronize(5);
    // The dispatcher lets go of the channel before the application that owns the channel closes
    // its project.
    dispatcher->SetEnabled(false);
    dispatcher->SetChannel(nullptr);
    app->CloseProject();
    build.Messages = collector->Messages;
    return build;
  }

  // The file may be relative; it is then taken from the folder of the project that includes it, as
  // "../a.kwp8" inside x/b.kwp8 shows. Without further properties the included project runs its
  // default list and shares the host's variables.
  static TNode Include(const std::string& file, std::vector<std::pair<std::string, std::string>> props = {},
                       std::vector<TNode> parameters = {}) {
    props.insert(props.begin(), {{"description", "Include"}, {"projectfile", file}});
    return A("action.project.include", props, parameters);
  }
  // The third argument names the host variable that receives the value after the included run;
  // left empty, nothing is copied back.
  static TNode Param(const std::string& name, const std::string& value, const std::string& out = "") {
    return A("projectparameter", {{"name", name}, {"strvalue", value}, {"outoutvariablename", out}});
  }
  static TNode SetVar(const std::string& name, const std::string& value) {
    return A("action.variable.set", {{"description", "Set " + name}, {"variablename", name}, {"newvalue", value}});
  }
  // Serves as a tripwire: placed where a run must not come, its text in the log shows that the run
  // got there.
  static TNode Raise(const std::string& text) {
    return A("action.raise", {{"description", "Raise"}, {"exceptionmessage", text}});
  }

  std::string Dir;
};

TEST_F(IncludeProjectTest, ParametersReachTheNamedListAndTheIncludedVariablesAndOutVariablesComeBack) {
  // The main list raises, so the build can succeed only if "runactionlist" leads to Sub. P is an
  // argument of that list and GREETING a variable of the project, which covers both places a
  // parameter can go.
  Write("lib/b.kwp8",
        ProjectText({{"Default", {Raise("the main list must not run")}},
                 {"Sub",
                  {SetVar("P", "%P%+%GREETING%")},
                  {A("target.arg", {{"name", "P"}, {"paramtype", "paString"}})}}},
                {{"GREETING", "none"}}));
  // The value travels like this: HOSTVAL gives P the text "from host", GREETING changes from
  // "none" to "hi", Sub joins them to "from host+hi", and that ends up in OUTV. MISSING matches
  // nothing and costs only a warning.
  auto host = Write("a.kwp8", ProjectText({{"Default",
                                        {Include("lib/b.kwp8", {{"runactionlist", "Sub"}, {"sharehostvariablenamespace", "false"}},
                                                 {Param("P", "%HOSTVAL%", "OUTV"), Param("GREETING", "hi"),
                                                  Param("MISSING", "x")})}}},
                                      {{"HOSTVAL", "from host"}, {"OUTV", ""}}));
  auto build = Run(host);
  EXPECT_TRUE(build.Result) << build.Text();
  EXPECT_TRUE(build.Has("Information Including Project: lib/b.kwp8")) << build.Text();
  EXPECT_TRUE(build.Has("Warning Warning -  Variable : [MISSING] does not exist in the included project")) << build.Text();
  EXPECT_TRUE(build.Has("Success Included project successfully run")) << build.Text();
  EXPECT_TRUE(build.Has("Success Out variable [OUTV] was set to [from host+hi].")) << build.Text();
  EXPECT_FALSE(build.Mentions("the main list must not run")) << build.Text();
}

TEST_F(IncludeProjectTest, UndefinedVariablesFailWhenAskedAndAFailingIncludedRunFailsTheAction) {
  Write("b.kwp8", ProjectText({{"Default", {Raise("broken in %KWPROJECTFILENAME%")}}}));
  // The same unknown parameter as in the test before, now with "failifundefinedvars": the warning
  // becomes an error and the included project is not started.
  auto strict = Write("strict.kwp8", ProjectText({{"Default",
                                               {Include("b.kwp8", {{"sharehostvariablenamespace", "false"},
                                                                   {"failifundefinedvars", "true"}},
                                                        {Param("MISSING", "x")})}}}));
  auto build = Run(strict);
  EXPECT_FALSE(build.Result) << build.Text();
  EXPECT_TRUE(build.Has("Error Error - Variable : [MISSING] does not exist in the included project")) << build.Text();
  EXPECT_FALSE(build.Mentions("broken in")) << "the included project never ran\n" << build.Text();

  auto failing = Write("failing.kwp8", ProjectText({{"Default", {Include("b.kwp8")}}}));
  build = Run(failing);
  EXPECT_FALSE(build.Result) << build.Text();
  // The name in the message is b.kwp8 and not failing.kwp8, so %KWPROJECTFILENAME% stands for the
  // included project while that one runs.
  EXPECT_TRUE(build.Mentions("broken in b.kwp8")) << "the included project's messages reach the host's log\n" << build.Text();
  EXPECT_TRUE(build.Has("Error Included project reported a failure")) << build.Text();
  EXPECT_TRUE(build.Mentions("Errors  : ")) << build.Text();
}

TEST_F(IncludeProjectTest, ASharedNamespaceLetsTheIncludedProjectChangeTheHostsVariables) {
  Write("b.kwp8", ProjectText({{"Default", {SetVar("COUNTER", "%COUNTER%-changed")}}}));
  // The host checks the value itself, after the include: COUNTER must have gone from "start" to
  // "start-changed", otherwise the condition holds and the raise fails the build.
  auto host = Write("a.kwp8", ProjectText({{"Default",
                                        {Include("b.kwp8"),
                                         A("action.ifthen", {{"description", "Check"}, {"value1", "%COUNTER%"},
                                                             {"operator", "coNotEqual"}, {"value2", "start-changed"}},
                                           {Raise("COUNTER is %COUNTER%")})}}},
                                      {{"COUNTER", "start"}}));
  auto build = Run(host);
  EXPECT_TRUE(build.Result) << build.Text();
  EXPECT_FALSE(build.Mentions("COUNTER is")) << build.Text();
}

TEST_F(IncludeProjectTest, ARecursionIsRefusedThroughRelativePathsLinksAndCycles) {
  // A project that includes itself, spelled four ways.
  for (std::string spelling : {"self.kwp8", "./self.kwp8", "sub/../self.kwp8", "link.kwp8", "%KWPROJECT%"}) {
    auto self = Write("self.kwp8", ProjectText({{"Default", {Include(spelling)}}}));
    std::error_code ec;
    // create_symlink fails if the name exists, and each earlier round left a link behind. In the
    // first round there is none, and the error_code overload accepts that.
    fs::remove(Path("link.kwp8"), ec);
    // The folder has to exist for "sub/../self.kwp8" to lead anywhere on the file system.
    fs::create_directories(Path("sub"));
    fs::create_symlink(self, Path("link.kwp8"));
    auto build = Run(self);
    EXPECT_FALSE(build.Result) << spelling << "\n" << build.Text();
    EXPECT_TRUE(build.Has("Error Recursion detected, a project cannot include itself. Use Run Target to run a different "
                          "target."))
        << spelling << "\n" << build.Text();
  }
  // A includes B, which includes A again.
  Write("x/b.kwp8", ProjectText({{"Default", {Include("../a.kwp8")}}}));
  auto a = Write("a.kwp8", ProjectText({{"Default", {Include("x/b.kwp8")}}}));
  auto build = Run(a);
  EXPECT_FALSE(build.Result) << build.Text();
  EXPECT_TRUE(build.Has("Information Including Project: x/b.kwp8")) << build.Text();
  EXPECT_TRUE(build.Has("Error Recursion detected, a project cannot include itself. Use Run Target to run a different "
                        "target."))
      << build.Text();
  // A count of 2 would mean that A was opened again from B and the cycle was noticed one turn too
  // late.
  EXPECT_EQ(std::count(build.Messages.begin(), build.Messages.end(), "Information Including Project: x/b.kwp8"), 1)
      << "B is opened once\n" << build.Text();
}

TEST_F(IncludeProjectTest, LoggedParametersAndOutVariablesNeverShowAPassword) {
  // The secret goes into a password variable of the included project and comes back into a
  // variable of the host that is no password.
  Write("b.kwp8", ProjectText({{"Default", {SetVar("PWD", "%PWD%")}}}, {{"PWD", "", "btPassword"}}));
  // BACK is an ordinary variable, so its own type cannot be the reason for the stars in the log;
  // the masking has to follow the value from its password variables.
  auto host = Write("a.kwp8",
                    ProjectText({{"Default", {Include("b.kwp8", {{"sharehostvariablenamespace", "false"}, {"logparameters", "true"}},
                                                      {Param("PWD", "%SECRET%", "BACK")})}}},
                                {{"SECRET", "hunter2", "btPassword"}, {"BACK", ""}}));
  auto build = Run(host);
  EXPECT_TRUE(build.Result) << build.Text();
  EXPECT_TRUE(build.Has("Information [PWD] set to [*****]")) << build.Text();
  EXPECT_TRUE(build.Has("Success Out variable [BACK] was set to [*****].")) << build.Text();
  EXPECT_FALSE(build.Mentions("hunter2")) << build.Text();
}

TEST_F(IncludeProjectTest, AStopRunInTheIncludedProjectEndsTheWholeRun) {
  // There is a raise behind the stop in b and another behind the include in the host. Both texts
  // begin with "after the", so one check covers both lists.
  Write("b.kwp8", ProjectText({{"Default", {A("action.build.stop", {{"description", "Stop"}, {"buildresult", "true"}}),
                                            Raise("after the stop in b")}}}));
  auto host = Write("a.kwp8", ProjectText({{"Default", {Include("b.kwp8"), Raise("after the include")}}}));
  auto build = Run(host);
  EXPECT_TRUE(build.Result) << "Stop Run asked for success\n" << build.Text();
  // Either closing message is accepted; what counts is that the run succeeds and that neither
  // raise is reached.
  EXPECT_TRUE(build.Has("Information Included project stopped the run") || build.Has("Success Included project successfully run"))
      << build.Text();
  EXPECT_FALSE(build.Mentions("after the")) << build.Text();
  EXPECT_FALSE(build.Mentions("reported a failure")) << build.Text();
}

TEST_F(IncludeProjectTest, AMissingProjectOrListFailsWithTheReason) {
  auto missing = Write("a.kwp8", ProjectText({{"Default", {Include("nowhere.kwp8")}}}));
  auto build = Run(missing);
  EXPECT_FALSE(build.Result) << build.Text();
  EXPECT_TRUE(build.Mentions("Failed to load project: nowhere.kwp8")) << build.Text();

  Write("b.kwp8", ProjectText({{"Default", {SetVar("X", "1")}}}));
  // The project file exists and loads, so the unknown list name is the only thing that can fail
  // here.
  auto noList = Write("c.kwp8", ProjectText({{"Default", {Include("b.kwp8", {{"runactionlist", "Nope"}})}}}));
  build = Run(noList);
  EXPECT_FALSE(build.Result) << build.Text();
  EXPECT_TRUE(build.Has("Error Target [Nope] not found in project")) << build.Text();
}

} // namespace
