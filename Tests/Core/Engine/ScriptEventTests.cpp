/*
 * Checks how scripts attached to an action steer its run: Condition decides whether it runs,
 * BeforeAction can skip or fail it, AfterAction can overrule its result, and OnRetry allows or
 * refuses another attempt. The scripts are short texts for a test engine, such as
 * "SkipAction=true" to set a value, "fail" to fail and "raise" to throw. Tests attach scripts,
 * call Run and then read the action's status, the journal, the posted lines and the runner's
 * result. Tables of cases call Fresh before each case and therefore add their actions and scripts
 * anew.
 */
#include "EngineTestFixture.h"
#include "Core/Project/Orvel.Core.Project.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

// The condition is judged before BeforeAction, so the failing script is never reached. The skipped
// action still posts its start and finish records, and its false result there does not make the
// list fail.
TEST_F(EngineTest, AFalseConditionSkipsTheActionButAnnouncesIt) {
  auto a = Add<TRecordAction>("A");
  SetScript(a, "Condition", "false");
  SetScript(a, "BeforeAction", "fail"); // would fail the action if it ran
  Add<TRecordAction>("B");
  Run();
  EXPECT_EQ(a->GetActionStatus(), bsSkipped);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B"}));
  EXPECT_TRUE(HasLine("Information Condition : false")) << Trace();
  EXPECT_TRUE(HasLine("Information Action Skipped because Condition evaluated to False")) << Trace();
  EXPECT_NE(Trace().find("5150 A"), std::string::npos) << Trace();
  EXPECT_NE(Trace().find("5151 bsSkipped false"), std::string::npos) << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(EngineTest, ATrueConditionRunsTheActionAndClosesItsGroup) {
  auto a = Add<TRecordAction>("A");
  // The blanks around the value must not keep it from counting as true.
  SetScript(a, "Condition", " true ");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"}));
  EXPECT_TRUE(HasLine("Success Condition evaluated to True")) << Trace();
  EXPECT_NE(Trace().find("5160 Execute Condition (TestLang)"), std::string::npos) << Trace();
  EXPECT_NE(Trace().find("5161 Execute Condition (TestLang)"), std::string::npos) << Trace();
}

TEST_F(EngineTest, ABlankConditionIsNoCondition) {
  auto a = Add<TRecordAction>("A");
  SetScript(a, "Condition", "  \r\n ");
  // An unknown language would fail the list if an engine were looked up, so this shows that a
  // blank text is dropped before its language matters.
  a->GetCondition()->SetScriptLanguage("Nope");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"}));
  EXPECT_FALSE(Posted(5160)) << Trace();
}

// The group is opened before the engine is looked up, so the failure leaves a 5160 without its
// 5161.
TEST_F(EngineTest, AConditionInAnUnknownLanguageFailsTheListAndLeavesItsGroupOpen) {
  auto a = Add<TRecordAction>("A");
  SetScript(a, "Condition", "true");
  a->GetCondition()->SetScriptLanguage("Nope");
  Add<TRecordAction>("B");
  Run();
  EXPECT_TRUE(HasLine("Error Error In Execute Condition (Nope) A : No script engine registered for language : Nope"))
      << Trace();
  EXPECT_TRUE(Posted(5160)) << Trace();
  EXPECT_FALSE(Posted(5161)) << Trace();
  // The action was never started, so it keeps its initial status even though the list failed
  // because of it.
  EXPECT_EQ(a->GetActionStatus(), bsReady);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(Runner->GetRunResult());
}

TEST_F(EngineTest, ABeforeActionScriptCanSkipTheActionOrStopItRunning) {
  struct TCase {
    const char* Script;
    TKWActionStatus Status;
    bool Ran;
    bool ListResult;
  };
  // A skip leaves the list successful and the walk free to go on; a script that fails counts as a
  // failure of the action, which then does not run.
  const TCase cases[] = {
      {"SkipAction=true", bsSkipped, false, true},
      {"SkipAction=false", bsCompleted, true, true},
      {"fail", bsError, false, false},
  };
  for (const auto& c : cases) {
    Fresh();
    auto a = Add<TRecordAction>("A");
    SetScript(a, "BeforeAction", c.Script);
    Run();
    EXPECT_EQ(a->GetActionStatus(), c.Status) << c.Script << "\n" << Trace();
    EXPECT_EQ(!Journal().empty(), c.Ran) << c.Script;
    EXPECT_EQ(Runner->GetRunResult(), c.ListResult) << c.Script;
  }
  // These checks see only the last case of the table, "fail", so its position matters.
  EXPECT_TRUE(HasLine("Error Error in BeforeScript : TestLang, This Action did not execute.")) << Trace();
  EXPECT_EQ(Runner->GetErrors(), "Error in BeforeScript : TestLang, This Action did not execute.");
}

TEST_F(EngineTest, AnAfterActionScriptDecidesTheResult) {
  struct TCase {
    const char* Script;
    bool ActionSucceeds;
    TKWActionStatus Status;
    bool ListResult;
    int Errors, Ignored;
  };
  // A false ActionResult on its own is an ignored error: both counters go to 1 and the list
  // succeeds. Continue=false ends the list, yet counts no error because the action's result stays
  // true. Setting both to true rescues a failed action with no error counted. A script that fails
  // or raises is one error that is not ignored.
  const TCase cases[] = {
      {"ActionResult=false", true, bsErrorIgnored, true, 1, 1},
      {"Continue=false", true, bsError, false, 0, 0},
      {"ActionResult=true;Continue=true", false, bsCompleted, true, 0, 0},
      {"fail", true, bsError, false, 1, 0},
      {"raise", true, bsError, false, 1, 0},
  };
  for (const auto& c : cases) {
    Fresh();
    DefineCounters();
    auto a = Add<TRecordAction>("A");
    a->Result = c.ActionSucceeds;
    SetScript(a, "AfterAction", c.Script);
    Run();
    EXPECT_EQ(a->GetActionStatus(), c.Status) << c.Script << "\n" << Trace();
    EXPECT_EQ(Runner->GetRunResult(), c.ListResult) << c.Script;
    EXPECT_EQ(Counter("KWERRORCOUNT"), c.Errors) << c.Script;
    EXPECT_EQ(Counter("KWIGNOREDERRORS"), c.Ignored) << c.Script;
  }
  // The last case: the script raised.
  EXPECT_TRUE(HasLine("Error Error Executing Script : script raised")) << Trace();
  EXPECT_TRUE(HasLine("Error Error in AfterScript : TestLang")) << Trace();
  EXPECT_TRUE(
      HasLine("Information This Action did execute successfully however an error occurred in the AfterAction script."))
      << Trace();
}

TEST_F(EngineTest, AScriptEventInAnUnknownLanguageReportsThePoolsMessage) {
  auto a = Add<TRecordAction>("A");
  SetScript(a, "BeforeAction", "SkipAction=true");
  // Here the missing engine marks the action itself as failed, whereas the same mistake in a
  // Condition leaves the action at bsReady.
  a->GetScriptByName("BeforeAction")->SetScriptLanguage("Nope");
  Run();
  EXPECT_TRUE(HasLine("Error Error loading Script Engine : No script engine registered for language : Nope")) << Trace();
  EXPECT_EQ(a->GetActionStatus(), bsError);
  EXPECT_FALSE(Runner->GetRunResult());
}

TEST_F(EngineTest, ActionsRunTheirOwnScriptEventsThroughTheRunner) {
  struct TCase {
    const char* OnRetry;
    std::vector<std::string> Runs;
  };
  // The action fails at every attempt. A refused retry leaves the first run alone; allowed retries
  // add the maximum of two, which makes 1 + 2 = 3 runs.
  const TCase cases[] = {
      {"AllowRetry=false", {"ran A"}},
      {"AllowRetry=true", {"ran A", "ran A", "ran A"}},
  };
  for (const auto& c : cases) {
    Fresh();
    auto a = Fail("A");
    a->SetMaxRetryAttempts(2);
    // No pause between attempts, so the test does not spend time waiting.
    a->SetRtryPauseInterval(0);
    SetScript(a, "OnRetry", c.OnRetry);
    Run();
    EXPECT_EQ(Journal(), c.Runs) << c.OnRetry << "\n" << Trace();
  }
}

// The setting is handed to the action at every run, so the second run must also switch it off
// again.
TEST_F(EngineTest, ACustomActionIsNamedByItsTypeAndLearnsTheDebuggerSetting) {
  auto a = Add<TTestScriptBasedAction>("S");
  a->SetActionTypeID("{CUSTOM-TYPE}");
  Runner->SetScriptDebuggerEnable(true);
  Run();
  EXPECT_TRUE(a->GetScriptDebuggerEnable());
  // The trace puts its own braces around the type, hence the doubled pair for an ID that already
  // has braces; an ordinary action shows its class name there.
  EXPECT_NE(Trace().find("5150 S [S] {{CUSTOM-TYPE}}"), std::string::npos) << Trace();
  auto plain = Add<TRecordAction>("P");
  // Drops the records of the first run, so the search below sees only the second.
  App->Actions->Clear();
  Runner->SetScriptDebuggerEnable(false);
  Run();
  EXPECT_FALSE(a->GetScriptDebuggerEnable());
  EXPECT_NE(Trace().find("5150 P [P] {TRecordAction}"), std::string::npos) << Trace();
}

// The parameter stays declared after the run but must be empty. If it held a strong reference, the
// action and its own script would keep each other alive.
TEST_F(EngineTest, ScriptEventsDoNotKeepTheActionInTheirParameters) {
  auto a = Add<TRecordAction>("A");
  SetScript(a, "BeforeAction", "SkipAction=false");
  Run();
  auto action = a->GetScriptByName("BeforeAction")->GetParams()->GetParamByName("Action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetValue().AsInterface(), nullptr);
}

TEST_F(EngineTest, ScriptEventsGetTheProjectsGlobalScriptOfTheirLanguage) {
  // The second entry is spelled "testlang" while the engine calls itself TestLang, so languages
  // are matched without regard to case. "shared" is expected twice, once for each of the two
  // script events.
  Project->GlobalScripts = {MakeObject<TKWProjectGlobalScript>("JavaScript", "function js() {}"),
                            MakeObject<TKWProjectGlobalScript>("testlang", "shared")};
  auto a = Add<TRecordAction>("A");
  SetScript(a, "BeforeAction", "SkipAction=false");
  SetScript(a, "AfterAction", "Continue=true");
  TTestScriptEngine::ClearGlobalScriptsSeen();
  Run();
  EXPECT_EQ(TTestScriptEngine::GlobalScriptsSeen(), (std::vector<std::string>{"shared", "shared"}));

  // Starts over with a project that was given no global scripts. The list of scripts seen is kept
  // statically by the engine class, so it has to be cleared separately.
  Fresh();
  auto b = Add<TRecordAction>("B");
  SetScript(b, "BeforeAction", "SkipAction=false");
  TTestScriptEngine::ClearGlobalScriptsSeen();
  Run();
  EXPECT_EQ(TTestScriptEngine::GlobalScriptsSeen(), (std::vector<std::string>{""})) << "a project without one";
}

} // namespace
