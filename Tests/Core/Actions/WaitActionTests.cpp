/*
 * Runs a wait action against a recording context and checks its polling, time-out, script events,
 * stopping and error reports. The test supplies the condition and the preparation as functions, so
 * it steers the wait from outside and then reads the log lines and progress events the context has
 * recorded. Where a test reads the log of a further run, it first swaps in a new context, so that
 * lines of the earlier run cannot satisfy the check. The last two tests need no action and check
 * the static functions for the poll interval and the elapsed-time text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.BaseWaitAction.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace Orvel::Testing {

// A wait whose condition, preparation and clean-up are supplied by the test.
class TTestWaitAction : public TBaseWaitAction {
  ORVEL_CLASS(TTestWaitAction, TBaseWaitAction)
public:
  // Receives the number of checks made before this one, so a test can let the condition fail first
  // and be met later. The default is met at the first check.
  std::function<bool(int call)> Condition = [](int) { return true; };
  std::function<void()> Prepare;
  std::atomic<int> Checks{0};
  // A run does not clear this, so a test that wants to see the clean-up of a second run must reset
  // it first.
  bool Finalized = false;

protected:
  // The count goes up before Condition is entered, so the first call sees 0 and Checks counts a
  // check even if Condition throws.
  bool CheckCondition() override { return Condition(Checks++); }
  // Calling an empty std::function throws, so a test that sets no preparation must not reach the
  // call.
  void InitialiseWaitFunction() override {
    if (Prepare) Prepare();
  }
  void FinalizeWaitFunction() override { Finalized = true; }
};

ORVEL_DEFINE_CLASS(TTestWaitAction, b) { KWActionInfo(b, "TestWait"); }

} // namespace Orvel::Testing

namespace {

class WaitActionTest : public testing::Test {
protected:
  void SetUp() override { InitTestActions(); }
  // StartAction hands over the context that the run logs to, so it comes first; EndAction is told
  // the result, so it comes last.
  bool Run() {
    Action->StartAction(Context);
    bool r = Action->DoExecute();
    Action->EndAction(r);
    return r;
  }
  // Text and tag must both match exactly: the right message logged with another status counts as
  // missing.
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  bool HasEvent(const std::string& e) const {
    for (const auto& x : Context->Events())
      if (x == e) return true;
    return false;
  }
  // Times the wait out at once: a time-out of 0 seconds has nothing left to wait for.
  void TimeOutAtOnce(bool failIfTimedOut) {
    // The condition has to stay false, because one that is met at the last check succeeds in spite
    // of the time-out.
    Action->Condition = [](int) { return false; };
    Action->SetEnableTimeout(true);
    Action->SetTimeout(0);
    Action->SetFailTimeout(failIfTimedOut);
  }
  // The text only keeps the event from being empty; what the script does in a test comes from the
  // hook set by OnScript.
  void SetScriptText(const std::string& name) { Action->GetScriptByName(name)->SetScript("begin end;"); }
  // The hook works on the named script's own parameters, and its result tells whether the script
  // could run. It is tied to the present Context and Action, so it has to be set again after a
  // test replaces either.
  void OnScript(std::function<bool(const std::string&, IKWActionScriptParams&)> hook) {
    auto action = Action;
    Context->OnExecuteScript = [action, hook](const std::shared_ptr<IKWAction>&, const std::string& name, Variant&) {
      return hook(name, *action->GetScriptByName(name)->GetParams());
    };
  }

  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::shared_ptr<TTestWaitAction> Action = MakeObject<TTestWaitAction>();
};

TEST_F(WaitActionTest, DefaultsScriptsAndTermination) {
  EXPECT_EQ(Action->GetPollFreq(), 2);
  EXPECT_EQ(Action->GetTimeout(), 90);
  EXPECT_FALSE(Action->GetEnableTimeout());
  EXPECT_TRUE(Action->GetFailTimeout());
  EXPECT_TRUE(Action->GetCanTerminate());
  auto succeeded = Action->GetScriptByName("OnSucceeded");
  auto timedOut = Action->GetScriptByName("OnTimedOut");
  ASSERT_TRUE(succeeded && timedOut);
  EXPECT_EQ(succeeded->GetParams()->GetCount(), 2);
  ASSERT_TRUE(timedOut->GetParams()->GetParamByName("Fail"));
  // Fail is a var parameter because the script answers through it; Seconds is const and only
  // informs.
  EXPECT_EQ(timedOut->GetParams()->GetParamByName("Fail")->GetParamType(), ptVar);
  EXPECT_EQ(timedOut->GetParams()->GetParamByName("Seconds")->GetParamType(), ptConst);
  ASSERT_TRUE(Action->GetScriptByName("OnRetry")); // the action's own events stay
}

TEST_F(WaitActionTest, ConditionTrueAtStartContinuesWithoutPollingAndRunsOnSucceeded) {
  SetScriptText("OnSucceeded");
  Variant seconds;
  OnScript([&](const std::string&, IKWActionScriptParams& p) {
    seconds = p.GetParamByName("Seconds")->GetValue();
    return true;
  });
  EXPECT_TRUE(Run());
  EXPECT_EQ(Action->Checks, 1);
  EXPECT_TRUE(Logged("Continuing after 0 seconds", TStatusTag::Information));
  EXPECT_TRUE(HasEvent("script OnSucceeded"));
  EXPECT_EQ(VarToStr(seconds), "0");
  EXPECT_TRUE(Action->Finalized);
  EXPECT_FALSE(Action->GetTimedOut());
}

TEST_F(WaitActionTest, OnSucceededThatCannotRunFailsTheWait) {
  SetScriptText("OnSucceeded");
  // The condition is met by default, so the failing script alone turns the result to false.
  OnScript([](const std::string&, IKWActionScriptParams&) { return false; });
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("A script error occured executing OnSucceeded", TStatusTag::Error));
}

TEST_F(WaitActionTest, TimeOutFailsOrSkipsTheChildren) {
  for (bool failIfTimedOut : {true, false}) {
    Context = std::make_shared<TRecordingContext>();
    TimeOutAtOnce(failIfTimedOut);
    EXPECT_EQ(Run(), !failIfTimedOut);
    EXPECT_TRUE(Action->GetTimedOut());
    EXPECT_TRUE(Logged("Timed out after 0 seconds.", TStatusTag::Information));
    EXPECT_TRUE(HasEvent("progress Timed out 0"));
    if (failIfTimedOut) EXPECT_TRUE(Logged("(Failing.)", TStatusTag::Error));
    else EXPECT_TRUE(Logged("(Skipping child actions.)", TStatusTag::Information));
    // Starts as naFirstChild, so naDelegateToParent can only have been set by the action. The
    // children are passed over even when the time-out itself does not count as a failure.
    TKWNextAction next = naFirstChild;
    Action->GetNextActionSource(nsBeforeChildren, next);
    EXPECT_EQ(next, naDelegateToParent);
  }
  // The next run that does not time out lets the children run again.
  Action->Condition = [](int) { return true; };
  // The time-out of 0 is still set, but the first check is met before it matters; the timed-out
  // state of the round before must not last.
  EXPECT_TRUE(Run());
  TKWNextAction next = naFirstChild;
  Action->GetNextActionSource(nsBeforeChildren, next);
  EXPECT_EQ(next, naFirstChild);
}

TEST_F(WaitActionTest, AConditionMetAtTheCheckThatReachesTheTimeOutSucceeds) {
  TimeOutAtOnce(true);
  // Call 0 fails and the time-out of 0 is reached at once, but the wait checks once more; call 1
  // is met, so Checks ends at 2 and the wait succeeds.
  Action->Condition = [](int call) { return call > 0; };
  EXPECT_TRUE(Run());
  EXPECT_EQ(Action->Checks, 2);
  EXPECT_FALSE(Action->GetTimedOut());
  EXPECT_TRUE(Logged("Continuing after 0 seconds", TStatusTag::Information));
  EXPECT_TRUE(HasEvent("progress Waiting 100"));
  TKWNextAction next = naFirstChild;
  Action->GetNextActionSource(nsBeforeChildren, next);
  EXPECT_EQ(next, naFirstChild);
}

TEST_F(WaitActionTest, OnTimedOutDecidesThroughItsFailParameter) {
  struct TCase {
    // Changes the event's parameters and returns whether the script could run; Expected is the
    // result of the whole wait.
    std::function<bool(IKWActionScriptParams&)> Script;
    bool Expected;
    std::string Message;
    TStatusTag Tag;
  };
  const TCase cases[] = {
      {[](IKWActionScriptParams& p) { p.GetParamByName("Fail")->SetValue(Variant(false)); return true; }, true,
       "(Skipping child actions.)", TStatusTag::Information},
      {[](IKWActionScriptParams& p) { p.GetParamByName("Fail")->SetValue(Variant(true)); return true; }, false,
       "(Failing.)", TStatusTag::Error},
      // A number is refused; the result stays what the switch gave before the script.
      {[](IKWActionScriptParams& p) { p.GetParamByName("Fail")->SetValue(Variant(7)); return true; }, false,
       "Fail parameter must be set to a boolean value", TStatusTag::Error},
      {[](IKWActionScriptParams&) { return false; }, false, "A script error occured executing OnTimedOut",
       TStatusTag::Error},
  };
  for (const auto& c : cases) {
    Context = std::make_shared<TRecordingContext>();
    TimeOutAtOnce(true);
    SetScriptText("OnTimedOut");
    // Taken before the case's script changes it, to show that Fail comes in holding the
    // FailTimeout setting, here true.
    Variant failIn;
    OnScript([&](const std::string&, IKWActionScriptParams& p) {
      failIn = p.GetParamByName("Fail")->GetValue();
      return c.Script(p);
    });
    EXPECT_EQ(Run(), c.Expected) << c.Message;
    EXPECT_TRUE(Logged(c.Message, c.Tag)) << c.Message;
    EXPECT_TRUE(failIn.AsBoolean());
    EXPECT_TRUE(Action->Finalized);
  }
}

TEST_F(WaitActionTest, StopOrTerminateEndsALongPollAtOnce) {
  for (bool terminate : {false, true}) {
    Context = std::make_shared<TRecordingContext>();
    Action = MakeObject<TTestWaitAction>();
    // Even cut to the default time-out of 90 seconds this is a long sleep, so the join below
    // returns soon only if the signal breaks it.
    Action->SetPollFreq(3600);
    // Set by the runner and read by the test thread. Waiting for it makes the signal arrive during
    // the wait and not before it has begun.
    std::atomic<bool> checked{false};
    Action->Condition = [&](int) {
      checked = true;
      return false;
    };
    bool result = true;
    std::thread runner([&] { result = Run(); });
    while (!checked) std::this_thread::yield();
    if (terminate) Action->TerminateAction();
    else Action->StopSignalled();
    // The runner writes result and the recorded lines, so they may be read only after the join.
    runner.join();
    EXPECT_FALSE(result);
    // The text goes on with the elapsed time, which depends on the machine's speed, so only its
    // beginning is compared.
    bool found = false;
    for (const auto& l : Context->Lines())
      found |= l.Text.rfind(terminate ? "Terminated after " : "Stopped after ", 0) == 0 && l.Tag == TStatusTag::Information;
    EXPECT_TRUE(found) << terminate;
    EXPECT_TRUE(HasEvent(terminate ? "progress Terminated 0" : "progress Stopped 0"));
  }
}

TEST_F(WaitActionTest, PreparationFailuresEndTheWaitWithoutCleanUp) {
  // An EWaitException appears in the log by its message; another exception gets an introducing
  // line and its message as two entries.
  Action->Prepare = [] { throw EWaitException("No such service"); };
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("No such service", TStatusTag::Error));
  EXPECT_EQ(Action->Checks, 0);
  EXPECT_FALSE(Action->Finalized);

  Context = std::make_shared<TRecordingContext>();
  Action->Prepare = [] { throw std::runtime_error("disk gone"); };
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("An error occured while preparing to wait : ", TStatusTag::Error));
  EXPECT_TRUE(Logged("disk gone", TStatusTag::Error));
  EXPECT_FALSE(Action->Finalized);
}

TEST_F(WaitActionTest, ConditionFailuresAreReportedAndCleanUpStillRuns) {
  // The preparation has succeeded here, so the clean-up is due although the check throws.
  Action->Condition = [](int) -> bool { throw EWaitException("Service is disabled"); };
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Service is disabled", TStatusTag::Error));
  EXPECT_TRUE(Action->Finalized);

  Context = std::make_shared<TRecordingContext>();
  // Still true from the first run; without the reset the last check would pass even if the second
  // clean-up never ran.
  Action->Finalized = false;
  Action->Condition = [](int) -> bool { throw std::runtime_error("lost connection"); };
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("An error occured while waiting : ", TStatusTag::Error));
  EXPECT_TRUE(Logged("lost connection", TStatusTag::Error));
  EXPECT_TRUE(HasEvent("progress Error 0"));
  EXPECT_TRUE(Action->Finalized);
}

TEST(WaitActionPolls, IntervalIsCutToTheTimeOutAndNeverZero) {
  struct TCase {
    uint32_t Poll, Timeout;
    bool Enable;
    int64_t Elapsed;
    uint32_t Expected;
  };
  // The inputs are seconds, the result milliseconds. With the switch off and the time-out past, at
  // 9 of 5 seconds, nothing is left to cut to and the full 2000 comes back. 0xFFFFFFFF seconds
  // overflow 32 bits as milliseconds, so the largest result is one below INFINITE, which would
  // mean waiting for ever.
  const TCase cases[] = {
      {2, 5, true, 0, 2000},   {2, 5, true, 2, 2000},  {2, 5, true, 4, 1000}, // 2, 2, 1 seconds
      {2, 5, false, 4, 1000},  {2, 5, false, 9, 2000},                        // cut also with the switch off
      {2, 5, true, 5, 0},      {2, 5, true, 7, 0},                            // past the time-out: check now
      {0, 90, false, 0, TBaseWaitAction::kMinPollMs}, {0, 90, true, 3, TBaseWaitAction::kMinPollMs},
      {0xFFFFFFFFu, 90, false, 0, 90000},
      {0xFFFFFFFFu, 0xFFFFFFFFu, false, 0, INFINITE - 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TBaseWaitAction::PollWaitMs(c.Poll, c.Timeout, c.Enable, c.Elapsed), c.Expected)
        << c.Poll << "/" << c.Timeout << " at " << c.Elapsed;
}

TEST(WaitActionPolls, ElapsedTextUnitsAndPlurals) {
  // Minutes begin at 120 seconds, hours at 7200 and days at 24 hours, and the value is cut, not
  // rounded: 125 seconds give 2 minutes and 7199 give 119.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 seconds"},     {1, "1 second"},      {119, "119 seconds"},  {120, "2 minutes"}, {125, "2 minutes"},
      {7199, "119 minutes"}, {7200, "2 hours"},   {23 * 3600, "23 hours"}, {24 * 3600, "1 day"},
      {50 * 3600, "2 days"},
  };
  for (const auto& [s, text] : cases) EXPECT_EQ(TBaseWaitAction::ElapsedText(s), text) << s;
}

} // namespace
