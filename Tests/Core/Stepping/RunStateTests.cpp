#include <gtest/gtest.h>

#include <thread>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.State.h"
#include "SteppingTestSupport.h"

using namespace Orvel;
using namespace Orvel::Testing;

// The stopped-build result starts true although no build has stopped, because GetRunResult
// combines it with the run flag; starting at false would make a successful run read as failed.
TEST(RunState, StartsStoppedWithTheBuildNotStopped) {
  TTargetRunnerState state;
  EXPECT_TRUE(state.GetIsStopped());
  EXPECT_FALSE(state.GetBuildStopped());
  EXPECT_TRUE(state.GetBuildStoppedResult());
  EXPECT_FALSE(state.GetCanTerminate());
  EXPECT_TRUE(state.GetIsFinished()) << "a runner without a next action has finished";
  EXPECT_FALSE(state.GetIsDebugging());
}

// Of the four combinations, just run true with a stopped-build result of true reads as success.
TEST(RunState, RunResultNeedsTheStoppedBuildResultToo) {
  TTargetRunnerState state;
  for (bool run : {false, true})
    for (bool stoppedResult : {false, true}) {
      state.SetRunResult(run);
      state.SetBuildStoppedResult(stoppedResult);
      EXPECT_EQ(state.GetRunResult(), run && stoppedResult) << run << stoppedResult;
    }
}

TEST(RunState, ResetsClearWhatTheyNameAndKeepTheRest) {
  TTargetRunnerState state;
  // Moves fields off the values a reset gives them, so a cleared field can be told from a kept
  // one. It runs again before the second reset because the first has already changed some of them.
  auto dirty = [&] {
    state.SetTo(asRunning);
    state.SetBuildStopped(true);
    state.SetBuildStoppedResult(false);
    state.SetCanTerminate(true);
    state.SetRunResult(true);
    state.SetErrorMsgs("failed");
    state.SetErrorActionDesc("action");
  };
  dirty();
  state.Reset();
  EXPECT_TRUE(state.GetIsStopped());
  EXPECT_FALSE(state.GetBuildStopped());
  EXPECT_TRUE(state.GetBuildStoppedResult());
  // This read false just before Reset, since a run flag of true met a stopped-build result of
  // false. Reset keeps the flag and puts the other back to true, so the combined answer turns
  // true.
  EXPECT_TRUE(state.GetRunResult());
  EXPECT_EQ(state.GetErrorMsgs(), "failed");
  EXPECT_TRUE(state.GetCanTerminate());

  dirty();
  // Narrower than Reset: the run state stays asRunning, while the permission to terminate, which
  // Reset keeps, is taken back here.
  state.ResetBuildStatus();
  EXPECT_FALSE(state.GetBuildStopped());
  EXPECT_FALSE(state.GetCanTerminate());
  EXPECT_FALSE(state.GetBuildStoppedResult()) << "the stopped-build result stays";
  EXPECT_TRUE(state.GetIsRunning());

  state.ResetErrors();
  EXPECT_EQ(state.GetErrorMsgs(), "");
  EXPECT_EQ(state.GetErrorActionDesc(), "");
}

TEST(RunState, CloneCopiesStateAndActionRecordsButNotResultsOrErrors) {
  TTargetRunnerState state;
  auto next = NewStepAction("next", atRunActionListAction);
  state.SetNextAction(next);
  state.SetCurrentAction(NewStepAction("current", atAsyncAction));
  state.SetCurrentActionCanSkipPause(true);
  state.SetTo(asPaused);
  state.SetBuildStopped(true);
  state.SetCanTerminate(true);
  state.SetRunResult(true);
  state.SetErrorMsgs("failed");
  auto copy = std::dynamic_pointer_cast<TTargetRunnerState>(state.Clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->GetIsPaused());
  EXPECT_TRUE(copy->GetBuildStopped());
  EXPECT_TRUE(copy->GetCanTerminate());
  EXPECT_TRUE(copy->GetHasNextAction());
  EXPECT_EQ(copy->GetNextActionType(), atRunActionListAction);
  EXPECT_EQ(copy->GetCurrentActionType(), atAsyncAction);
  EXPECT_TRUE(copy->GetCurrentActionCanSkipPause());
  // The source reads true at this point, so false shows that the copy starts with a result of its
  // own.
  EXPECT_FALSE(copy->GetRunResult());
  EXPECT_EQ(copy->GetErrorMsgs(), "");
  // Follows from the copied facts: paused, with a next action of type atRunActionListAction, as in
  // the 1110100 row of the command table below.
  EXPECT_TRUE(copy->CanStepInto());
}

