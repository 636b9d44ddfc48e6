/*
 * Drives stepper targets on the calling thread and checks which handlers run, in what order, and
 * how a run ends. ProcessCommands finds a first action, calls the matching ...From handler, then
 * takes commands while the target is paused at a next action, and finally reports completion.
 * TTestTarget logs each handler call and then runs an effect that changes the run state, which is
 * how a test steers that loop. The last part covers TDebugTargetNested, which passes calls to an
 * inner target and answers with defaults when it has none.
 */
#include <gtest/gtest.h>

#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"
#include "SteppingTestSupport.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// Counts completion reports and keeps the target and state of the latest one.
struct TCompletion {
  int Calls = 0;
  std::shared_ptr<IStepperTarget> Target;
  std::shared_ptr<ISteppingTargetState> State;
  // The returned handler holds a pointer to this object, so the object must stay at its address
  // for as long as a target may report to it.
  TOnProcessCommandsComplete Handler() {
    return [this](const std::shared_ptr<IStepperTarget>& target, const std::shared_ptr<ISteppingTargetState>& state) {
      ++Calls;
      Target = target;
      State = state;
    };
  }
};

class StepperTargetTest : public testing::Test {
protected:
  // The test framework builds a new fixture for each test, so a cancelled token or a changed
  // StepMode does not reach the next one.
  std::shared_ptr<TTestStepper> Stepper = std::make_shared<TTestStepper>();
  std::shared_ptr<TTestTarget> Target = std::make_shared<TTestTarget>();
  TCompletion Completion;
  void SetUp() override { Target->SetOnProcessCommandsComplete(Completion.Handler()); }
};

} // namespace

TEST_F(StepperTargetTest, ListWithoutActionsStartsNothingAndCompletesAsStopped) {
  for (auto root : {std::shared_ptr<IKWAction>(), NewRoot({})}) {
    Target->Root = root;
    // Starts from paused so that the stopped state checked below must come from the completion and
    // not from the initial value.
    Target->RunnerState()->SetTo(asPaused);
    Stepper->ProcessCommands(Target, TSteppingMode::None, nullptr);
    EXPECT_TRUE(Target->Log().empty());
    EXPECT_TRUE(Target->GetStepState()->GetIsStopped());
  }
  EXPECT_EQ(Completion.Calls, 2);
  EXPECT_EQ(Completion.Target, Target);
  EXPECT_EQ(Completion.State, Target->GetStepState());
  EXPECT_EQ(Stepper->TargetCount(), 0);
}

TEST_F(StepperTargetTest, StepModeChoosesTheHandlerForTheFirstExecutableAction) {
  struct TCase {
    TSteppingMode Mode;
    bool GiveFirst;
    const char* Expected;
  };
  const TCase cases[] = {
      {TSteppingMode::None, false, "RunFrom b"},
      {TSteppingMode::SteppingInto, false, "StepIntoFrom b"},
      {TSteppingMode::SteppingOver, false, "StepOverFrom b"},
      {TSteppingMode::None, true, "RunFrom c"},
      {TSteppingMode::SteppingInto, true, "StepIntoFrom c"},
  };
  for (const auto& c : cases) {
    auto disabled = NewStepAction("a");
    // Without a given first action the search passes over the comment and this disabled action and
    // lands on b. With c given, the walk starts there, although b comes earlier.
    disabled->SetEnabled(false);
    auto c1 = NewStepAction("c");
    // A new target per case keeps the log to a single entry. No effect sets a next action, so the
    // command loop ends without waiting for a command.
    auto target = std::make_shared<TTestTarget>();
    target->Root = NewRoot({NewStepAction("comment", atCommentAction), disabled, NewStepAction("b"), c1});
    Stepper->ProcessCommands(target, c.Mode, c.GiveFirst ? c1 : nullptr);
    EXPECT_EQ(target->Log(), std::vector<std::string>{c.Expected}) << EnumName(c.Mode) << " given first: " << c.GiveFirst;
  }
}

