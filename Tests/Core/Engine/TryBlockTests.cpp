/*
 * Runs try blocks and checks, through the journal, which sections ran and in what order after a
 * failure, a retry, a stop, an exit or an exit from a loop. Try, Catch, Finally and End are
 * sibling actions, and the actions of a section are its children. Block() adds the markers, and
 * the tests then fill the sections by naming them as parent. The run follows the resulting tree,
 * not the order in which a test adds children to different sections. The last cases cover skipped
 * actions, an End without a Try, and the registration and defaults of the raise and exit actions.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

class TryBlockTest : public EngineTest {
protected:
  // Try, optional Catch, optional Finally, End under `parent`; the sections' actions are given.
  struct TBlock {
    std::shared_ptr<TKWTryAction> Try;
    // Catch and Finally stay null unless Block() was asked for them, so a test may name them as
    // parent only if it requested them.
    std::shared_ptr<TKWExceptAction> Catch;
    std::shared_ptr<TKWFinallyAction> Finally;
    std::shared_ptr<TKWEndBlockAction> End;
  };
  // Without a parent the block stands at the top level of the list; passing the Try of another
  // block nests it there.
  TBlock Block(bool withCatch, bool withFinally, const std::shared_ptr<IKWAction>& parent = nullptr) {
    TBlock b;
    // The order of these calls is the structure of the block: the markers are siblings, with Try
    // first, Catch before Finally, and End last.
    b.Try = Add<TKWTryAction>("Try", parent);
    if (withCatch) b.Catch = Add<TKWExceptAction>("Catch", parent);
    if (withFinally) b.Finally = Add<TKWFinallyAction>("Finally", parent);
    b.End = Add<TKWEndBlockAction>("End", parent);
    return b;
  }
  std::shared_ptr<TKWRaiseExceptionAction> Raise(const std::string& message, const std::shared_ptr<IKWAction>& parent) {
    auto r = Add<TKWRaiseExceptionAction>("Raise", parent);
    r->FExceptionMessage = message;
    return r;
  }
};

TEST_F(TryBlockTest, ARaisedFailureRunsTheCatchAndThenTheFinallySection) {
  auto b = Block(true, true);
  // The raise ends the try section, so its second action is skipped. The catch handles the
  // failure, which is why "After" runs and the list succeeds although "Error boom" was posted.
  Raise("boom", b.Try);
  Add<TRecordAction>("Skipped in try", b.Try);
  Add<TRecordAction>("C1", b.Catch);
  Add<TRecordAction>("F1", b.Finally);
  Add<TRecordAction>("After");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran C1", "ran F1", "ran After"})) << Trace();
  EXPECT_TRUE(HasLine("Error boom")) << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
  EXPECT_NE(Trace().find("5151 bsCompleted true [Catch] handled"), std::string::npos) << Trace();
}

TEST_F(TryBlockTest, WithoutAFailureTheCatchChildrenAreSkipped) {
  auto b = Block(true, true);
  Add<TRecordAction>("T1", b.Try);
  Add<TRecordAction>("C1", b.Catch);
  Add<TRecordAction>("F1", b.Finally);
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran T1", "ran F1"})) << Trace();
  // The Catch marker itself counts as completed but skipped, so a section that was not needed can
  // be told from one that ran.
  EXPECT_EQ(b.Catch->GetActionStatus(), bsCompletedSkipped);
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(TryBlockTest, AFailureWithoutCatchRunsTheFinallyAndFailsTheList) {
  auto b = Block(false, true);
  Fail("T1", b.Try);
  // A finally section runs after the failure but does not handle it: "After" is not reached and
  // the list fails.
  Add<TRecordAction>("F1", b.Finally);
  Add<TRecordAction>("After");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran T1", "ran F1"})) << Trace();
  EXPECT_FALSE(Runner->GetRunResult());
}

TEST_F(TryBlockTest, AFailureTravelsToTheOuterBlock) {
  auto outer = Block(true, false);
  // The inner block has no catch, so the failure of T1 first runs F1 and then counts as a failure
  // inside the outer Try. The outer catch handles it there, and the list succeeds.
  auto inner = Block(false, true, outer.Try);
  Fail("T1", inner.Try);
  Add<TRecordAction>("F1", inner.Finally);
  Add<TRecordAction>("Outer catch", outer.Catch);
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran T1", "ran F1", "ran Outer catch"})) << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(TryBlockTest, ARetriedBlockRunsAgainBeforeTheCatch) {
  auto b = Block(true, false);
  // Two retries mean three runs in all: the first one, then "try 2 of 3" and "try 3 of 3". The
  // catch waits until the last of them has failed, hence three "ran T1" before "ran C1".
  b.Try->SetMaxRetryAttempts(2);
  Fail("T1", b.Try);
  Add<TRecordAction>("C1", b.Catch);
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran T1", "ran T1", "ran T1", "ran C1"})) << Trace();
  EXPECT_EQ(b.Try->GetRetryCount(), 2u);
  EXPECT_TRUE(HasLine("Information Retrying Try block (try 2 of 3)...")) << Trace();
  EXPECT_TRUE(HasLine("Information Retrying Try block (try 3 of 3)...")) << Trace();
}

TEST_F(TryBlockTest, AStopInsideTheTrySectionRunsTheFinallyAndLeaves) {
  struct TCase {
    bool BuildResult;
  };
  for (const auto& c : {TCase{true}, TCase{false}}) {
    Fresh();
    auto b = Block(false, true);
    auto stop = Add<TKWStopBuildAction>("Stop", b.Try);
    // The result must change only the value in the final 5141 line. With true or false alike, F1
    // runs, both "After" actions are left out and the build counts as stopped.
    stop->FBuildResult = c.BuildResult;
    Add<TRecordAction>("After stop", b.Try);
    Add<TRecordAction>("F1", b.Finally);
    Add<TRecordAction>("After");
    Run();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ran F1"})) << c.BuildResult << "\n" << Trace();
    EXPECT_TRUE(Runner->RunnerState()->GetBuildStopped()) << c.BuildResult;
    EXPECT_EQ(App->Actions->Posted().back().Line, std::string("5141 ") + (c.BuildResult ? "true" : "false")) << Trace();
  }
}

TEST_F(TryBlockTest, AnExitInsideTwoBlocksRunsBothFinallySectionsInnerFirst) {
  auto outer = Block(false, true);
  auto inner = Block(false, true, outer.Try);
  // An exit leaves the list through every open block, so each finally section runs on the way out
  // and "After" does not. Unlike a failure, it ends the list with a true result.
  Add<TKWExitActionListAction>("Exit", inner.Try);
  Add<TRecordAction>("After exit", inner.Try);
  Add<TRecordAction>("Inner finally", inner.Finally);
  Add<TRecordAction>("Outer finally", outer.Finally);
  Add<TRecordAction>("After");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran Inner finally", "ran Outer finally"})) << Trace();
  EXPECT_TRUE(HasLine("Success Current Target exited")) << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
  EXPECT_EQ(App->Actions->Posted().back().Line, "5141 true") << Trace();
}

TEST_F(TryBlockTest, AnExitLoopLeavesTheLoop) {
  auto loop = Add<TTestLoop>("Loop");
  Add<TRecordAction>("Body", loop);
  // The exit ends only the loop: the rest of its body is left out, and the run goes on with the
  // action behind it.
  Add<TTestExitLoop>("Exit", loop);
  Add<TRecordAction>("Not run", loop);
  Add<TRecordAction>("After");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran Body", "exit Exit", "ran After"})) << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(TryBlockTest, AnExitLoopRunsTheFinallySectionsOfTheBlocksInsideTheLoop) {
  auto loop = Add<TTestLoop>("Loop");
  auto outer = Block(true, true, loop);
  auto inner = Block(false, true, outer.Try);
  // Leaving the loop is no failure, so the outer catch stays out while both finally sections run,
  // inner first. The blocks lie within the loop, so "After" still runs.
  Add<TTestExitLoop>("Exit", inner.Try);
  Add<TRecordAction>("Not run", inner.Try);
  Add<TRecordAction>("Inner finally", inner.Finally);
  Add<TRecordAction>("Outer catch", outer.Catch);
  Add<TRecordAction>("Outer finally", outer.Finally);
  Add<TRecordAction>("After");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit Exit", "ran Inner finally", "ran Outer finally", "ran After"}))
      << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
  EXPECT_FALSE(Runner->GetFatalActionError());
}

TEST_F(TryBlockTest, AnIncludedProjectsStopEndsAtAnIncludeThatIgnoresFailures) {
  struct TCase {
    bool Ignore;
    bool AfterRuns;
    bool StillStopped;
  };
  for (const auto& c : {TCase{true, true, false}, TCase{false, false, true}}) {
    Fresh();
    auto include = Add<TStoppingIncludeAction>("Inc");
    include->SetIgnoreFailure(c.Ignore);
    Add<TRecordAction>("After");
    Run();
    // Two entries mean that "After" ran besides the one entry the include leaves. That happens
    // only when the include ignores failures, which also takes back the stopped state of the
    // build.
    EXPECT_EQ(Journal().size() == 2, c.AfterRuns) << c.Ignore << "\n" << Trace();
    EXPECT_EQ(Runner->RunnerState()->GetBuildStopped(), c.StillStopped) << c.Ignore;
  }
}

TEST_F(TryBlockTest, SkippedStopAndExitActionsEndNothing) {
  auto stop = Add<TKWStopBuildAction>("Stop");
  auto exit = Add<TKWExitActionListAction>("Exit");
  Add<TRecordAction>("After");
  // A false condition skips the action, so neither the stop nor the exit may take effect: "After"
  // runs and the list succeeds.
  SetScript(stop, "Condition", "false");
  SetScript(exit, "Condition", "false");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran After"})) << Trace();
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(TryBlockTest, AnEndWithoutTryIsFatal) {
  auto end = Add<TKWEndBlockAction>("End");
  Add<TRecordAction>("After");
  Run();
  // An End that closes no Try is an error in the structure of the list, so it sets the fatal flag
  // and is not passed over as an empty marker.
  EXPECT_TRUE(Runner->GetFatalActionError());
  EXPECT_EQ(end->GetActionStatus(), bsError); // the structure check fails the action itself
  EXPECT_FALSE(Runner->GetRunResult());
}

TEST_F(TryBlockTest, RaiseExceptionAndExitTargetAreRegisteredCoreActions) {
  // Compares addresses: the serialized name must lead to the very class info object of the action,
  // not to an equal one.
  EXPECT_EQ(TSerializationRegistry::FindClass("action.raise"), &TKWRaiseExceptionAction::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.actionlist.exit"), &TKWExitActionListAction::StaticClassInfo());
  // The action service finds classes by their display name, a separate lookup from the serialized
  // names above.
  for (const char* name : {"Raise Exception", "Exit Target"}) EXPECT_NE(ActionService()->FindActionClass(name), nullptr) << name;
  auto raise = MakeObject<TKWRaiseExceptionAction>();
  EXPECT_EQ(raise->FExceptionMessage, "Exception raised");
  // The default message shows up in the description, so a change to the default has to be made in
  // both expectations.
  EXPECT_EQ(raise->GetFormattedDescription(), "Raise Exception [Exception raised]");
  EXPECT_FALSE(raise->GetIsErrorFatal());
  EXPECT_FALSE(raise->GetCanIgnoreFailure());
  EXPECT_EQ(MakeObject<TKWExitActionListAction>()->GetActionType(), atExitActionListAction);
}

TEST_F(TryBlockTest, ARaiseWhoseMessageExpandsToNothingFailsSilently) {
  Project->Variables->AddVariable("EMPTY", "", btString, "", "", false, false, false, "", "");
  auto r = Add<TKWRaiseExceptionAction>("Raise");
  // The message refers to a variable and is resolved only when the action runs. The raise still
  // fails the action and the list; only the status line is left out.
  r->FExceptionMessage = "%EMPTY%";
  Run();
  EXPECT_EQ(r->GetActionStatus(), bsError);
  EXPECT_TRUE(App->Actions->StatusLines().empty()) << Trace();
  EXPECT_FALSE(Runner->GetRunResult());
}

} // namespace
