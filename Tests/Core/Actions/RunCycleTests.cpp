#include <gtest/gtest.h>

#include <thread>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

class RunCycleTest : public testing::Test {
protected:
  void SetUp() override {
    InitTestActions();
    Root->SetVariableNameSpace(NS);
  }
  // Actions run under a list's root, which gives them the list's namespace.
  std::shared_ptr<TScriptedAction> NewAction(std::vector<bool> results) {
    auto a = MakeObject<TScriptedAction>();
    a->SetParent(Root);
    a->Results = std::move(results);
    a->SetRtryPauseInterval(5);
    return a;
  }
  bool Run(const std::shared_ptr<TKWAction>& a) {
    a->StartAction(Context);
    bool r = a->DoExecute();
    a->EndAction(r);
    return r;
  }
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
};

TEST_F(RunCycleTest, FailingActionRetriesWithNumberedWarningsAndEndsInError) {
  auto a = NewAction({false});
  a->SetMaxRetryAttempts(3);
  EXPECT_FALSE(Run(a));
  EXPECT_EQ(a->Attempts, 4);
  EXPECT_EQ(a->GetActionStatus(), bsError);
  std::vector<std::string> warnings;
  for (const auto& l : Context->Lines())
    if (l.Tag == TStatusTag::Warning) warnings.push_back(l.Text);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Retrying action (1 of 3)...", "Retrying action (2 of 3)...",
                                                "Retrying action (3 of 3)..."}));
  EXPECT_EQ(a->GetStatusText(), "Error");
}

TEST_F(RunCycleTest, RetriesStopWhenTheRetryScriptSaysSoOrAfterSuccess) {
  auto a = NewAction({false, true});
  a->SetMaxRetryAttempts(5);
  EXPECT_TRUE(Run(a));
  EXPECT_EQ(a->Attempts, 2);
  EXPECT_EQ(a->GetActionStatus(), bsCompleted);

  auto b = NewAction({false});
  b->SetMaxRetryAttempts(5);
  b->GetScriptByName("OnRetry")->SetScript("AllowRetry = false;");
  int seenRetry = 0;
  Context->OnExecuteScript = [&](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
    auto params = action->GetScriptByName(name)->GetParams();
    seenRetry = params->GetParamByName("CurrentRetry")->GetValue().AsInteger();
    params->GetParamByName("AllowRetry")->SetValue(Variant(false));
    return true;
  };
  EXPECT_FALSE(Run(b));
  EXPECT_EQ(b->Attempts, 1);
  EXPECT_EQ(seenRetry, 1);
}

TEST_F(RunCycleTest, NoRetriesWithoutAttemptsAndNoRetryScriptRun) {
  auto a = NewAction({false});
  a->GetScriptByName("OnRetry")->SetScript("AllowRetry = true;");
  EXPECT_FALSE(Run(a));
  EXPECT_EQ(a->Attempts, 1);
  for (const auto& e : Context->Events()) EXPECT_NE(e, "script OnRetry");
}

TEST_F(RunCycleTest, ScriptEventsWithoutAnEngineReportTheMissingEngine) {
  // The runner runs script events through the provider; no engine serves this language here.
  Context->OnExecuteScript = [](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant& result) {
    return ExecuteActionScript(action, name, result);
  };
  auto a = NewAction({false});
  a->SetMaxRetryAttempts(2);
  a->GetScriptByName("OnRetry")->SetScript("AllowRetry = true;");
  a->GetScriptByName("OnRetry")->SetScriptLanguage("PowerShell");
  EXPECT_FALSE(Run(a));
  EXPECT_EQ(a->Attempts, 1);
  auto texts = Context->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "Could not execute OnRetry script : No script engine registered for language : PowerShell"),
            texts.end());
  EXPECT_EQ(a->GetActionStatus(), bsError);
}

TEST_F(RunCycleTest, TerminateDuringThePauseAfterARunEndsInError) {
  auto a = NewAction({true});
  a->SetPauseInterval(5000);
  std::thread terminator;
  Context->OnPausing = [&] {
    terminator = std::thread([a] {
      while (!a->CanSkipPause()) std::this_thread::yield();
      a->TerminateAction();
    });
  };
  EXPECT_FALSE(Run(a));
  terminator.join();
  EXPECT_EQ(a->GetActionStatus(), bsError);
  auto texts = Context->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Terminating..."), texts.end());
  EXPECT_EQ(texts.back(), "Action Terminated.");
  auto events = Context->Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "continuing"), events.end());
  EXPECT_FALSE(a->GetIsPausingAfterRun());
}