// Unlike a list with no children, which completes quietly, a list whose children are all disabled
// or comments is an error.
TEST_F(StepperTargetTest, ListWithoutExecutableActionsRaisesAndStillReportsCompletion) {
  auto disabled = NewStepAction("a");
  disabled->SetEnabled(false);
  Target->Root = NewRoot({disabled, NewStepAction("note", atCommentAction)});
  // A plain try block is used because the message is checked too. FAIL returns from the test
  // instead of throwing, so the handler below cannot swallow it.
  try {
    Stepper->ProcessCommands(Target, TSteppingMode::None, nullptr);
    FAIL() << "must raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ProcessInitialStepMode - first action is nil");
  }
  EXPECT_EQ(Completion.Calls, 1);
  EXPECT_EQ(Stepper->TargetCount(), 0) << "the stepper popped the failed target";
  EXPECT_TRUE(Target->Log().empty());
}

TEST_F(StepperTargetTest, HandlerFailureStillReportsCompletionWithoutCompleting) {
  Target->Root = NewRoot({NewStepAction("a")});
  // Completion would set the state to stopped, so starting from running shows whether that step
  // was reached.
  Target->RunnerState()->SetTo(asRunning);
  Target->Effects["RunFrom"] = [](TTestTarget&) { throw Exception("handler failed"); };
  EXPECT_THROW(Stepper->ProcessCommands(Target, TSteppingMode::None, nullptr), Exception);
  EXPECT_EQ(Completion.Calls, 1);
  EXPECT_TRUE(Target->GetStepState()->GetIsRunning()) << "HandleCompleted is not reached";
}

// The loop waits for commands while the target is paused at a next action; the sequence ends
// with a Run whose effect finishes the walk.
TEST_F(StepperTargetTest, CommandLoopCarriesOutCommandsUntilTheWalkEnds) {
  struct TCase {
    TSteppingCommand Command;
    TSteppingMode StepperMode;
    std::vector<std::string> Expected;
  };
  // Expected holds what is logged between the first handler and the closing Run. A StepInto is
  // followed by SendRun unless the stepper's mode is SteppingOver. The last four commands are
  // taken from the queue and log nothing, since the loop has no handler call for them.
  const std::vector<TCase> cases = {
      {TSteppingCommand::StepInto, TSteppingMode::SteppingInto, {"StepInto", "SendRun"}},
      {TSteppingCommand::StepInto, TSteppingMode::None, {"StepInto", "SendRun"}},
      {TSteppingCommand::StepInto, TSteppingMode::SteppingOver, {"StepInto"}},
      {TSteppingCommand::StepOver, TSteppingMode::SteppingOver, {"StepOver"}},
      {TSteppingCommand::Pause, TSteppingMode::None, {}},
      {TSteppingCommand::Stop, TSteppingMode::None, {}},
      {TSteppingCommand::TerminateAction, TSteppingMode::None, {}},
      {TSteppingCommand::SkipPauseInterval, TSteppingMode::None, {}},
  };
  for (const auto& c : cases) {
    auto next = NewStepAction("next");
    auto target = std::make_shared<TTestTarget>();
    int updates = 0;
    // Set without a published summary, so no update is held back and the count is exact: one
    // before the command under test and one before Run.
    target->GetStepState()->SetOnStateChanged([&](ISteppingTargetState&) { ++updates; });
    target->Root = NewRoot({NewStepAction("first"), next});
    // Both parts of PauseAt matter: without the paused state or without a next action the loop
    // would end before reading a command.
    target->Effects["StepIntoFrom"] = [next](TTestTarget& t) { PauseAt(t, next); };
    // Clearing the next action ends the loop. Otherwise it would wait for a third command and fail
    // with the exception that WaitForCommand throws on an empty queue.
    target->Effects["Run"] = [](TTestTarget& t) { Finish(t); };
    Stepper->StepMode = c.StepperMode;
    // Both commands are queued in advance because ProcessCommands blocks this thread until the
    // walk ends.
    target->Commands.Push(c.Command);
    target->Commands.Push(TSteppingCommand::Run);
    Stepper->ProcessCommands(target, TSteppingMode::SteppingInto, nullptr);

    std::vector<std::string> expected = {"StepIntoFrom first"};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    expected.push_back("Run");
    EXPECT_EQ(target->Log(), expected) << EnumName(c.Command) << " with stepper mode " << EnumName(c.StepperMode);
    EXPECT_EQ(updates, 2) << "a state update goes out before each wait for a command";
    EXPECT_TRUE(target->GetStepState()->GetIsStopped());
  }
}

