/*
 * Drives whole builds through TProjectRunner, nearly always on a real TStepper, and checks what a
 * host sees of them: the journal of actions that ran, the messages posted to the application, the
 * completion callback and the run result. A build does not end inside Run: the test's thread has
 * to keep calling Pump until OnCompleted has raised Completed. Init comes first, then SetProject,
 * then the optional choice of lists or actions, then Run. Since a runner accepts Init only once,
 * the tests that build repeatedly make a local runner for each build.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

// A project runner on a real stepper worker, with a start list "Default".
class ProjectRunnerTest : public testing::Test {
protected:
  void SetUp() override {
    InitEngineTests();
    // The journal is reached through static calls, so entries of an earlier test would otherwise
    // be counted in this one.
    TJournal::Clear();
    TStepper::SetPumpIntervalMs(5);
    App->Project = Project;
    Start = Project->Lists()->AddNewActionList("Default");
  }
  // Prepares the shared runner in the order it demands: SetProject throws while no stepper has
  // been set. The callback only counts, so a test can tell a single completion from a repeated
  // one.
  void Bind() {
    Runner.Init(std::make_shared<TStepper>());
    Runner.SetProject(App, Project);
    Runner.OnCompleted = [this](TProjectRunner&) { ++Completed; };
  }
  // Pumps until command processing has completed; collects what replies 99 raised.
  void PumpUntilCompleted() {
    // The limit of 400 pumps turns a build that never ends into a failed check of Completed
    // instead of a test that hangs.
    for (int i = 0; i < 400 && Completed == 0; ++i) {
      try {
        Runner.Pump(5);
      } catch (const std::exception& e) {
        // Completed is already above zero here when the callback ran inside the same Pump call
        // that then threw. The suffix records that order for the test that checks it.
        Raised.push_back(std::string(e.what()) + (Completed ? " after 20" : ""));
      }
    }
  }
  static std::vector<std::string> Journal() { return TJournal::Entries(); }
  bool Posted(uint32_t id) const {
    for (auto i : App->Actions->Ids())
      if (i == id) return true;
    return false;
  }

  std::shared_ptr<TTestApplication> App = std::make_shared<TTestApplication>();
  std::shared_ptr<TEngineProject> Project = MakeObject<TEngineProject>();
  std::shared_ptr<ITarget> Start;
  // Declared after App, Project and Start, so it is destroyed before them.
  TProjectRunner Runner;
  int Completed = 0;
  std::vector<std::string> Raised;
};

// Walks the runner through its setup states: without a stepper the calls throw, with a stepper
// alone it still cannot run, and with a project as well it can.
TEST_F(ProjectRunnerTest, UsageErrors) {
  const std::string notInitialised =
      "Init needs to be called before interacting with the Project Runner. The stepper has not been initialise.";
  // All six calls go to the same runner, so a refused call must leave it uninitialised or the next
  // one would not give the same message.
  const std::vector<std::function<void()>> calls = {
      [&] { Runner.SetProject(App, Project); }, [&] { Runner.Run(); },      [&] { Runner.Stop(); },
      [&] { Runner.TerminateAction(); },         [&] { Runner.SkipPauseInterval(); }, [&] { Runner.Shutdown(); }};
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const EProjectRunnerException& e) {
      EXPECT_EQ(e.what(), notInitialised);
    }
  }
  // Unlike the calls above, the state can be asked for before Init without an exception.
  EXPECT_FALSE(Runner.GetState().CanRun());
  Runner.Init(std::make_shared<TStepper>());
  try {
    Runner.Init(std::make_shared<TStepper>());
    ADD_FAILURE() << "no exception";
  } catch (const EProjectRunnerException& e) {
    // Both sides are character pointers here, so the text has to be compared with STREQ; above,
    // one side is a std::string and EQ compares the text.
    EXPECT_STREQ(e.what(), "Init can only be called once for the project runner.");
  }
  EXPECT_FALSE(Runner.GetState().CanRun()); // no project yet
  Runner.SetProject(App, Project);
  EXPECT_TRUE(Runner.GetState().CanRun());
  EXPECT_TRUE(Runner.GetState().IsStopped());
}

// A TTestStepper compiles as an argument of Init, so the mismatch shows only at run time, and it
// does so in Init, before a project is set.
TEST_F(ProjectRunnerTest, AStepperThatIsNoWorkerIsRefused) {
  try {
    Runner.Init(std::make_shared<TTestStepper>());
    FAIL() << "no exception";
  } catch (const EProjectRunnerException& e) {
    EXPECT_STREQ(e.what(), "The debug stepper passed to TProjectRunner is not an omni thread worker.");
  }
}

TEST_F(ProjectRunnerTest, ABuildRunsTheStartListAndAnnouncesItsStartAndEnd) {
  AddAction<TRecordAction>(Start->GetRootAction(), "A");
  AddAction<TRecordAction>(Start->GetRootAction(), "B");
  Bind();
  Runner.Run();
  PumpUntilCompleted();
  EXPECT_EQ(Completed, 1);
  EXPECT_TRUE(Raised.empty());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B"}));
  EXPECT_TRUE(Posted(TCoreBuildStartMessage::kMsgID)) << App->Actions->Trace();
  EXPECT_TRUE(Posted(TCoreBuildEndMessage::kMsgID)) << App->Actions->Trace();
  EXPECT_TRUE(Runner.GetRunResult());
  // The entry list is recorded by its object ID, and exactly once for the build.
  EXPECT_EQ(App->EntryActionListIDs(), (std::vector<std::string>{Start->GetObjectID()}));
}

TEST_F(ProjectRunnerTest, AStartListWithoutAnExecutableActionEndsWithTheException) {
  // The list is not empty but has nothing to execute. That raises an exception, while a list with
  // no actions at all ends quietly, as the next test shows.
  AddAction<TRecordAction>(Start->GetRootAction(), "Off")->SetEnabled(false);
  Bind();
  Runner.Run();
  PumpUntilCompleted();
  // 99 comes first, then 20; when both are queued, Pump raises 99's exception once 20 is delivered
  // too, so a host that waits for its next wake-up after a failure is not left waiting for an end
  // already posted. The task posts 20 just after 99, so a pump can also come between the two: then
  // 20 wakes the host and the next pump delivers it. Either way the failure is raised once and the
  // end arrives.
  ASSERT_EQ(Raised.size(), 1u);
  EXPECT_TRUE(Raised[0] == "ProcessInitialStepMode - first action is nil after 20" ||
              Raised[0] == "ProcessInitialStepMode - first action is nil")
      << Raised[0];
  EXPECT_EQ(Completed, 1);
  EXPECT_TRUE(Journal().empty());
}

// A host cannot rely on start and end messages coming in pairs: here the end is posted although no
// start was.
TEST_F(ProjectRunnerTest, AnEmptyStartListRunsNothingButTheEndIsAnnounced) {
  Bind();
  Runner.Run();
  PumpUntilCompleted();
  EXPECT_EQ(Completed, 1);
  EXPECT_TRUE(Raised.empty());
  EXPECT_FALSE(Posted(TCoreBuildStartMessage::kMsgID)) << App->Actions->Trace();
  EXPECT_TRUE(Posted(TCoreBuildEndMessage::kMsgID)) << App->Actions->Trace();
}

// With B and D selected, the journal is B, D without children and B, B1, D with them. A and C stay
// out in both cases.
TEST_F(ProjectRunnerTest, ARunOfSelectedActionsRunsCopiesAndPutsTheStoredListBack) {
  struct TCase {
    bool IncludeChildren;
    std::vector<std::string> Journal;
    TProjectStartMode Mode;
  };
  for (const auto& c : {TCase{false, {"ran B", "ran D"}, smRunSelectedAction},
                        TCase{true, {"ran B", "ran B1", "ran D"}, smRunSelectedActionAndChildren}}) {
    TJournal::Clear();
    Project = MakeObject<TEngineProject>();
    App->Project = Project;
    Start = Project->Lists()->AddNewActionList("Default");
    AddAction<TRecordAction>(Start->GetRootAction(), "A");
    auto b = AddAction<TRecordAction>(Start->GetRootAction(), "B");
    AddAction<TRecordAction>(b, "B1");
    AddAction<TRecordAction>(Start->GetRootAction(), "C");
    auto d = AddAction<TRecordAction>(Start->GetRootAction(), "D");
    // Left at 1 from the first case, this would end the second case's pump loop before its first
    // pump.
    Completed = 0;
    TProjectRunner runner;
    runner.Init(std::make_shared<TStepper>());
    runner.SetProject(App, Project);
    runner.OnCompleted = [this](TProjectRunner&) { ++Completed; };
    // The selection is handed to the runner's project task, so it follows SetProject and precedes
    // Run. The children flag alone decides the start mode read back below.
    runner.GetProjectTask()->SetupForRunSelected(Start, {b, d}, c.IncludeChildren);
    EXPECT_EQ(runner.GetProjectTask()->GetStartMode(), c.Mode);
    runner.Run();
    // Nothing is caught in this loop, so an exception from Pump fails the test directly.
    for (int i = 0; i < 400 && Completed == 0; ++i) runner.Pump(5);
    ASSERT_EQ(Completed, 1);
    EXPECT_EQ(Journal(), c.Journal) << c.IncludeChildren;
    // The lookup must return the very object stored before the run, not an equal copy of it.
    EXPECT_EQ(Project->Lists()->GetListByTargetID(Start->GetTargetID()), Start);
    // The selected action itself must carry the outcome, since b is the stored action and not the
    // one made for the run.
    EXPECT_EQ(b->GetActionStatus(), bsCompleted) << c.IncludeChildren;
  }
}

TEST_F(ProjectRunnerTest, NamedListsRunOneAfterAnother) {
  auto one = Project->Lists()->AddNewActionList("One");
  AddAction<TRecordAction>(one->GetRootAction(), "1");
  auto two = Project->Lists()->AddNewActionList("Two");
  AddAction<TRecordAction>(two->GetRootAction(), "2");
  AddAction<TRecordAction>(Start->GetRootAction(), "start");
  Bind();
  // Naming lists replaces the start list, so the action "start" must not appear in the journal.
  Runner.SetTargetsToRun({one, two});
  Runner.Run();
  PumpUntilCompleted();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran 1", "ran 2"}));
  // Only the first list sets the entry list and announces the start.
  EXPECT_EQ(App->EntryActionListIDs(), (std::vector<std::string>{one->GetObjectID()}));
  int starts = 0;
  for (auto id : App->Actions->Ids()) starts += id == TCoreBuildStartMessage::kMsgID;
  EXPECT_EQ(starts, 1);
}

TEST_F(ProjectRunnerTest, ANamedListRunsInAProjectWithoutAStartList) {
  // Start still holds the list object, but the project no longer knows it, so the build has only
  // the named list to go by.
  Project->Lists()->RemoveActionList(Start);
  auto other = Project->Lists()->AddNewActionList("Other");
  AddAction<TRecordAction>(other->GetRootAction(), "other");
  Bind();
  Runner.SetTargetsToRun({other});
  Runner.Run();
  PumpUntilCompleted();
  EXPECT_EQ(Completed, 1);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(Raised.empty()) << Raised.front();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran other"}));
  EXPECT_TRUE(Runner.GetRunResult());
}

// The counters begin at 5. Each build sets them to 0 and its one failure raises them to 1; without
// the reset they would read 6 after the first build and 7 after the second.
TEST_F(ProjectRunnerTest, EveryBuildStartsWithItsErrorCountersAtZero) {
  for (const char* name : {"KWERRORCOUNT", "KWBUILDERRORS", "KWIGNOREDERRORS", "KWIGNOREDBUILDERRORS"})
    Project->Variables->AddVariable(name, "", btInteger, "", "5", false, false, false, "", "");
  auto failing = AddAction<TRecordAction>(Start->GetRootAction(), "F");
  failing->Result = false;
  // Ignoring the failure is what makes the two IGNORED counters move along with the other two.
  failing->SetIgnoreFailure(true);
  for (int build = 0; build < 2; ++build) {
    Completed = 0;
    TProjectRunner runner;
    runner.Init(std::make_shared<TStepper>());
    runner.SetProject(App, Project);
    runner.OnCompleted = [this](TProjectRunner&) { ++Completed; };
    runner.Run();
    for (int i = 0; i < 400 && Completed == 0; ++i) runner.Pump(5);
    ASSERT_EQ(Completed, 1);
    // One ignored failure in this build: the counters do not add up across builds.
    for (const char* name : {"KWERRORCOUNT", "KWBUILDERRORS", "KWIGNOREDERRORS", "KWIGNOREDBUILDERRORS"})
      EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue(name)), "1") << name << " build " << build;
  }
}

TEST_F(ProjectRunnerTest, StopSignalsTheTokenUntilTheBuildHasCompleted) {
  auto sleeper = AddAction<TSleepAction>(Start->GetRootAction(), "S");
  AddAction<TRecordAction>(Start->GetRootAction(), "After");
  Bind();
  Runner.Run();
  // Waits until the action is running on the worker, so that Stop meets a build in the middle of
  // an action and not one yet to begin.
  ASSERT_EQ(sleeper->Started.WaitFor(kGuardMs), TWaitResult::wrSignaled);
  // The runner's state may follow the worker only after some pumping, so Stop is held back until
  // the state allows it, for at most 50 pumps.
  for (int i = 0; i < 50 && !Runner.GetState().CanStop(); ++i) Runner.Pump(5);
  Runner.Stop();
  // The action is woken only after Stop. In the other order it could finish and let "After" start
  // before the stop arrived. The running action still completes, hence "slept S" in the journal.
  sleeper->Wake.SetEvent();
  PumpUntilCompleted();
  EXPECT_EQ(Completed, 1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slept S"})) << App->Actions->Trace();
  EXPECT_FALSE(Runner.GetRunResult());
}

} // namespace
