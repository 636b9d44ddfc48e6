/*
 * Tests how a stepper keeps its stack of targets and the summary state it shows. The first case
 * pushes a parent runner, lets a child runner throw inside ProcessCommands, and then reads the
 * failure values from the parent. The middle cases need no project and cover the summary's flags
 * and the refusal of null targets. The last case lets the step states of two runners write to one
 * shown summary and compares its bits after each update.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyResolver.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

// A child target that raises hands its parent the failure values: a parameter failure leaves the
// build running (not stopped, stopped-result true), any other failure stops it.
TEST_F(EngineTest, ARaisingChildLeavesTheStackAndHandsItsParentTheFailure) {
  struct TCase {
    bool ParameterFailure;
    bool BuildStopped;
    bool BuildStoppedResult;
  };
  for (const auto& c : {TCase{true, false, true}, TCase{false, true, false}}) {
    Fresh();
    auto stepper = std::make_shared<TStepper>();
    auto sub = Project->Lists()->AddNewActionList("Sub");
    AddAction<TRecordAction>(sub->GetRootAction(), "Sub");
    // The integer parameter N is given "letters" further down, so the first case fails on its
    // value. The second case declares no N and fails on a dependency that names no list of the
    // project.
    if (c.ParameterFailure) sub->GetParameters()->AddNewParameter("N")->SetParamType(paInteger);
    else sub->GetDependencies()->Add("{MISSING}", nullptr, false, true);
    auto child = std::make_shared<TTargetDependencyRunner>(App, nullptr, nullptr, Project->Variables, nullptr, stepper);
    child->SetProject(Project);
    child->SetTarget(sub);
    auto values = MakeObject<TTargetParamValueList>();
    values->AddParamValue("N", "letters");
    child->SetParamValues(values);
    // The parent has to be on the stack before the child runs: it is the target that receives the
    // failure values and the only one left once the child is gone, hence the count of 1.
    stepper->PushTarget(Runner);
    EXPECT_ANY_THROW(stepper->ProcessCommands(child->GetDebugTarget(), TSteppingMode::None, nullptr));
    EXPECT_EQ(stepper->TargetCount(), 1) << c.ParameterFailure;
    EXPECT_EQ(stepper->PeekTarget(), Runner->SharedAs<IStepperTarget>());
    EXPECT_FALSE(Runner->GetRunResult()) << c.ParameterFailure;
    EXPECT_EQ(Runner->GetBuildStopped(), c.BuildStopped) << c.ParameterFailure;
    EXPECT_EQ(Runner->GetBuildStoppedResult(), c.BuildStoppedResult) << c.ParameterFailure;
    stepper->Reset();
  }
}

TEST(SummaryState, ComparesAndCopiesEveryField) {
  TSummaryState a, b;
  EXPECT_FALSE(a.IsDifferent(b));
  EXPECT_TRUE(a.CanRun && a.IsStopped && a.CanProcessCommands);
  // Pointers to members let one loop flip each flag in turn. A flag that is new in TSummaryState
  // is checked only once it is listed here.
  bool TSummaryState::*fields[] = {&TSummaryState::CanTerminateAction, &TSummaryState::CanSkipPauseInterval,
                                   &TSummaryState::CanPause,           &TSummaryState::CanRun,
                                   &TSummaryState::CanStepOver,        &TSummaryState::CanStepInto,
                                   &TSummaryState::CanStop,            &TSummaryState::CanProcessCommands,
                                   &TSummaryState::IsStopped,          &TSummaryState::IsRunning,
                                   &TSummaryState::IsWaiting};
  for (auto field : fields) {
    TSummaryState changed;
    // CanRun, for example, starts true and becomes false here. That single difference must be
    // enough for IsDifferent, and Assign must carry it over, or b would still differ from changed.
    changed.*field = !(changed.*field);
    EXPECT_TRUE(a.IsDifferent(changed));
    b.Assign(changed);
    EXPECT_FALSE(b.IsDifferent(changed));
    // Back to the defaults, so that a flag copied in this round cannot hide a missed one in the
    // next.
    b = TSummaryState();
  }
}

TEST(Stepper, InitRefusesNoBaseTarget) {
  auto stepper = std::make_shared<TStepper>();
  try {
    stepper->Init(nullptr);
    FAIL() << "no exception";
  } catch (const EArgumentNilException& e) {
    EXPECT_STREQ(e.what(), "ABaseTarget in TStepper.Init was passed as nil");
  }
  // The refused null must not reach the stack, so the pop finds it empty and answers null instead
  // of throwing.
  EXPECT_THROW(stepper->PushTarget(nullptr), Exception);
  EXPECT_EQ(stepper->PopTarget(), nullptr);
  EXPECT_EQ(stepper->CurrentTarget(), nullptr);
}

} // namespace

namespace {

// Two states feed one stepper's summary: a state whose own summary did not change since its last
// update still brings the stepper back to it after the other state changed what the stepper shows.
TEST_F(EngineTest, AStateUpdateShowsTheStepperItsSummaryAfterAnotherStateChangedIt) {
  auto stepper = std::make_shared<TStepper>();
  auto other = std::make_shared<TTestRunner>(std::shared_ptr<IVariableNameSpace>());
  stepper->Init(other->SharedAs<IStepperTarget>());
  // Both runners are given to the same stepper, so their states must hand out the same shown
  // summary; the pointer comparison below checks that.
  stepper->Init(Runner->SharedAs<IStepperTarget>());
  auto mine = Runner->GetStepState();
  auto theirs = other->GetStepState();
  auto shown = std::dynamic_pointer_cast<TSteppingTargetState>(mine)->GetShownSummary();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TSteppingTargetState>(theirs)->GetShownSummary(), shown);

  std::dynamic_pointer_cast<ISteppingTargetStateSetter>(mine)->SetTo(asRunning);
  mine->SendStateUpdate();
  EXPECT_EQ(shown->load(), SummaryBitsOf(*mine));
  std::dynamic_pointer_cast<ISteppingTargetStateSetter>(theirs)->SetTo(asPaused);
  theirs->SendStateUpdate();
  EXPECT_EQ(shown->load(), SummaryBitsOf(*theirs));
  // If both states had equal bits, the last check would pass even when the final update did
  // nothing.
  ASSERT_NE(SummaryBitsOf(*mine), SummaryBitsOf(*theirs));
  mine->SendStateUpdate();
  EXPECT_EQ(shown->load(), SummaryBitsOf(*mine));
  stepper->Reset();
}

} // namespace
