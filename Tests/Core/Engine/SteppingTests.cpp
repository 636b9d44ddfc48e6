/*
 * Drives a runner with step, run, pause, stop and terminate commands and checks the run state, the
 * journal of executed actions and the ids of the posted messages. Most cases call the runner
 * directly on the test's thread. Two go through the stepper's command loop, with the command
 * queued beforehand. Cases that act on a running action start Run() on a second thread, wait for
 * an event the action sets, send their command and then join the thread before they read the
 * journal.
 */
#include <thread>

#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

// An action that becomes terminable while it runs, as one does once it has started a process.
class TArmingAction : public TKWAction {
  ORVEL_CLASS(TArmingAction, TKWAction)
public:
  // Holds the run between two events: the test waits for Armed, reads the run state while the
  // action can still be terminated, and then sets Wake. The limit kGuardMs keeps a missing Wake
  // from blocking the build thread for good.
  bool Execute() override {
    SetCanTerminate(true);
    Armed.SetEvent();
    Wake.WaitFor(kGuardMs);
    SetCanTerminate(false);
    return true;
  }
  TEvent Armed{true, false};
  TEvent Wake{true, false};
};
// The class declares no attributes; the cast only marks b as used.
ORVEL_DEFINE_CLASS(TArmingAction, b) { (void)b; }


TEST_F(EngineTest, AStepIntoFromStoppedPausesAtTheFirstActionBeforeItRuns) {
  auto a = Add<TRecordAction>("A");
  Add<TRecordAction>("B");
  Runner->HandleCommandStepInto(Stepper);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{5140, 5153})) << Trace();
  EXPECT_EQ(RunState(), asPaused);
  EXPECT_EQ(Runner->GetNextAction(), a);
  EXPECT_TRUE(Journal().empty());

  // The next step runs exactly that action and pauses at the following one.
  App->Actions->Clear();
  Runner->HandleCommandStepInto(Stepper);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"}));
  EXPECT_EQ(RunState(), asPaused);
  EXPECT_EQ(Runner->GetNextAction()->GetDescription(), "B");
  // The order counts: 5153, which also closed the list of the first step, comes last, so the new
  // pause is reported after the messages of the action that ran.
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{5124, 5154, 5150, 5151, 5162, 5123, 5153})) << Trace();

  // The last step ends the list.
  App->Actions->Clear();
  // B is the last action, so there is no following one to pause at and the step ends in asStopped.
  Runner->HandleCommandStepOver(Stepper);
  EXPECT_EQ(RunState(), asStopped);
  EXPECT_EQ(App->Actions->Posted().back().Line, "5141 true") << Trace();
}