TEST_F(StepperTargetTest, CommandLoopEndsWhenTheRunFailsOrTheTargetStops) {
  auto next = NewStepAction("next");
  Target->Root = NewRoot({NewStepAction("first"), next});
  // The target is paused at a next action, so the false run result alone is what ends the loop.
  // The queue is empty, and a wait would therefore raise an exception.
  Target->Effects["RunFrom"] = [next](TTestTarget& t) {
    PauseAt(t, next);
    t.SetRunResult(false);
  };
  Stepper->ProcessCommands(Target, TSteppingMode::None, nullptr);
  EXPECT_EQ(Target->Log(), std::vector<std::string>{"RunFrom first"}) << "no command is awaited after a failed run";

  auto stopped = std::make_shared<TTestTarget>();
  stopped->Root = Target->Root;
  // Sets the next action but leaves the new target's state at stopped, the counterpart of the case
  // above: there is somewhere to go, but no pause to wait in.
  stopped->Effects["RunFrom"] = [next](TTestTarget& t) { t.RunnerState()->SetNextAction(next); };
  Stepper->ProcessCommands(stopped, TSteppingMode::None, nullptr);
  EXPECT_EQ(stopped->Log(), std::vector<std::string>{"RunFrom first"}) << "a stopped state waits for nothing";
}

TEST_F(StepperTargetTest, SignalledTokenInterruptsTheLoopBeforeItWaits) {
  auto next = NewStepAction("next");
  Target->Root = NewRoot({NewStepAction("first"), next});
  Target->Effects["StepIntoFrom"] = [next](TTestTarget& t) { PauseAt(t, next); };
  // Cancels from inside the handler while the target is still paused at its next action. The loop
  // would otherwise ask for another command; instead it calls HandleInteruptWithStop, logged as
  // InterruptStop.
  Target->Effects["StepInto"] = [this](TTestTarget&) { Stepper->Token->Cancel(); };
  // In this mode a StepInto sends no Run afterwards, which keeps SendRun out of the expected log.
  Stepper->StepMode = TSteppingMode::SteppingOver;
  Target->Commands.Push(TSteppingCommand::StepInto);
  Stepper->ProcessCommands(Target, TSteppingMode::SteppingInto, nullptr);
  EXPECT_EQ(Target->Log(), (std::vector<std::string>{"StepIntoFrom first", "StepInto", "InterruptStop"}));
  EXPECT_TRUE(Target->GetStepState()->GetIsStopped()) << "completion sets the interrupted target to stopped";
  EXPECT_EQ(Completion.Calls, 1);

  // A cleared token lets the next run wait for commands again.
  Stepper->Token->Reset();
  auto again = std::make_shared<TTestTarget>();
  again->Root = Target->Root;
  again->Effects["StepIntoFrom"] = [next](TTestTarget& t) { PauseAt(t, next); };
  again->Effects["Run"] = [](TTestTarget& t) { Finish(t); };
  again->Commands.Push(TSteppingCommand::Run);
  Stepper->ProcessCommands(again, TSteppingMode::SteppingInto, nullptr);
  EXPECT_EQ(again->Log(), (std::vector<std::string>{"StepIntoFrom first", "Run"}));
}