TEST_F(RunCycleTest, PauseFollowsIgnoredErrorsButNotErrors) {
  auto ignored = NewAction({false});
  ignored->SetIgnoreFailure(true);
  ignored->SetPauseInterval(1);
  EXPECT_FALSE(Run(ignored));
  EXPECT_EQ(ignored->GetActionStatus(), bsErrorIgnored);
  EXPECT_EQ(Context->Events().front(), "pausing");

  auto ctx = std::make_shared<TRecordingContext>();
  auto failed = NewAction({false});
  failed->SetPauseInterval(1);
  failed->StartAction(ctx);
  EXPECT_FALSE(failed->DoExecute());
  EXPECT_TRUE(ctx->Events().empty());
}

TEST_F(RunCycleTest, TerminateDuringAnAttemptPreventsFurtherRetries) {
  // Mended: the terminate flag is tested in the retry loop itself.
  auto a = NewAction({false});
  a->SetMaxRetryAttempts(3);
  a->Work = [](TScriptedAction& self) { self.TerminateAction(); };
  EXPECT_FALSE(Run(a));
  EXPECT_EQ(a->Attempts, 1);
}

TEST_F(RunCycleTest, TheTerminateEventExistsOnlyWhileRunningAndKeepsAnEarlyTerminate) {
  // The event is made when a wait first asks for it; a terminate that came before must still wake
  // that wait, and the next attempt starts without it.
  auto a = NewAction({true});
  EXPECT_EQ(a->TerminateEvent(), nullptr);
  struct TSeen {
    bool NullWhileRunning = true, SetAtOnce = false, Second = true;
  } seen;
  a->Work = [&](TScriptedAction& self) {
    seen.NullWhileRunning = self.TerminateEvent() == nullptr;
    self.TerminateAction();
    TEvent* event = self.TerminateEvent();
    seen.SetAtOnce = event && event->WaitFor(0) == TWaitResult::wrSignaled;
  };
  Run(a);
  EXPECT_FALSE(seen.NullWhileRunning);
  EXPECT_TRUE(seen.SetAtOnce);
  EXPECT_EQ(a->TerminateEvent(), nullptr);
  a->Work = [&](TScriptedAction& self) { seen.Second = self.TerminateEvent()->WaitFor(0) == TWaitResult::wrSignaled; };
  Run(a);
  EXPECT_FALSE(seen.Second);
}