TEST(RunState, SettingNoActionClearsTheRecord) {
  TTargetRunnerState state;
  auto action = NewStepAction("a", atIncludeProjectAction);
  action->SetCanTerminate(true);
  state.SetCurrentAction(action);
  state.SetCurrentActionCanSkipPause(true);
  state.SetNextAction(action);
  EXPECT_TRUE(state.GetCurrentActionCanTerminate());
  // A null action must also wipe what was known about the old one, including the skip-pause flag
  // that was set by a call of its own. Otherwise a command could stay allowed for an action that
  // is gone.
  state.SetCurrentAction(nullptr);
  state.SetNextAction(nullptr);
  EXPECT_FALSE(state.GetHasCurrentAction());
  EXPECT_FALSE(state.GetCurrentActionCanTerminate());
  EXPECT_FALSE(state.GetCurrentActionCanSkipPause());
  EXPECT_FALSE(state.GetHasNextAction());
  // The type falls back to atStandardAction, so the type alone cannot tell a missing next action
  // from a standard one; GetHasNextAction has to be asked.
  EXPECT_EQ(state.GetNextActionType(), atStandardAction);
}

// What the state allows, by run state and by what it knows of the current and next action.
TEST(RunState, CommandsAllowedFollowTheRunStateAndTheActions) {
  struct TCase {
    TTargetState State;
    const char* Current; // "" none, else the kind: "std", "async"
    const char* Next;    // "" none, "std", "async", "list", "include"
    bool CanTerminateFlag, ActionCanTerminate, CanSkip;
    // Run, StepOver, StepInto, Pause, Stop, Terminate, SkipPause
    std::string Expected;
  };
  // Reading a row: asRunning with "std" for both actions and all three flags true gives 0001111,
  // so pause, stop, terminate and skip are allowed. Setting just one of the two terminate flags
  // gives 0001100, as both are needed. Taking away the next action gives 0001110, so a skip needs
  // something to go on to. An async current action turns 0001100 into 0000100, as it cannot be
  // paused.
  const TCase cases[] = {
      {asStopped, "", "", false, false, false, "1000000"},
      {asStopped, "", "std", false, false, false, "1100000"},
      {asPaused, "", "list", false, false, false, "1110100"},
      {asPaused, "", "include", false, false, false, "1110100"},
      {asStopped, "", "async", false, false, false, "1110000"},
      {asRunning, "", "", false, false, false, "0001100"},
      {asRunning, "std", "std", false, false, false, "0001100"},
      {asRunning, "async", "std", false, false, false, "0000100"},
      {asStepping, "", "async", false, false, false, "0000100"},
      {asRunning, "std", "std", true, true, true, "0001111"},
      {asRunning, "std", "std", true, false, false, "0001100"},
      {asRunning, "std", "std", false, true, false, "0001100"},
      {asRunning, "", "std", true, true, false, "0001110"},
      {asRunning, "std", "", true, true, true, "0001110"},
      {asPausing, "std", "std", true, true, true, "0000010"},
      {asInteruptStopping, "", "std", false, false, false, "0000000"},
      {asStopping, "", "std", false, false, false, "0000000"},
  };
  auto kind = [](const std::string& k) {
    if (k == "async") return atAsyncAction;
    if (k == "list") return atRunActionListAction;
    if (k == "include") return atIncludeProjectAction;
    return atStandardAction;
  };
  for (const auto& c : cases) {
    TTargetRunnerState state;
    // Tests the first character: an empty string makes no action at all, which differs from
    // recording a standard one.
    if (*c.Current) {
      auto current = NewStepAction("current", kind(c.Current));
      current->SetCanTerminate(c.ActionCanTerminate);
      state.SetCurrentAction(current);
    }
    if (*c.Next) {
      auto next = NewStepAction("next", kind(c.Next));
      next->SetCanTerminate(c.ActionCanTerminate);
      state.SetNextAction(next);
    }
    state.SetCurrentActionCanSkipPause(c.CanSkip);
    state.SetCanTerminate(c.CanTerminateFlag);
    state.SetTo(c.State);
    // One digit is added per query, in the order given beside Expected; a new command has to be
    // added in both places and in each row.
    std::string got;
    for (bool b : {state.CanRun(), state.CanStepOver(), state.CanStepInto(), state.CanPause(), state.CanStop(),
                   state.CanTerminateAction(), state.CanSkipPauseInterval()})
      got += b ? '1' : '0';
    EXPECT_EQ(got, c.Expected) << EnumName(c.State) << " current=" << c.Current << " next=" << c.Next;
  }
}