TEST_F(StepperTargetTest, UpdateRunStateTakesOverAFinishedChildsResults) {
  struct TCase {
    bool Paused, Interrupted;
    TTargetState Expected;
  };
  // Interrupted wins over paused, as the last case with both set shows. With neither set the state
  // stays at asRunning, which was set before the call.
  for (const auto& c : {TCase{false, false, asRunning}, TCase{true, false, asPaused}, TCase{false, true, asInteruptStopped},
                        TCase{true, true, asInteruptStopped}}) {
    auto target = std::make_shared<TTestTarget>();
    target->RunnerState()->SetTo(asRunning);
    target->RunnerState()->SetErrorMsgs("own error");
    // The arguments are, in order, run result, paused, build stopped, stopped-build result,
    // interrupted, error text and action description. Results and flags are taken over as given,
    // while a text is filled in only where the target has none.
    target->UpdateRunState(false, c.Paused, true, false, c.Interrupted, "child error", "child action");
    auto state = target->GetStepState();
    EXPECT_EQ(state->GetRunState(), c.Expected) << c.Paused << c.Interrupted;
    EXPECT_FALSE(target->GetRunResult());
    EXPECT_TRUE(state->GetBuildStopped());
    EXPECT_FALSE(state->GetBuildStoppedResult());
    EXPECT_EQ(state->GetErrorMsgs(), "own error") << "the target's own error text is kept";
    EXPECT_EQ(state->GetErrorActionDesc(), "child action") << "an empty one takes the child's";
  }
}

TEST_F(StepperTargetTest, SetParamValuesReplacesTheOwnValues) {
  // Holding this pointer matters: values are copied into the same list, so those who already have
  // the list see the new values.
  auto own = Target->GetParamValues();
  ASSERT_TRUE(own);
  own->AddParamValue("OLD", "1");
  auto given = MakeObject<TTargetParamValueList>();
  given->AddParamValue("A", "x");
  given->AddParamValue("B", "y");
  Target->SetParamValues(given);
  EXPECT_EQ(Target->GetParamValues(), own) << "the target keeps its own list";
  ASSERT_EQ(own->GetCount(), 2);
  EXPECT_EQ(own->IndexOfName("OLD"), -1);
  EXPECT_EQ(own->GetParameterValueItem(1)->GetValue(), "y");
  // Clearing the list before copying from it would lose both values here, so the list must be
  // recognised as its own source.
  Target->SetParamValues(own);
  EXPECT_EQ(own->GetCount(), 2) << "applying the own list keeps it";
  // Null is a valid argument and means no values; the list itself remains.
  Target->SetParamValues(nullptr);
  EXPECT_EQ(own->GetCount(), 0);
}

// ---- Nested targets ----------------------------------------------------------------------------