TEST_F(RunCycleTest, AStatusMessageReadsWithCrLfBreaksWithOrWithoutALogBuffer) {
  // A message goes out as its lines joined with CR LF, whether or not a script object is made; one
  // that has CR LF breaks only goes out as it came.
  const struct {
    const char* Text;
    const char* Sent;
  } cases[] = {
      {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"}, {"x\r\ny\r\n", "x\r\ny\r\n"}, {"\n", "\r\n"},
      {"a\r", "a\r\n"},             {"\r\r\n", "\r\n\r\n"},        {"a\n\r", "a\r\n\r\n"},
      {"\r\n\n", "\r\n\r\n"},       {"plain", "plain"},
  };
  NS->AddVariable("OUT", "", btString, "", "", false, false, false, "", "");
  for (const bool logBuffer : {true, false}) {
    for (const auto& c : cases) {
      Context = std::make_shared<TRecordingContext>();
      auto a = NewAction({true});
      if (logBuffer) a->SetLogToVariable("OUT");
      a->Work = [&](TScriptedAction& self) { self.SendMessage(c.Text, TStatusTag::Information); };
      Run(a);
      auto texts = Context->Texts();
      EXPECT_NE(std::find(texts.begin(), texts.end(), c.Sent), texts.end()) << logBuffer << " " << c.Text;
    }
  }
}

TEST_F(RunCycleTest, ScriptsAreMadeWhenFirstAskedForAndRunWhenTheyHaveText) {
  // A run of an action without scripts never makes them; asking for one makes the standard set,
  // and a text set on it makes the run take it.
  auto a = NewAction({true});
  EXPECT_TRUE(Run(a));
  EXPECT_FALSE(a->MayHaveScript("BeforeAction"));
  EXPECT_FALSE(a->ActionHasScript());
  EXPECT_EQ(a->GetScriptCount(), 5);
  auto before = a->GetScriptByName("BeforeAction");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(before->GetParams()->GetParamByName("SkipAction"), nullptr);
  EXPECT_FALSE(a->MayHaveScript("BeforeAction"));
  before->SetScript("x = 1");
  EXPECT_TRUE(a->MayHaveScript("BeforeAction"));
  EXPECT_TRUE(a->ActionHasScript());
  a->ClearScripts();
  EXPECT_EQ(a->GetScriptCount(), 5);
  EXPECT_FALSE(a->MayHaveScript("BeforeAction"));
}

TEST_F(RunCycleTest, RunCountsShowInTheStatusText) {
  auto a = NewAction({true});
  EXPECT_EQ(a->GetStatusText(), "");
  EXPECT_TRUE(Run(a));
  EXPECT_EQ(a->GetStatusText(), "Completed");
  EXPECT_TRUE(Run(a));
  EXPECT_EQ(a->GetStatusText(), "Completed x 2");
  EXPECT_EQ(a->GetInstanceID(), a->GetObjectID() + "2");
  a->ResetBuildStatus();
  EXPECT_EQ(a->GetRunCount(), 0);
  EXPECT_EQ(a->GetActionStatus(), bsReady);
}

TEST_F(RunCycleTest, FailuresOfExecute) {
  // EFailAction: its message as an error, and retries apply.
  auto fail = NewAction({false});
  fail->SetMaxRetryAttempts(1);
  fail->Work = [](TScriptedAction&) { throw EFailAction("File not found"); };
  EXPECT_FALSE(Run(fail));
  EXPECT_EQ(fail->Attempts, 2);
  EXPECT_EQ(fail->GetErrors(), "File not found");

  // Anything else: the four-part report, no retries, and nothing reaches the runner.
  auto ctx = std::make_shared<TRecordingContext>();
  auto crash = NewAction({true});
  crash->SetMaxRetryAttempts(3);
  crash->Work = [](TScriptedAction&) { throw std::runtime_error("boom"); };
  crash->StartAction(ctx);
  EXPECT_FALSE(crash->DoExecute());
  EXPECT_EQ(crash->Attempts, 1);
  EXPECT_EQ(crash->GetActionStatus(), bsError);
  auto texts = ctx->Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "An Unhandled Exception occured in Action : Scripted Action");
  EXPECT_EQ(texts[1], "boom");
  EXPECT_EQ(texts[2], "Please report this error to " + TKWAction::SupportAddress());
}

TEST_F(RunCycleTest, StopBeforeTheRunAndAMissingContext) {
  auto a = NewAction({true});
  a->StartAction(Context);
  a->StopSignalled();
  EXPECT_FALSE(a->DoExecute());
  EXPECT_EQ(a->Attempts, 0);
  EXPECT_EQ(a->GetActionStatus(), bsReady);

  auto b = NewAction({true});
  try {
    b->DoExecute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "FContext is nil in DoExecute");
  }
  EXPECT_EQ(b->GetActionStatus(), bsReady);
}

// An action whose namespace lookup fails, as a broken chain would.
class TBrokenNamespaceAction : public TScriptedAction {
  ORVEL_CLASS(TBrokenNamespaceAction, TScriptedAction)
public:
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override { throw Exception("namespace gone"); }
};
ORVEL_DEFINE_CLASS(TBrokenNamespaceAction, b) { (void)b; }

TEST_F(RunCycleTest, AFailureBeforeTheAttemptsLeavesErrorNotRunning) {
  // Mended: the exception reaches the runner, but the status does not stay at bsRunning.
  auto a = MakeObject<TBrokenNamespaceAction>();
  a->SetExpandActionLogTitle(false);
  a->SetLogToVariable("OUT");
  a->StartAction(Context);
  EXPECT_THROW(a->DoExecute(), Exception);
  EXPECT_EQ(a->GetActionStatus(), bsError);
}

TEST_F(RunCycleTest, OutputOfARunGoesToTheLogVariable) {
  NS->AddVariable("OUT", "", btString, "", "", false, false, false, "", "");
  auto a = NewAction({true});
  a->SetLogToVariable("OUT");
  a->Work = [](TScriptedAction& self) {
    self.Echo("one");
    self.SendMessage("two", TStatusTag::Warning);
  };
  EXPECT_TRUE(Run(a));
  EXPECT_EQ(VarToStr(NS->GetVariableValue("OUT")), "one\r\ntwo\r\n");
}

TEST_F(RunCycleTest, PauseIntervalIsCappedAtFiveHours) {
  auto a = NewAction({true});
  a->SetPauseInterval(20000000);
  EXPECT_EQ(a->GetPauseInterval(), 18000000u);
}

} // namespace