namespace {

// A provider whose one busy engine is bound to a chosen action and may be running.
class TBusyEngine : public virtual IKWActionScriptEngine {
public:
  // GetEngineForAction compares this by pointer, so an equal-looking action with another address
  // does not match.
  std::shared_ptr<IKWAction> Action;
  bool Running = true;
  bool GetDisableDebugger() const override { return false; }
  void SetDisableDebugger(bool) override {}
  bool GetDisableVariables() const override { return false; }
  void SetDisableVariables(bool) override {}
  void SetAction(const std::shared_ptr<IKWAction>& action) override { Action = action; }
  std::shared_ptr<IKWAction> GetAction() const override { return Action; }
  bool IsRunning() const override { return Running; }
  bool Evaluate(const std::string&) override { return false; }
  bool EvaluateScript(const std::string&, const std::string&, const std::string&) override { return false; }
  bool ExecuteScript(const std::string&, Variant&, const std::string&, std::string&) override { return false; }
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>&, Variant&, bool, const std::string&, const std::string&) override {
    return false;
  }
  bool CheckScriptSyntax(const std::string&, int&, int&, std::string&, bool) override { return false; }
  void Lock() override {}
  void UnLock() override {}
  bool GetLocked() const override { return false; }
  void AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) override {}
  bool GetCanCache() const override { return false; }
  std::string GetLanguage() const override { return "test"; }
  void InterruptScript() override {}
  void EngineReleased() override {}
  void EngineAllocated() override {}
};

class TOneEngineProvider : public virtual IKWScriptEngineProvider {
public:
  // Static so that the test can bind and switch the engine without holding the provider, which the
  // container creates from its type. The engine outlives that provider and keeps its last
  // settings.
  static inline std::shared_ptr<TBusyEngine> Engine = std::make_shared<TBusyEngine>();
  std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::string&, bool) override { return Engine; }
  void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>&, bool) override {}
  // Null for an action that is not bound here; the state has to read that as no script running.
  std::shared_ptr<IKWActionScriptEngine> GetEngineForAction(const std::shared_ptr<IKWAction>& action) override {
    return Engine->Action == action ? Engine : nullptr;
  }
  void RegisterScriptEngine(const TKWScriptEngineClass&) override {}
  const TKWScriptEngineClass* GetScriptEngineClass(const std::string&) const override { return nullptr; }
  void GetLanguages(TStringList&) const override {}
  void EmptyPool() override {}
};

} // namespace

TEST(RunState, RunningScriptMakesAnActionThatCannotTerminateTerminable) {
  TCoreIoC::ReleaseSingletons();
  TCoreIoCRegister::RegisterSingleton<IKWScriptEngineProvider, TOneEngineProvider>();
  auto scripted = NewStepAction("scripted");
  auto plain = NewStepAction("plain");
  TOneEngineProvider::Engine->Action = scripted;
  for (bool running : {true, false}) {
    TOneEngineProvider::Engine->Running = running;
    // Just one of the four combinations expects true: the scripted action while the engine runs.
    // The plain action stays false even then, so a busy engine counts for its own action alone.
    for (const auto& [action, expected] : {std::pair{scripted, running}, std::pair{plain, false}}) {
      TTargetRunnerState state;
      state.SetTo(asRunning);
      // With this flag false, no row of the command table allows a terminate; setting it leaves
      // the answer to the action and its script.
      state.SetCanTerminate(true);
      state.SetCurrentAction(action);
      EXPECT_EQ(state.GetCurrentActionEngineIsRunning(), expected) << action->GetDescription() << running;
      EXPECT_EQ(state.CanTerminateAction(), expected) << action->GetDescription() << running;
    }
  }
  TCoreIoC::ReleaseSingletons();
}

