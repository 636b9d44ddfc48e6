/*
 * Runs iterator actions through small action trees and compares the values, execution order,
 * events and log lines they leave. The fixture keeps a root with a loop, a body inside it and an
 * action after it. Its walker executes an action and asks it for the next one, so control passes
 * from loop to body and back until the loop hands over to the action after it. Two closing tests
 * check the status text and the script parameters without walking a tree.
 */
#include <gtest/gtest.h>

#include <map>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace Orvel::Testing {

// A loop over "v1" … "vN" whose count is known once it starts.
class TCountLoop : public TKWBaseIterator {
  ORVEL_CLASS(TCountLoop, TKWBaseIterator)
public:
  int Count = 3;
  bool Prepare = true;
  Variant GetCurrentValue() override { return Variant("v" + std::to_string(GetCurrentIteration())); }
  bool BeforeFirstIteration() override {
    SetIterationCount(Count);
    return Prepare;
  }
};
ORVEL_DEFINE_CLASS(TCountLoop, b) { KWActionInfo(b, "Count Loop"); }

} // namespace Orvel::Testing

namespace {

class LoopTest : public testing::Test {
protected:
  // After must be under Root before Fresh runs, because Fresh places the new loop in front of it.
  // The body reads ITEM at the moment it executes, so Seen records the value the loop had set for
  // that iteration.
  void SetUp() override {
    InitTestActions();
    Root->SetVariableNameSpace(NS);
    NS->AddVariable("ITEM", "", btString, "", "", false, false, false, "", "");
    After->SetParent(Root);
    Body->Work = [this](TScriptedAction& self) { Seen.push_back(self.GetVariableAsString("ITEM")); };
    Fresh();
  }
  // A new loop holding the body, before the action after it, and a new context.
  void Fresh() {
    if (Loop->GetParent()) Loop->SetParent(nullptr);
    Loop = MakeObject<TCountLoop>();
    Loop->SetKWVariable("ITEM");
    Loop->SetParent(Root);
    Root->MoveChildBefore(Loop, After);
    Body->SetParent(Loop);
    FailingEvent.clear();
    Context = std::make_shared<TRecordingContext>();
    // Takes the place of a script engine: it notes the event with the parameters that script has,
    // as in "OnAfterInitialisation 3", and answers false for the one event a test wants to fail.
    Context->OnExecuteScript = [this](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
      auto params = action->GetScriptByName(name)->GetParams();
      std::string event = name;
      for (const char* p : {"Iteration", "IterationCount"})
        if (auto param = params->GetParamByName(p)) event += " " + VarToStr(param->GetValue());
      Events.push_back(event);
      return name != FailingEvent;
    };
  }
  void Script(const std::shared_ptr<TKWAction>& action, const std::string& name) {
    action->GetScriptByName(name)->SetScript("run();");
  }
  // Runs from the first action the way the runner does: execute, then ask for the next action;
  // a failed action ends the walk.
  bool Walk(std::shared_ptr<IKWAction> current) {
    // The limit of 200 executions keeps a loop that never finishes from hanging the test.
    for (int guard = 0; current && guard < 200; ++guard) {
      auto action = std::dynamic_pointer_cast<TKWAction>(current);
      action->StartAction(Context);
      const bool ok = action->DoExecute();
      action->EndAction(ok);
      // Noted before the result is checked, so a failing action is the last entry in Order. The
      // outer loop of the nested test shows as "?".
      Order.push_back(action == Loop ? "loop" : action == Body ? "body" : action == After ? "after" : "?");
      if (!ok) return false;
      current = action->GetNextAction(Context, current);
    }
    return true;
  }
  // Clears the recorded lists but not the log in Context, so Errors and Logged also see lines of
  // earlier runs until Fresh replaces the context.
  bool Run() {
    Root->ResetBuildStatus();
    Seen.clear();
    Order.clear();
    Events.clear();
    return Walk(Loop);
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : Context->Lines())
      if (l.Tag == TStatusTag::Error) out.push_back(l.Text);
    return out;
  }
  bool Logged(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text) return true;
    return false;
  }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TCountLoop> Loop = MakeObject<TCountLoop>();
  std::shared_ptr<TScriptedAction> Body = MakeObject<TScriptedAction>();
  std::shared_ptr<TScriptedAction> After = MakeObject<TScriptedAction>();
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::vector<std::string> Seen, Order, Events;
  std::string FailingEvent;
};

TEST_F(LoopTest, ThreeIterationsRunTheBodyWithEachValueAndTheEvents) {
  for (const char* e : {"OnFirstRun", "OnAfterInitialisation", "OnBeforeEachIteration", "OnAfterEachIteration"})
    Script(Loop, e);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Seen, (std::vector<std::string>{"v1", "v2", "v3"}));
  // Three iterations take four loop executions: the fourth finds nothing left and passes on to the
  // action after the loop.
  EXPECT_EQ(Order, (std::vector<std::string>{"loop", "body", "loop", "body", "loop", "body", "loop", "after"}));
  EXPECT_EQ(Events, (std::vector<std::string>{"OnFirstRun", "OnAfterInitialisation 3", "OnBeforeEachIteration 1",
                                              "OnAfterEachIteration 1", "OnBeforeEachIteration 2", "OnAfterEachIteration 2",
                                              "OnBeforeEachIteration 3", "OnAfterEachIteration 3"}));
  EXPECT_TRUE(Logged("Variable ITEM set to v1"));
  EXPECT_TRUE(Logged("No more items found - iteration ended"));
  EXPECT_EQ(Loop->GetStatusText(), "Completed x 3");

  ASSERT_TRUE(Run()) << "a second build starts the loop afresh";
  EXPECT_EQ(Seen, (std::vector<std::string>{"v1", "v2", "v3"}));
}

