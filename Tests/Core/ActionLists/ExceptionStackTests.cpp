/*
 * Tests how an exception frame finds the parts of a Try block and decides which action follows a
 * failure, a stop or an exit from the list. TBlock builds the sibling actions from a spelling; a
 * frame made from the Try, directly or through the stack, then tracks the current section. Its
 * Handle calls return the next action and leave flags and error texts on the Catch or the End,
 * which the tests read back. The section changes through StartBlock, so a test must start one
 * before it reports a failure there.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Core/ActionLists/Orvel.Core.ActionLists.ExceptionStack.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "ListTestSupport.h"

using namespace Orvel;
using namespace KWListTest;

namespace {

// Sibling actions under one root, made from a spelling such as "try note -plain catch end":
// try, catch, finally, end, plain, note (a comment); a leading "-" makes the action disabled.
struct TBlock {
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<IVariableNameSpace> Variables = NewVariableNamespace();
  std::vector<std::shared_ptr<IKWAction>> Actions;

  explicit TBlock(const std::string& spelling) {
    Root->SetVariableNameSpace(Variables);
    std::istringstream in(spelling);
    std::string word;
    while (in >> word) {
      // Any word can be disabled this way, so "-end" gives a real End action that is switched off.
      bool disabled = word[0] == '-';
      if (disabled) word.erase(0, 1);
      std::shared_ptr<IKWAction> a;
      if (word == "try") a = MakeObject<TKWTryAction>();
      else if (word == "catch") a = MakeObject<TKWExceptAction>();
      else if (word == "finally") a = MakeObject<TKWFinallyAction>();
      else if (word == "end") a = MakeObject<TKWEndBlockAction>();
      else if (word == "note") a = MakeObject<TNoteAction>();
      else a = MakeObject<TPlainAction>();
      a->SetEnabled(!disabled);
      // Giving the parent in reading order makes the actions siblings in that order, which the
      // frame depends on when it looks for the rest of the block.
      a->SetParent(Root);
      Actions.push_back(a);
    }
  }
  // Returns the first match in the spelling, disabled or not, and null if the kind is missing. For
  // "try finally -end note end" this is the disabled End, not the one that the frame finds.
  std::shared_ptr<IKWAction> First(TKWActionType kind) const {
    for (const auto& a : Actions)
      if (a->GetActionType() == kind) return a;
    return nullptr;
  }
  std::shared_ptr<TKWExceptAction> Catch() const { return std::dynamic_pointer_cast<TKWExceptAction>(First(atCatchAction)); }
  std::shared_ptr<TKWEndBlockAction> End() const { return std::dynamic_pointer_cast<TKWEndBlockAction>(First(atEndAction)); }
  std::shared_ptr<IKWAction> Try() const { return First(atTryAction); }
  std::shared_ptr<IKWAction> Finally() const { return First(atFinallyAction); }
};

class ExceptionStackTest : public testing::Test {
protected:
  void SetUp() override { InitListTests(); }
};

// The search ends at an enabled plain action but keeps what it has found so far: "try catch plain"
// has a Catch and no End, while "try plain catch end" has neither.
TEST_F(ExceptionStackTest, AFrameFindsItsBlockPastCommentsAndDisabledActions) {
  struct TCase {
    const char* Spelling;
    bool Catch, Finally, End;
  } cases[] = {
      {"try catch end", true, false, true},
      {"try note -plain catch end", true, false, true},
      {"try finally -end note end", false, true, true},
      {"try catch finally end", true, true, true},
      {"try plain catch end", false, false, false},
      {"try catch plain", true, false, false},
      {"try", false, false, false},
  };
  for (const auto& c : cases) {
    TBlock block(c.Spelling);
    TKWExceptionFrame frame(block.Try());
    EXPECT_EQ(frame.GetTryAction(), block.Try()) << c.Spelling;
    EXPECT_EQ(frame.GetCatchAction() != nullptr, c.Catch) << c.Spelling;
    EXPECT_EQ(frame.GetFinallyAction() != nullptr, c.Finally) << c.Spelling;
    EXPECT_EQ(frame.GetEndAction() != nullptr, c.End) << c.Spelling;
    if (c.End) { EXPECT_TRUE(frame.GetEndAction()->GetEnabled()) << c.Spelling; }
    // A new frame isn't in any section yet, not even in the Try it was made from.
    EXPECT_EQ(frame.GetCurrentBlock(), ebNone);
  }
}

TEST_F(ExceptionStackTest, AFailureInTheTrySectionGoesToTheCatch) {
  TBlock block("try catch end");
  block.Catch()->SetException(true); // left over from an earlier pass: the frame clears it
  TKWActionExceptionBlockStack stack;
  // Unlike a frame made directly, a pushed one has already started its Try section.
  stack.PushTry(block.Try());
  EXPECT_FALSE(block.Catch()->GetException());
  auto frame = stack.Peek();
  EXPECT_EQ(frame->GetCurrentBlock(), ebTry);
  EXPECT_EQ(frame->HandleException("Copy files", "Access denied"), block.Catch());
  EXPECT_TRUE(block.Catch()->GetException());
  EXPECT_EQ(block.Catch()->GetHandedErrors(), "Access denied");
  EXPECT_EQ(block.Catch()->GetHandedErrorAction(), "Copy files");
  EXPECT_FALSE(frame->ExceptionOccurred()) << "the Catch handles the failure";
  EXPECT_FALSE(block.End()->GetException()) << "the End learns nothing of a handled failure";
  // HandleException has only named the Catch; starting its section is a separate call.
  frame->StartBlock(block.Catch());
  EXPECT_EQ(frame->GetCurrentBlock(), ebCatch);
}

TEST_F(ExceptionStackTest, WithoutACatchTheFinallyRunsAndTheEndRecordsTheFailure) {
  TBlock block("try finally end");
  TKWActionExceptionBlockStack stack;
  stack.PushTry(block.Try());
  auto frame = stack.Peek();
  EXPECT_EQ(frame->HandleException("Compile", "3 errors"), block.Finally());
  auto end = block.End();
  // With no Catch to handle it, the failure is noted on the End at once, before the Finally
  // section runs, so it can still decide the result afterwards.
  EXPECT_TRUE(end->GetException());
  EXPECT_FALSE(end->GetRunResult());
  EXPECT_TRUE(frame->ExceptionOccurred());
  frame->StartBlock(block.Finally());
  EXPECT_EQ(frame->GetCurrentBlock(), ebFinally);
  EXPECT_TRUE(frame->ExceptionOccurred()) << "the finally section keeps the pending failure";
  EXPECT_EQ(frame->HandleException("Cleanup", "locked"), block.End()) << "a failure in the finally section goes to the End";
  // The later failure takes the place of the earlier one, so "Compile" is gone from the End.
  EXPECT_EQ(end->GetErrorActionDescription(), "Cleanup");

  // The End makes the stored failure its own when it runs, and forgets it on a reset.
  end->Execute();
  EXPECT_EQ(end->GetErrors(), "locked");
  end->ResetBuildStatus();
  EXPECT_TRUE(end->GetRunResult());
  EXPECT_FALSE(end->GetException());
  EXPECT_FALSE(end->GetStopBuild());
  EXPECT_NE(end->GetErrorActionDescription(), "Cleanup");
}

TEST_F(ExceptionStackTest, AFailureInTheCatchSectionGoesToTheFinally) {
  TBlock block("try catch finally end");
  TKWExceptionFrame frame(block.Try());
  // No stack is used here, so the Try section has to be started by hand.
  frame.StartBlock(block.Try());
  frame.StartBlock(block.Catch());
  // A Catch doesn't handle failures of its own section. The Finally runs next, and the End keeps
  // the failure as it does in a block without a Catch.
  EXPECT_EQ(frame.HandleException("Notify", "no mail server"), block.Finally());
  EXPECT_TRUE(block.End()->GetException());
  EXPECT_FALSE(block.End()->GetRunResult());
  EXPECT_EQ(block.End()->GetErrorActionDescription(), "Notify");
}

TEST_F(ExceptionStackTest, AFrameWithoutBlockActionsAnswersNone) {
  TBlock block("try plain");
  TKWActionExceptionBlockStack stack;
  stack.PushTry(block.Try());
  auto frame = stack.Peek();
  // The Try section is running, but the plain action hid any further parts, so null tells the
  // caller that the block has no action to go on with.
  EXPECT_EQ(frame->HandleException("a", "b"), nullptr);
  EXPECT_EQ(frame->HandleStopBuild(true), nullptr);
  EXPECT_EQ(frame->HandleAction_ExitActionList(), nullptr);

  TBlock unstarted("try catch end");
  TKWExceptionFrame idle(unstarted.Try());
  // Here the block is complete, but no section was started, so the failure isn't handed to the
  // Catch either.
  EXPECT_EQ(idle.HandleException("a", "b"), nullptr) << "no section started";
  EXPECT_TRUE(idle.ExceptionOccurred()) << "the failure stays pending";
  EXPECT_FALSE(unstarted.Catch()->GetException());
}

TEST_F(ExceptionStackTest, StopAndExitRunTheFinallyThenTheEnd) {
  // section -> what a stop and an exit of the list answer
  struct TCase {
    // A stop or an exit never goes to the Catch, even from the Try section: "try catch end"
    // continues at the End. A Finally still gets its turn, unless it is the section already
    // running.
    const char* Spelling;
    const char* Section; // try, catch or finally
    TKWActionType StopNext, ExitNext;
  } cases[] = {
      {"try finally end", "try", atFinallyAction, atFinallyAction},
      {"try catch end", "try", atEndAction, atEndAction},
      {"try catch end", "catch", atEndAction, atEndAction},
      {"try catch finally end", "catch", atFinallyAction, atFinallyAction},
      {"try catch finally end", "finally", atEndAction, atEndAction},
  };
  for (const auto& c : cases) {
    for (bool result : {true, false}) {
      // Built anew for each result, because a stop leaves its flags on the End.
      TBlock block(c.Spelling);
      TKWExceptionFrame frame(block.Try());
      frame.StartBlock(block.Try());
      if (std::string(c.Section) == "catch") frame.StartBlock(block.Catch());
      if (std::string(c.Section) == "finally") frame.StartBlock(block.Finally());
      // Asked before the stop, since the stop may set the run result to false and the check that
      // an exit changes no flag would then mean nothing.
      auto exitNext = frame.HandleAction_ExitActionList();
      ASSERT_NE(exitNext, nullptr) << c.Spelling << " " << c.Section;
      EXPECT_EQ(exitNext->GetActionType(), c.ExitNext) << c.Spelling << " " << c.Section;
      EXPECT_TRUE(block.End()->GetRunResult()) << "an exit changes no flag";
      auto stopNext = frame.HandleStopBuild(result);
      ASSERT_NE(stopNext, nullptr);
      EXPECT_EQ(stopNext->GetActionType(), c.StopNext) << c.Spelling << " " << c.Section;
      EXPECT_TRUE(frame.GetStopOccurred());
      EXPECT_TRUE(block.End()->GetStopBuild());
      // The End carries the result of the stop past a Finally that may run in between.
      EXPECT_EQ(block.End()->GetRunResult(), result);
    }
  }
}

TEST_F(ExceptionStackTest, StartBlockTakesOnlyTryCatchAndFinally) {
  TBlock block("try catch end plain");
  TKWExceptionFrame frame(block.Try());
  // An End belongs to the block but isn't a section, so it is refused just like a plain action.
  for (auto kind : {atEndAction, atStandardAction}) {
    try {
      frame.StartBlock(block.First(kind));
      ADD_FAILURE() << EnumName(kind);
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid action passed to TKWExceptionFrame.StartBlock");
    }
  }
  // Null is caught by an assertion, with an exception type of its own, and not by the check for
  // the kind of action.
  EXPECT_THROW(frame.StartBlock(nullptr), EAssertionFailed);
  EXPECT_THROW(TKWExceptionFrame(nullptr), EAssertionFailed);
}

TEST_F(ExceptionStackTest, TheStackKeepsTheInnermostFrameOnTop) {
  TKWActionExceptionBlockStack stack;
  // Popping or peeking at an empty stack gives null and doesn't throw, so a caller outside any Try
  // block needs no test of the depth first.
  EXPECT_EQ(stack.Pop(), nullptr);
  EXPECT_EQ(stack.Peek(), nullptr);
  TBlock outer("try catch end");
  TBlock inner("try finally end");
  stack.PushTry(outer.Try());
  stack.PushTry(inner.Try());
  EXPECT_EQ(stack.Depth(), 2);
  EXPECT_EQ(stack.Peek()->GetTryAction(), inner.Try());
  // Pop returns the frame it removes, which leaves the outer block on top again.
  EXPECT_EQ(stack.Pop()->GetTryAction(), inner.Try());
  EXPECT_EQ(stack.Peek()->GetTryAction(), outer.Try());
  // Has one frame left to remove, the outer one, so the depth of 0 is the work of Clear.
  stack.Clear();
  EXPECT_EQ(stack.Depth(), 0);
}

} // namespace