TEST(RunState, SendStateUpdateCallsTheHandlerAndDropsUpdatesFromInsideIt) {
  TTargetRunnerState state;
  int calls = 0;
  state.SendStateUpdate(); // no handler: nothing happens
  state.SetOnStateChanged([&](ISteppingTargetState& s) {
    ++calls;
    EXPECT_EQ(&s, static_cast<ISteppingTargetState*>(&state));
    // A nested update must be dropped: passing it on would call this handler again without end.
    // The count of 1 below shows that it is also not delivered later.
    s.SendStateUpdate();
  });
  state.SendStateUpdate();
  EXPECT_EQ(calls, 1);

  state.SetOnStateChanged([&](ISteppingTargetState&) {
    ++calls;
    throw Exception("handler failed");
  });
  // The throw must also end the notification in progress. If it stayed marked as running, the
  // second call would be dropped as nested and would not throw. The count of 3 is the earlier call
  // plus these two.
  EXPECT_THROW(state.SendStateUpdate(), Exception);
  EXPECT_THROW(state.SendStateUpdate(), Exception) << "a failed handler does not block later updates";
  EXPECT_EQ(calls, 3);
}

TEST(RunState, UpdateFromAnotherThreadDuringANotificationIsDeliveredAfterIt) {
  TTargetRunnerState state;
  std::atomic<int> calls{0};
  std::atomic<bool> otherReturned{false};
  // Declared outside the handler because it can be joined only after the handler returns; joining
  // inside would deadlock, each side waiting for the other.
  std::thread other;
  TEvent otherDone{true, false};
  state.SetOnStateChanged([&](ISteppingTargetState&) {
    // The second call is the delayed update. It must leave here, as assigning a new thread to one
    // that is still joinable ends the process.
    if (++calls > 1) return;
    other = std::thread([&] {
      state.SendStateUpdate();
      otherReturned = true;
      otherDone.SetEvent();
    });
    // The other thread's update waits for this one to end.
    EXPECT_EQ(otherDone.WaitFor(5), TWaitResult::wrTimeout);
    EXPECT_FALSE(otherReturned);
  });
  state.SendStateUpdate();
  // The join also makes sure the second delivery is over before the calls are counted and the
  // locals go out of scope.
  other.join();
  EXPECT_EQ(calls, 2);
}

// A handler that comes with its stepper's published summary is only called when the update would
// show the stepper something new; one set alone is called on every update.
TEST(RunState, AnUpdateThatWouldShowNothingNewSkipsAPublishingHandler) {
  TTargetRunnerState state;
  state.SetTo(asRunning);
  // Starts out equal to the state's own bits, so the first update has nothing new to show and the
  // count stays 0.
  auto shown = std::make_shared<TShownSummary>(SummaryBitsOf(state));
  int calls = 0;
  state.SetOnStateChanged([&](ISteppingTargetState&) { ++calls; }, shown);
  state.SendStateUpdate();
  EXPECT_EQ(calls, 0);
  state.SetTo(asPaused);
  state.SendStateUpdate();
  EXPECT_EQ(calls, 1) << "the run state changed";
  // Plays the stepper's part of publishing what it has now shown; after that the same paused state
  // is no longer news.
  shown->store(SummaryBitsOf(state));
  state.SendStateUpdate();
  EXPECT_EQ(calls, 1);
  // Setting a handler alone also drops the earlier summary. The next update is therefore delivered
  // although the state has not changed since the last one.
  state.SetOnStateChanged([&](ISteppingTargetState&) { ++calls; });
  EXPECT_EQ(state.GetShownSummary(), nullptr);
  state.SendStateUpdate();
  EXPECT_EQ(calls, 2) << "a handler without a published summary";
}