namespace {

class TNestedTarget : public TDebugTargetNested {
public:
  std::shared_ptr<IStepperTarget> Nested;
  std::vector<std::string> Log;
  bool TrySetNextActionToFirstAction() override { return true; }
  using TDebugTargetNested::HandleCompleted;

protected:
  // The one hook through which the base class finds its inner target; null means there is none.
  std::shared_ptr<IStepperTarget> NestedDebugTarget() override { return Nested; }
  // The command handlers stay empty because these tests call the nested target directly and do not
  // run it through a stepper.
  void HandleCommandRunFrom(const std::shared_ptr<IStepper>&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandRun(const std::shared_ptr<IStepper>&) override {}
  void HandleCommandStepOverFrom(const std::shared_ptr<IStepper>&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>&, const std::shared_ptr<IKWAction>&) override {}
  void HandleCommandStepOver(const std::shared_ptr<IStepper>&) override {}
  void HandleCommandStepInto(const std::shared_ptr<IStepper>&) override {}
};

} // namespace

// With no inner target, WaitForCommand answers Run at once instead of blocking, and the run result
// counts as success.
TEST(DebugTargetNested, WithoutANestedTargetAnswersDefaultsAndAStateOfItsOwn) {
  auto target = std::make_shared<TNestedTarget>();
  EXPECT_TRUE(target->GetRunResult());
  EXPECT_EQ(target->WaitForCommand(), TSteppingCommand::Run);
  EXPECT_EQ(target->GetParamValues(), nullptr);
  EXPECT_EQ(target->GetTarget(), nullptr);
  EXPECT_EQ(target->GetVariableNamespace(), nullptr);
  auto state = target->GetStepState();
  ASSERT_TRUE(state);
  EXPECT_EQ(target->GetStepState(), state) << "the fallback state is made once";
  // GetStepState gives the state through an interface for reading; changing it takes the separate
  // setter interface.
  std::dynamic_pointer_cast<ISteppingTargetStateSetter>(state)->SetTo(asPaused);
  target->HandleCompleted();
  EXPECT_TRUE(state->GetIsStopped());
  // Forwarded operations have nobody to reach and do nothing.
  target->SendRunCommand();
  target->InteruptWithTerminateAction();
  // Paused and interrupted are both true, so the state would leave stopped if this update reached
  // the fallback state.
  target->UpdateRunState(false, true, true, false, true, "e", "d");
  EXPECT_TRUE(state->GetIsStopped());
}

TEST(DebugTargetNested, ForwardsToTheNestedTarget) {
  auto inner = std::make_shared<TTestTarget>();
  auto target = std::make_shared<TNestedTarget>();
  target->Nested = inner;
  EXPECT_EQ(target->GetStepState(), inner->GetStepState());
  EXPECT_EQ(target->GetParamValues(), inner->GetParamValues());
  inner->SetRunResult(false);
  EXPECT_FALSE(target->GetRunResult());
  // Queued on the inner target and read through the outer one, which shows that the wait itself is
  // forwarded.
  inner->Commands.Push(TSteppingCommand::StepOver);
  EXPECT_EQ(target->WaitForCommand(), TSteppingCommand::StepOver);
  target->SendRunCommand();
  target->SendStepIntoCommand();
  target->SendStepOverCommand();
  // This call leaves no log entry, because the test target does not override UpdateRunState; its
  // effect shows in the paused state instead.
  target->UpdateRunState(true, true, false, true, false, "", "");
  EXPECT_EQ(inner->Log(), (std::vector<std::string>{"SendRun", "SendStepInto", "SendStepOver"}));
  EXPECT_TRUE(inner->GetStepState()->GetIsPaused());
  target->HandleCompleted();
  EXPECT_TRUE(inner->GetStepState()->GetIsStopped()) << "completion stops the nested state";
}

TEST(DebugTargetNested, PassesInterruptsOnOnlyWhenTheNestedStateAllowsThem) {
  struct TCase {
    TTargetState State;
    TKWActionType NextType;
    bool CanTerminate;
    std::vector<std::string> Expected;
  };
  // The state decides what gets through. Running before a standard action passes on the pause and
  // both kinds of stop, while an async next action leaves just Stop. Paused also allows Stop, and
  // stopped passes on nothing. Terminate and SkipPause appear when the flags set below are true.
  const std::vector<TCase> cases = {
      {asRunning, atStandardAction, false, {"Pause", "InterruptStop", "Stop"}},
      {asRunning, atAsyncAction, false, {"Stop"}},
      {asPaused, atStandardAction, false, {"Stop"}},
      {asStopped, atStandardAction, false, {}},
      {asRunning, atStandardAction, true, {"Pause", "InterruptStop", "Stop", "Terminate", "SkipPause"}},
  };
  for (const auto& c : cases) {
    auto inner = std::make_shared<TTestTarget>();
    auto target = std::make_shared<TNestedTarget>();
    target->Nested = inner;
    TCompletion completion;
    target->SetOnProcessCommandsComplete(completion.Handler());
    auto next = NewStepAction("next", c.NextType);
    next->SetCanTerminate(c.CanTerminate);
    inner->RunnerState()->SetNextAction(next);
    // The state's flag and the action's flag are both needed for a terminate, so the case sets
    // them together.
    inner->RunnerState()->SetCanTerminate(c.CanTerminate);
    inner->RunnerState()->SetCurrentActionCanSkipPause(c.CanTerminate);
    inner->RunnerState()->SetTo(c.State);

    target->InteruptWithPause();
    // No stepper is needed, as the test target's handler ignores that argument.
    target->HandleInteruptWithStop(nullptr);
    inner->RunnerState()->SetTo(c.State); // the test target's interrupt handler changed it
    target->InteruptWithStop();
    target->InteruptWithTerminateAction();
    target->InteruptWithSkipPauseInterval();
    EXPECT_EQ(inner->Log(), c.Expected) << EnumName(c.State) << " " << EnumName(c.NextType);
    // The handler is set on the outer target, but the report names the inner one as the target
    // that completed.
    EXPECT_EQ(completion.Calls, c.CanTerminate ? 1 : 0) << "a passed-on terminate reports the nested completion";
    if (c.CanTerminate) { EXPECT_EQ(completion.Target, inner); }
  }
}