TEST_F(LoopTest, NoIterationsAndSetUpFailures) {
  Loop->Count = 0;
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(Order, (std::vector<std::string>{"loop", "after"}));

  struct Case {
    const char* label;
    std::function<void()> tweak;
    std::vector<std::string> errors;
  } cases[] = {
      {"fail if no iterations", [&] { Loop->SetFailIfNoIterations(true); },
       {"Failing because there are no iterations to perform."}},
      {"no variable", [&] { Loop->SetKWVariable(""); }, {"No variable has been set for the iterator."}},
      {"undefined variable", [&] { Loop->SetKWVariable("NOPE"); }, {"Iterator variable NOPE has not been defined."}},
      {"not prepared", [&] { Loop->Prepare = false; }, {"The iterator could not be initialised."}},
      {"first-run script fails",
       [&] {
         Script(Loop, "OnFirstRun");
         FailingEvent = "OnFirstRun";
       },
       {std::string(54, '-'), "Error in OnFirstRun : JavaScript", std::string(54, '-'),
        "The iterator could not be initialised.", "Script error : "}},
  };
  for (const auto& c : cases) {
    // Each case gets its own loop, since the tweaks change its settings; they run after Fresh
    // because they act on whatever Loop then points to.
    Fresh();
    Loop->Count = 0;
    c.tweak();
    EXPECT_FALSE(Run()) << c.label;
    EXPECT_EQ(Errors(), c.errors) << c.label;
  }
}

// The failed event does not spoil the first loop execution. The walk then comes straight back to
// the loop, whose second execution fails, giving two "loop" entries and no body.
TEST_F(LoopTest, AFailingBeforeIterationEventIsReportedAtTheNextExecution) {
  Script(Loop, "OnBeforeEachIteration");
  FailingEvent = "OnBeforeEachIteration";
  EXPECT_FALSE(Run());
  EXPECT_EQ(Order, (std::vector<std::string>{"loop", "loop"})) << "the body never runs";
  EXPECT_EQ(Errors(), (std::vector<std::string>{std::string(54, '-'), "Error in OnBeforeEachIteration : JavaScript",
                                                "Iterator stopped after 1 iterations", std::string(54, '-'),
                                                "Script error : "}));
}

TEST_F(LoopTest, ExitLoopEndsAfterTheCurrentIteration) {
  Body->Work = [this](TScriptedAction&) {
    Seen.push_back("x");
    // The call comes in the second of three iterations, so the third is dropped. Run empties Seen,
    // so the second run reaches size 2 and exits again; a leftover exit request would show as a
    // smaller size.
    if (Seen.size() == 2) Loop->ExitLoop();
  };
  ASSERT_TRUE(Run());
  EXPECT_EQ(Seen.size(), 2u);
  EXPECT_FALSE(Loop->GetExitLoopCalled()) << "cleared once the loop answered after its children";
  ASSERT_TRUE(Run());
  EXPECT_EQ(Seen.size(), 2u) << "a later run starts normally";
}

TEST_F(LoopTest, AnInnerLoopStartsAgainForEveryOuterIteration) {
  auto outer = MakeObject<TCountLoop>();
  outer->Count = 2;
  // The outer loop has no variable, which would otherwise end in the "No variable has been set for
  // the iterator." error.
  outer->SetVariableNotCompulsory(true);
  outer->SetParent(Root);
  Root->MoveChildBefore(outer, After);
  Loop->SetParent(outer);
  Root->ResetBuildStatus();
  ASSERT_TRUE(Walk(outer));
  EXPECT_EQ(Seen, (std::vector<std::string>{"v1", "v2", "v3", "v1", "v2", "v3"}));
}

TEST_F(LoopTest, ALoopWithoutRunnableChildrenStillIterates) {
  Body->SetEnabled(false);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Order, (std::vector<std::string>{"loop", "loop", "loop", "loop", "after"}));
  EXPECT_TRUE(Logged("No more items found - iteration ended"));
}

TEST(LoopStatusTextTest, ShortensLongTexts) {
  // The cases put the limit between 17 and 18 characters: "Iteration 2 of 10" has 17 and stays,
  // "Iteration 10 of 10" would have 18 and becomes "10/10". A finished loop shows the smaller of
  // position and count, as the position may be one past the end: 4 with count 3 gives 3.
  struct Case {
    bool done;
    int current;
    bool known;
    int count;
    const char* text;
  } cases[] = {{false, 2, true, 10, "Iteration 2 of 10"}, {false, 10, true, 10, "10/10"},
               {false, 7, false, 0, "Iteration 7"},       {false, 12345678, false, 0, "12345678"},
               {true, 4, true, 3, "Completed x 3"},       {true, 2, true, 5, "Completed x 2"}};
  for (const auto& c : cases)
    EXPECT_EQ(GetIteratorStatusText(c.done, c.current, c.known, c.count), c.text) << c.text;
}

TEST(LoopScriptsTest, ParametersAreRebuiltWhenAScriptIsAttached) {
  InitTestActions();
  auto loop = MakeObject<TCountLoop>();
  auto params = loop->GetScriptByName("OnAfterEachIteration")->GetParams();
  ASSERT_EQ(params->GetCount(), 2);
  EXPECT_EQ(params->GetParam(1)->GetName(), "Iteration");
  params->Clear();
  // The held params pointer is the list the script itself uses, so the refill after Clear is
  // visible through it.
  InitialiseIteratorScriptParams(loop->GetScriptByName("OnAfterEachIteration"));
  EXPECT_EQ(params->GetCount(), 2);
  EXPECT_EQ(loop->GetActionType(), atIteratorAction);
}

} // namespace
