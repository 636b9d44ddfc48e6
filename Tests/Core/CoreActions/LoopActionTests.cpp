/*
 * Checks the for loop, the while loop and the exit action by walking small trees and comparing the
 * trail of their marks. The walker evaluates the condition registered for an action before running
 * it, and an action without one counts as true. For loops are driven by fixed numbers or by
 * variables in the walker's namespace, so a body can steer its loop by assigning to them. Two
 * loops are also tested at the limits of int, where the next value or the count no longer fits.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Core/BuiltinActions/Orvel.Core.Actions.ExitLoopAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ForLoopAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.WhileAction.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "FlowTestSupport.h"

using namespace Orvel;
using namespace FlowTest;

namespace {

using Trail = std::vector<std::string>;

void AddVar(TFlowWalker& w, const std::string& name, const std::string& value, TVariableType type = btInteger) {
  w.NS->AddVariable(name, "", type, "", value, false, false, false, "", "");
}

TEST(ForLoopTest, CountsFromToByStep) {
  // Both bounds are included: 1 to 10 by 3 gives 9 / 3 + 1 = 4 passes. A step pointing away from
  // the end gives no pass, yet the run still succeeds. The cases at the int limits need the loop
  // to stop before it forms a value outside int: INT_MAX plus INT_MIN is -1, and one more step
  // would fall below INT_MIN.
  struct Case {
    int from, to, step;
    std::vector<std::string> values;
    int count;
  } cases[] = {
      {1, 10, 3, {"1", "4", "7", "10"}, 4},
      {10, 1, -3, {"10", "7", "4", "1"}, 4},
      {1, 3, 1, {"1", "2", "3"}, 3},
      {5, 1, 1, {}, 0},
      {1, 5, -1, {}, 0},
      {2, 2, 5, {"2"}, 1},
      {INT_MAX - 2, INT_MAX, 1, {"2147483645", "2147483646", "2147483647"}, 3},
      {INT_MIN + 1, INT_MIN, -1, {"-2147483647", "-2147483648"}, 2},
      {0, INT_MAX, INT_MAX, {"0", "2147483647"}, 2},
      {INT_MAX, INT_MIN, INT_MIN, {"2147483647", "-1"}, 2},
  };
  for (const auto& c : cases) {
    TFlowWalker w;
    AddVar(w, "I", "0");
    auto loop = w.Add<TKWForLoop>();
    loop->SetKWVariable("I");
    loop->FFromValue = c.from;
    loop->FToValue = c.to;
    loop->FStepValue = c.step;
    w.Mark("i", loop, "I");
    ASSERT_TRUE(w.Run()) << c.from << ".." << c.to;
    std::vector<std::string> expected;
    for (const auto& v : c.values) expected.push_back("i=" + v);
    EXPECT_EQ(w.Trail, expected) << c.from << ".." << c.to << " step " << c.step;
    EXPECT_EQ(loop->GetIterationCount(), c.count) << c.from << ".." << c.to << " step " << c.step;
  }
}

// With the default step of 1 the range holds 4294967296 values, more than int can count, so the
// count is capped at INT_MAX.
TEST(ForLoopTest, TheCountOfTheWidestRangeDoesNotWrap) {
  InitFlowTests();
  auto loop = MakeObject<TKWForLoop>();
  loop->FFromValue = INT_MIN;
  loop->FToValue = INT_MAX;
  ASSERT_TRUE(loop->BeforeFirstIteration());
  EXPECT_EQ(loop->GetIterationCount(), INT_MAX);
  // The same loop is prepared again, so the count must be worked out anew. No pass is left, but
  // the preparation itself still succeeds.
  loop->FStepValue = -1;
  ASSERT_TRUE(loop->BeforeFirstIteration());
  EXPECT_EQ(loop->GetIterationCount(), 0);
  EXPECT_TRUE(loop->NoMoreIterations());
}

TEST(ForLoopTest, BoundsFromVariablesAndTheLoopVariableSteersTheLoop) {
  TFlowWalker w;
  AddVar(w, "I", "0");
  AddVar(w, "LAST", "5");
  AddVar(w, "BY", "2");
  auto loop = w.Add<TKWForLoop>();
  loop->SetKWVariable("I");
  loop->FUseToVariable = true;
  loop->FToVariable = "LAST";
  // The end becomes LAST minus one, 5 - 1 = 4, as when counting over a list from 0. The start
  // keeps its default of 0.
  loop->FSubtractOneFromVar = true;
  w.Mark("i", loop, "I");
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"i=0", "i=1", "i=2", "i=3", "i=4"}));
  EXPECT_TRUE(w.Logged("Looping with I set to 4"));

  loop->FUseStepVariable = true;
  loop->FStepVariable = "BY";
  // The same tree runs again, and the trail holds only the new passes, so a run must begin with an
  // empty one.
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"i=0", "i=2", "i=4"}));
  EXPECT_EQ(loop->GetFormattedDescription(), "For [ I ] = [ 0 ] To [ LAST ] Step [ BY ]");

  // Setting the loop variable inside the loop moves the loop.
  loop->FUseStepVariable = false;
  auto body = std::dynamic_pointer_cast<TMarkAction>(loop->GetChildAction(0));
  // The change is made before the mark records I, so the second pass shows 100 instead of 1. The
  // next value is taken from the variable, lies beyond 4 and ends the loop.
  body->Work = [](TMarkAction& a) {
    if (a.GetVariableAsString("I") == "1") a.SetVariable("I", Variant(100));
  };
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"i=0", "i=100"}));

  loop->FToVariable = "MISSING";
  body->Work = nullptr;
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(w.Errors().back(), "Variable not defined : MISSING");
}

// A step of 0 would never move the loop value: the loop fails before its first iteration, and
// at the next one when a step variable turns 0 inside the loop.
TEST(ForLoopTest, AStepOfZeroFailsTheLoopAtOnce) {
  struct Case {
    bool stepVariable;
    const char* stepBefore;
    bool bodyZeroesStep;
    Trail trail;
    const char* error;
  } cases[] = {
      {false, "0", false, {}, "For Loop \"Count up\" has a step of 0: it would never end."},
      {true, "0", false, {}, "For Loop \"Count up\" has a step of 0 (variable BY): it would never end."},
      {true, "1", true, {"i"}, "For Loop \"Count up\" has a step of 0 (variable BY): it would never end."},
  };
  for (const auto& c : cases) {
    TFlowWalker w;
    AddVar(w, "BY", c.stepBefore);
    auto loop = w.Add<TKWForLoop>();
    loop->SetDescription("Count up");
    loop->FToValue = 3;
    // The fixed step is 0 in each case. The last one still gets through its first pass because the
    // step variable, when in use, takes precedence and holds 1.
    loop->FStepValue = 0;
    loop->FUseStepVariable = c.stepVariable;
    loop->FStepVariable = "BY";
    auto body = w.Mark("i", loop);
    // The step variable is read again for the next iteration, so the first pass is recorded and
    // the loop fails after it.
    if (c.bodyZeroesStep) body->Work = [](TMarkAction& a) { a.SetVariable("BY", Variant(0)); };
    EXPECT_FALSE(w.Run()) << c.error;
    EXPECT_EQ(w.Trail, c.trail) << c.error;
    ASSERT_FALSE(w.Errors().empty());
    EXPECT_EQ(w.Errors().back(), c.error);
  }
}

TEST(ForLoopTest, RunsWithoutALoopVariableAndDescribesItself) {
  TFlowWalker w;
  auto loop = w.Add<TKWForLoop>();
  loop->FToValue = 2;
  w.Mark("x", loop);
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"x", "x", "x"}));
  EXPECT_EQ(loop->GetFormattedDescription(), "For [  ] = [ 0 ] To [ 2 ]");
  EXPECT_EQ(loop->GetActionType(), atIteratorAction);
}

TEST(WhileTest, RepeatsWhileTheConditionHolds) {
  TFlowWalker w;
  auto loop = w.Add<TWhileAction>();
  int passes = 0;
  // The condition is asked four times: it holds for 0, 1 and 2 and fails at 3, which leaves three
  // passes.
  w.Conditions[loop.get()] = [&] { return passes++ < 3; };
  w.Mark("body", loop);
  w.Mark("after");
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"body", "body", "body", "after"}));
  EXPECT_EQ(loop->GetStatusText(), "3 Iterations");
  EXPECT_EQ(loop->GetActionStatus(), bsCompleted);
  EXPECT_EQ(loop->GetFormattedDescription(), "While Loop []");
  // Only the first line of the script appears in the description, without its leading blanks.
  loop->GetCondition()->SetScript("  i < 3\r\nsecond line");
  EXPECT_EQ(loop->GetFormattedDescription(), "While Loop [ i < 3 ]");
}

TEST(ExitLoopTest, EndsTheInnermostLoop) {
  TFlowWalker w;
  AddVar(w, "I", "0");
  AddVar(w, "J", "0");
  auto outer = w.Add<TKWForLoop>();
  outer->SetKWVariable("I");
  outer->FFromValue = 1;
  outer->FToValue = 2;
  auto inner = w.Add<TKWForLoop>(outer);
  inner->SetKWVariable("J");
  inner->FFromValue = 1;
  inner->FToValue = 5;
  w.Mark("j", inner, "J");
  // The exit action sits in a group inside the inner loop, so its search has to climb past the
  // group and stop at the first loop it meets.
  auto group = w.Add<TGroupAction>(inner);
  auto exit = w.Add<TExitLoopAction>(group);
  // At J = 1 the exit is skipped and "tail" runs. At J = 2 it runs, so "tail" and the values 3 to
  // 5 are left out, while the outer loop carries on and starts the inner one afresh.
  w.Conditions[exit.get()] = [&] { return exit->GetVariableAsString("J") == "2"; };
  w.Mark("tail", group);
  w.Mark("i", outer, "I");
  w.Mark("after");
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"j=1", "tail", "j=2", "i=1", "j=1", "tail", "j=2", "i=2", "after"}));
  EXPECT_EQ(exit->GetLoopAction(), inner);
}

TEST(ExitLoopTest, LeavesAWhileAndFailsOutsideALoop) {
  TFlowWalker w;
  // No condition is registered, so the loop would repeat forever; only the exit action ends it.
  auto loop = w.Add<TWhileAction>();
  w.Mark("body", loop);
  w.Add<TExitLoopAction>(loop);
  w.Mark("after");
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"body", "after"}));

  TFlowWalker outside;
  auto group = outside.Add<TGroupAction>();
  auto exit = outside.Add<TExitLoopAction>(group);
  EXPECT_FALSE(outside.Run());
  EXPECT_EQ(outside.Errors(), std::vector<std::string>{"No loop found.. the Exit Loop action must be inside a loop or iterator."});
  EXPECT_EQ(exit->GetLoopAction(), nullptr);
}

} // namespace
