/*
 * Builds small projects with a stop action in different places and compares what Build() returns,
 * which actions were journalled and what the build-end record says. The fixture's helpers put the
 * action trees together, and the table rows hold functions that fill a fresh project with them.
 * Every test calls Fresh() before it adds anything, since that also defines the error counters.
 * The last test hands named lists to Build() and checks when the second one may still run.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "ProjectRunFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

// Stop Run ends the whole build with its BuildResult, wherever it stands: what the host reads
// (the run result, from which it makes its return code) and the build-end record agree with it.
class StopRunTest : public ProjectRunTest {
public:
  // The counters belong to the project's variables, so they are added after the base call and
  // again for each fresh project.
  void Fresh() {
    ProjectRunTest::Fresh();
    for (const char* name : {"KWERRORCOUNT", "KWBUILDERRORS", "KWIGNOREDERRORS", "KWIGNOREDBUILDERRORS"})
      Project->Variables->AddVariable(name, "", btInteger, "", "0", false, false, false, "", "");
  }
  // Static, as is StopRun, so that table functions which receive only a root action can call it
  // without a fixture object.
  static void Record(const std::shared_ptr<IKWAction>& parent, const std::string& name) {
    AddAction<TRecordAction>(parent, name);
  }
  static void StopRun(const std::shared_ptr<IKWAction>& parent, bool result) {
    AddAction<TKWStopBuildAction>(parent, "Stop")->FBuildResult = result;
  }
  static std::shared_ptr<TRunActionListAction> Call(const std::shared_ptr<IKWAction>& parent,
                                                    const std::shared_ptr<ITarget>& list) {
    auto call = AddAction<TRunActionListAction>(parent, "Call " + list->GetListName());
    // The link is made by target id, not by pointer, so the called list must exist before the call
    // is added.
    call->SetActionListID(list->GetTargetID());
    return call;
  }
  // Try { body }, Finally { F }, End under the start list; the body is filled by `fill`.
  void TryFinally(const std::function<void(const std::shared_ptr<IKWAction>&)>& fill) {
    auto block = AddAction<TKWTryAction>(StartRoot(), "Try");
    fill(block);
    // Try, Finally and End are siblings under the start list, while the body and F are children of
    // their sections. What fill adds goes below Try and so does not disturb the order of the
    // siblings.
    auto fin = AddAction<TKWFinallyAction>(StartRoot(), "Finally");
    Record(fin, "F");
    AddAction<TKWEndBlockAction>(StartRoot(), "End");
  }
  // A list "Sub" that records S, stops the run, and would record S2.
  std::shared_ptr<ITarget> StoppingSub(bool result) {
    auto sub = AddList("Sub");
    Record(sub->GetRootAction(), "S");
    StopRun(sub->GetRootAction(), result);
    Record(sub->GetRootAction(), "S2");
    return sub;
  }
  int Counter(const char* name) const {
    // Text that is no integer reads as -1, which cannot pass for the expected count of 0.
    return StrToIntDef(VarToStr(Project->Variables->GetVariableValue(name)), -1);
  }
};

TEST_F(StopRunTest, TheRunEndsWithTheStopsResultWhereverTheStopStands) {
  struct TCase {
    const char* Where;
    std::function<void(StopRunTest&, bool)> Build;
    std::vector<std::string> Ran;
  };
  // Each row places a recording action after the stop (B, S2, X, D2 or A), which would show up in
  // the journal if the run went on. Ran holds for both values of BuildResult, since the result
  // must not change what runs.
  const std::vector<TCase> cases = {
      {"in the start list",
       [](StopRunTest& t, bool r) {
         Record(t.StartRoot(), "A");
         StopRun(t.StartRoot(), r);
         Record(t.StartRoot(), "B");
       },
       {"ran A"}},
      {"in a list called by Run Target",
       [](StopRunTest& t, bool r) {
         Call(t.StartRoot(), t.StoppingSub(r));
         Record(t.StartRoot(), "B");
       },
       {"ran S"}},
      {"inside a try block (its finally still runs)",
       [](StopRunTest& t, bool r) {
         t.TryFinally([r](const std::shared_ptr<IKWAction>& body) {
           StopRun(body, r);
           Record(body, "X");
         });
         Record(t.StartRoot(), "B");
       },
       {"ran F"}},
      {"in a called list, the call inside a try block",
       [](StopRunTest& t, bool r) {
         auto sub = t.StoppingSub(r);
         // Capturing sub by reference works because TryFinally calls the function before it
         // returns.
         t.TryFinally([&](const std::shared_ptr<IKWAction>& body) { Call(body, sub); });
         Record(t.StartRoot(), "B");
       },
       {"ran S", "ran F"}},
      {"in a dependency of the start list",
       [](StopRunTest& t, bool r) {
         auto dep = t.AddList("Dep");
         Record(dep->GetRootAction(), "D");
         StopRun(dep->GetRootAction(), r);
         Record(dep->GetRootAction(), "D2");
         // Dependencies run before the actions of the list that needs them, so a stop in Dep keeps
         // A from starting at all.
         t.Start->GetDependencies()->Add(dep->GetTargetID(), nullptr, false, true);
         Record(t.StartRoot(), "A");
       },
       {"ran D"}},
  };
  for (const auto& c : cases)
    for (bool result : {true, false}) {
      SCOPED_TRACE(std::string(c.Where) + (result ? ", BuildResult true" : ", BuildResult false"));
      Fresh();
      c.Build(*this, result);
      EXPECT_EQ(Build(), result) << Trace();
      EXPECT_EQ(Journal(), c.Ran) << "nothing after the stop runs";
      // With BuildResult true the record reads "5122 true stopped". The last word tells a stop
      // from a run that simply came to its end with the same result.
      EXPECT_EQ(BuildEnd(), std::string("5122 ") + (result ? "true" : "false") + " stopped") << Trace();
      // A successful stop is no failure: nothing counts an error on its way out.
      if (result) {
        EXPECT_EQ(Counter("KWERRORCOUNT"), 0) << Trace();
      }
    }
}

TEST_F(StopRunTest, TheCallOfAListThatStoppedTheRunSuccessfullyHasCompleted) {
  Fresh();
  auto call = Call(StartRoot(), StoppingSub(true));
  EXPECT_TRUE(Build());
  // S2 in the called list never ran, yet the call counts as completed and not as failed, because
  // the stop carried a true result.
  EXPECT_EQ(call->GetActionStatus(), bsCompleted) << Trace();
}

TEST_F(StopRunTest, NamedListsAfterAStoppedOrFailedListDoNotRun) {
  struct TCase {
    const char* What;
    std::function<void(const std::shared_ptr<IKWAction>&)> First;
    bool Result;
    std::vector<std::string> Ran;
  };
  // The first row matters most: its result is true and the second list still must not run, so
  // success alone does not decide whether the next list starts. Only the last row, with neither a
  // stop nor a failure, reaches "ran two".
  const std::vector<TCase> cases = {
      {"a successful stop", [](const std::shared_ptr<IKWAction>& root) { StopRun(root, true); }, true, {}},
      {"a failed stop", [](const std::shared_ptr<IKWAction>& root) { StopRun(root, false); }, false, {}},
      {"a failed action", [](const std::shared_ptr<IKWAction>& root) { AddAction<TRecordAction>(root, "bad")->Result = false; },
       false, {"ran bad"}},
      {"a successful list", [](const std::shared_ptr<IKWAction>& root) { Record(root, "one"); }, true, {"ran one", "ran two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Fresh();
    auto one = AddList("One");
    c.First(one->GetRootAction());
    auto two = AddList("Two");
    Record(two->GetRootAction(), "two");
    // The second list's success would otherwise hide what happened in the first. The start list
    // is empty: the named lists run all the same.
    EXPECT_EQ(Build({one, two}), c.Result) << Trace();
    EXPECT_EQ(Journal(), c.Ran);
  }
}

} // namespace