TEST_F(EngineTest, ABreakpointOnTheFirstActionPausesBeforeItAndRunGoesOn) {
  auto a = Add<TRecordAction>("A");
  Add<TRecordAction>("B");
  a->CreateBreakPoint();
  Run();
  EXPECT_EQ(RunState(), asPaused);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(a->GetActionStatus(), bsBreak);
  EXPECT_TRUE(Posted(5153)) << Trace();

  Run(); // the breakpoint still fires, but a paused run does not test it again
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B"}));
  EXPECT_EQ(RunState(), asStopped);
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(EngineTest, ABreakpointOnALaterActionPausesTheRunThere) {
  Add<TRecordAction>("A");
  auto b = Add<TRecordAction>("B");
  b->CreateBreakPoint();
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"}));
  EXPECT_EQ(RunState(), asPaused);
  // The run already stands at B, so the second Run goes on from there and does not repeat A.
  Runner->SetEnableBreakPoints(false);
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B"}));
}

TEST_F(EngineTest, TheStepperRunsTheListThroughItsCommandLoop) {
  auto a = Add<TRecordAction>("A");
  a->CreateBreakPoint();
  Add<TRecordAction>("B");
  // Queued first because ProcessCommands returns only when the run is over. It pauses at A's
  // breakpoint on this same thread, and nobody else could send the command that lets it go on.
  Runner->SendRunCommand(); // waiting for the paused run's next command
  Stepper->ProcessCommands(Runner, TSteppingMode::None, nullptr);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B"}));
  EXPECT_EQ(Stepper->TargetCount(), 0);
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(EngineTest, AStepIntoStartFromTheStepperStepsOnceAndThenRuns) {
  Add<TRecordAction>("A");
  Add<TRecordAction>("B");
  // Only one command is queued, yet both actions run: the paused start takes the step, and the
  // rest goes through without a further command.
  Runner->SendStepIntoCommand(); // the command the paused start waits for
  Stepper->ProcessCommands(Runner, TSteppingMode::SteppingInto, nullptr);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B"}));
  const auto ids = Ids();
  // Guards the two index reads below; EXPECT would carry on with a list that is too short.
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[0], 5140u) << Trace();
  EXPECT_EQ(ids[1], 5153u) << Trace();
}

TEST_F(EngineTest, AStopWhilePausedPutsTheNextActionBack) {
  auto a = Add<TRecordAction>("A");
  a->CreateBreakPoint();
  Run();
  ASSERT_EQ(a->GetActionStatus(), bsBreak);
  // Drops the messages of the run up to the breakpoint, so that the single 5154 below is what the
  // stop itself posts.
  App->Actions->Clear();
  Runner->InteruptWithStop();
  EXPECT_EQ(a->GetActionStatus(), bsReady);
  EXPECT_EQ(Ids(), (std::vector<uint32_t>{5154}));
  // A refused selection must leave the breakpoints enabled, as they were before the call.
  EXPECT_THROW(Runner->RunSelection({a}), EActionListRunnerException);
  EXPECT_TRUE(Runner->GetEnableBreakPoints());
}

TEST_F(EngineTest, TerminatingASleepingActionEndsTheRunInterrupted) {
  auto sleeper = Add<TSleepAction>("S");
  Add<TRecordAction>("After");
  std::thread build([this] { Run(); });
  // Started shows that the action is executing. A terminate sent earlier could find no running
  // action and would then change nothing, as the next test shows.
  ASSERT_EQ(sleeper->Started.WaitFor(kGuardMs), TWaitResult::wrSignaled);
  EXPECT_TRUE(Runner->RunnerState()->CanTerminateAction());
  Runner->InteruptWithTerminateAction();
  build.join();
  EXPECT_EQ(RunState(), asInteruptStopped);
  EXPECT_TRUE(Runner->RunnerState()->GetBuildStopped());
  EXPECT_FALSE(Runner->RunnerState()->GetBuildStoppedResult());
  EXPECT_FALSE(Runner->GetRunResult());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slept S", "terminated S"}));
  EXPECT_FALSE(Runner->RunnerState()->GetCanTerminate());
}

TEST_F(EngineTest, TerminateWhileNoActionRunsChangesNothing) {
  Add<TRecordAction>("A")->CreateBreakPoint();
  Run();
  ASSERT_EQ(RunState(), asPaused);
  // The run is paused in front of A, so there is no action to end. The request must not linger
  // either: the next Run still executes A.
  Runner->InteruptWithTerminateAction();
  EXPECT_EQ(RunState(), asPaused);
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"}));
}

TEST_F(EngineTest, APauseDuringAnActionStopsBeforeTheNext) {
  auto sleeper = Add<TSleepAction>("S");
  Add<TRecordAction>("After");
  std::thread build([this] { Run(); });
  ASSERT_EQ(sleeper->Started.WaitFor(kGuardMs), TWaitResult::wrSignaled);
  // The pause is requested while S still sleeps, and only then is S woken. The other way round,
  // the run could reach After before the request arrived. S is not cut short: it journals "slept
  // S", and the pause comes after its 5123.
  Runner->InteruptWithPause();
  sleeper->Wake.SetEvent();
  build.join();
  EXPECT_EQ(RunState(), asPaused);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slept S"}));
  auto posted = App->Actions->Posted();
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(posted[posted.size() - 2].Id, 5123u) << Trace();
  EXPECT_EQ(posted.back().Id, 5153u) << Trace();
}

TEST_F(EngineTest, TheCancellationTokenEndsTheRunInterrupted) {
  Add<TRecordAction>("A");
  Add<TRecordAction>("B");
  // Cancelled before the run starts, so not even A runs, and the state is asInteruptStopped rather
  // than asStopped.
  Stepper->Token->Cancel();
  Run();
  EXPECT_EQ(RunState(), asInteruptStopped);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(Runner->GetRunResult());
}

TEST_F(EngineTest, CommandsInTheWrongStateAreRefused) {
  auto sleeper = Add<TSleepAction>("S");
  std::thread build([this] { Run(); });
  ASSERT_EQ(sleeper->Started.WaitFor(kGuardMs), TWaitResult::wrSignaled);
  // S is still asleep on the other thread, so the runner is neither stopped nor paused. Each
  // command must throw here, on the calling thread, and leave that run able to finish once S is
  // woken.
  EXPECT_THROW(Runner->HandleCommandRun(Stepper), EActionListRunnerException);
  EXPECT_THROW(Runner->HandleCommandRunFrom(Stepper, sleeper), EActionListRunnerException);
  EXPECT_THROW(Runner->HandleCommandStepIntoFrom(Stepper, sleeper), EActionListRunnerException);
  try {
    Runner->HandleCommandStepOver(Stepper);
    ADD_FAILURE() << "no exception";
  } catch (const EActionListRunnerException& e) {
    EXPECT_EQ(e.Message(), "TTargetRunner.Run Called when not stopped or paused!");
  }
  sleeper->Wake.SetEvent();
  build.join();
}

TEST_F(EngineTest, RunSelectionStepsTheGivenActionsInOrder) {
  auto a = Add<TRecordAction>("A");
  auto b = Fail("B");
  auto c = Add<TRecordAction>("C");
  c->CreateBreakPoint();
  // The order of the argument decides, not the order in the list, and the breakpoint on C does not
  // pause a selection.
  Runner->RunSelection({c, a});
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran C", "ran A"}));
  EXPECT_TRUE(Runner->GetEnableBreakPoints());
  TJournal::Clear();
  // B fails, so the selection ends there: {a, b, c} journals A and B but not C.
  Runner->RunSelection({a, b, c});
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B"}));
  EXPECT_EQ(RunState(), asStopped);
}

TEST_F(EngineTest, ContextMessagesCarryWhatTheActionSays) {
  auto a = Add<TRecordAction>("A");
  // Progress is held within 0 to 100: -5 is posted as 0 and 250 as 100.
  for (int progress : {-5, 250}) Runner->SendProgress(a, "p", progress);
  Runner->SendEndMessageGroup(a, TStatusTag::Information); // nothing open: an empty name
  Runner->SendStartMessageGroup(a, "outer", gtMessages, TStatusTag::Information);
  // Open groups form a stack. The end calls pass no name, so the runner supplies that of the
  // innermost open group: first "inner", then "outer".
  Runner->SendStartMessageGroup(a, "inner", gtMessages, TStatusTag::Information);
  Runner->SendEndMessageGroup(a, TStatusTag::Information);
  Runner->SendEndMessageGroup(a, TStatusTag::Information);
  a->SetSuppressStatusMessages(true);
  // Adds no line to the expected list, because the action now suppresses its status messages.
  Runner->SendMessage(a, "hidden", TStatusTag::Information);
  std::vector<std::string> lines;
  for (const auto& p : App->Actions->Posted()) lines.push_back(p.Line);
  EXPECT_EQ(lines, (std::vector<std::string>{"5156 0", "5156 100", "5161 ", "5160 outer", "5160 inner", "5161 inner", "5161 outer"}));
}

// The runner hears the action it runs become terminable (and no more) through the callback it
// gives the action for the run, on each run.
TEST_F(EngineTest, AnActionThatBecomesTerminableWhileItRunsIsToldToTheRunState) {
  auto a = Add<TArmingAction>("A");
  for (int pass = 0; pass < 2; ++pass) {
    // Both passes use the same action object. An Armed event left set by the first pass would end
    // the second wait before the action had armed itself again.
    a->Armed.ResetEvent();
    a->Wake.ResetEvent();
    std::thread build([this] { Run(); });
    ASSERT_EQ(a->Armed.WaitFor(kGuardMs), TWaitResult::wrSignaled);
    auto state = std::dynamic_pointer_cast<TTargetRunnerState>(Runner->RunnerState());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->GetNextActionCanTerminate()) << "pass " << pass;
    a->Wake.SetEvent();
    build.join();
    EXPECT_FALSE(state->GetNextActionCanTerminate()) << "pass " << pass;
    EXPECT_FALSE(a->GetCanTerminateChanged()) << "the callback is taken back after the run";
  }
}

} // namespace
