/*
 * Builds whole projects with ASync groups and checks how many branches run at once, how they share
 * locks, variables and called lists, and how a failure or a stop ends the run. Actions inside the
 * branches write to TJournal, and the overlap probes also count themselves in TOverlap, static
 * state guarded by one mutex. A test with overlap probes sets up its group, calls TOverlap::Reset
 * with the number of probes, runs Build, and only then reads the counters and the journal. The
 * stop test drives the runner itself, because it has to act while the branches are still waiting.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/Stepping/Orvel.Core.Stepping.ParallelBranch.h"
#include "ProjectRunFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace KWEngineTest {

// What the probes saw: how many were inside their Execute at once, per lock name ("" for none).
class TOverlap {
public:
  // Call it while no probe is running, with the number of probes that will start. Too high a
  // number makes a probe left without company wait out the full kGuardMs; too low a number lets a
  // probe leave before a second one arrives.
  static void Reset(int expected) {
    std::lock_guard guard(Lock);
    Inside.clear();
    Most.clear();
    Started = 0;
    Expected = expected;
  }
  // Gives 0 for a lock name no probe has used, because operator[] inserts a zero.
  static int MostAtOnce(const std::string& lock) {
    std::lock_guard guard(Lock);
    return Most[lock];
  }
  static int StartedCount() {
    std::lock_guard guard(Lock);
    return Started;
  }
  static inline std::mutex Lock;
  static inline std::condition_variable Changed;
  static inline std::map<std::string, int> Inside, Most;
  static inline int Started = 0, Expected = 0;
};

// A child of a parallel group. Inside its Execute it notes "start"/"end", counts itself and, with
// WaitForCompany, stays until a second probe is inside (or every probe has started), then a few
// milliseconds longer: probes that may run side by side are caught together, and a third one
// that should not run yet would be caught with them.
class TOverlapProbe : public TKWAction {
  ORVEL_CLASS(TOverlapProbe, TKWAction)
public:
  // The same string is the lock ID the engine sees and the key in Inside and Most, so
  // MostAtOnce("shared") measures exactly the probes that name that lock.
  std::string GetObjectLockID() const override { return Lock; }
  bool Execute() override {
    TJournal::Add("start " + GetDescription());
    {
      std::unique_lock guard(TOverlap::Lock);
      ++TOverlap::Started;
      int& inside = ++TOverlap::Inside[Lock];
      TOverlap::Most[Lock] = std::max(TOverlap::Most[Lock], inside);
      // A new arrival can satisfy the condition of probes already waiting, as the second one
      // inside or as the last one expected, so all of them must look again. The wait gives up the
      // mutex meanwhile, which lets that arrival in.
      TOverlap::Changed.notify_all();
      if (WaitForCompany)
        TOverlap::Changed.wait_for(guard, std::chrono::milliseconds(kGuardMs), [this] {
          return TOverlap::Inside[Lock] >= 2 || TOverlap::Started >= TOverlap::Expected || GetStopSignalled();
        });
    }
    // Slept without the mutex; holding it would keep other probes from being counted and hide an
    // overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(HoldMs));
    {
      std::lock_guard guard(TOverlap::Lock);
      --TOverlap::Inside[Lock];
    }
    TJournal::Add("end " + GetDescription());
    return Result;
  }
  std::string Lock;
  bool WaitForCompany = false;
  uint32_t HoldMs = 3;
  bool Result = true;
};

ORVEL_DEFINE_CLASS(TOverlapProbe, b) {
  KWActionInfo(b, "Overlap Probe");
  b.ClassAttr<SerializeAsAttribute>("action.test.overlapprobe");
}

// Waits until the run stops it (or the guard time passes); notes "waiting" and "stopped".
class TStopProbe : public TKWAction {
  ORVEL_CLASS(TStopProbe, TKWAction)
public:
  bool Execute() override {
    TJournal::Add("waiting " + GetDescription());
    Started.SetEvent();
    Wake.WaitFor(kGuardMs);
    // Running out of guard time leaves no "stopped" entry and returns true, so a stop that never
    // arrived shows in the counts.
    if (GetStopSignalled()) TJournal::Add("stopped " + GetDescription());
    return !GetStopSignalled();
  }
  void StopSignalled() override {
    // The base class goes first so that Execute, once woken, finds the stop already recorded; the
    // other way round it could miss the "stopped" entry and return true.
    TKWAction::StopSignalled();
    Wake.SetEvent();
  }
  TEvent Started{true, false};
  TEvent Wake{true, false};
};

ORVEL_DEFINE_CLASS(TStopProbe, b) {
  KWActionInfo(b, "Stop Probe");
  b.ClassAttr<SerializeAsAttribute>("action.test.stopprobe");
}

// Notes "<description>: <value of Name>" as the action sees the variable.
class TReadVariable : public TKWAction {
  ORVEL_CLASS(TReadVariable, TKWAction)
public:
  bool Execute() override {
    TJournal::Add(GetDescription() + ": " + VarToStr(GetVariableValue(Name)));
    return true;
  }
  std::string Name;
};

ORVEL_DEFINE_CLASS(TReadVariable, b) {
  KWActionInfo(b, "Read Variable");
  b.ClassAttr<SerializeAsAttribute>("action.test.readvariable");
}

} // namespace KWEngineTest

namespace {

class ParallelRunTest : public ProjectRunTest {
protected:
  void SetUp() override {
    ProjectRunTest::SetUp();
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterAction<TOverlapProbe>("Tests");
      RegisterAction<TStopProbe>("Tests");
      RegisterAction<TReadVariable>("Tests");
    }
  }
  std::shared_ptr<TKWParallelGroupAction> Group(int maxThreads = 0) {
    auto group = AddAction<TKWParallelGroupAction>(StartRoot(), "Async");
    group->SetWaitStepMs(5);
    if (maxThreads > 0) {
      group->FLimitThreads = true;
      group->SetMaxThreads(maxThreads);
    }
    return group;
  }
  std::shared_ptr<TOverlapProbe> Probe(const std::shared_ptr<IKWAction>& parent, const std::string& name,
                                       const std::string& lock = {}) {
    auto probe = AddAction<TOverlapProbe>(parent, name);
    probe->Lock = lock;
    return probe;
  }
  static void Record(const std::shared_ptr<IKWAction>& parent, const std::string& name) {
    AddAction<TRecordAction>(parent, name);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the start of the entry, and the comparison adds 1 or
    // 0: "end c" counts "end c3" but not "start c3".
    for (const auto& entry : Journal()) n += entry.rfind(prefix, 0) == 0;
    return n;
  }
};

TEST_F(ParallelRunTest, TheEngineRunsASyncGroupsFromCoreStartUp) {
  ASSERT_NE(ParallelBranchFactory(), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TParallelBranchFactory>(ParallelBranchFactory()), nullptr);
}

TEST_F(ParallelRunTest, FiveChildrenRunTwoAtATimeUnderAThreadLimitOfTwo) {
  auto group = Group(2);
  // With five probes in pairs the last may have no partner. It still need not wait, because
  // Started has then reached the 5 given to Reset.
  for (int i = 1; i <= 5; ++i) Probe(group, "c" + std::to_string(i))->WaitForCompany = true;
  Record(StartRoot(), "after");
  TOverlap::Reset(5);
  EXPECT_TRUE(Build()) << Trace();
  EXPECT_EQ(TOverlap::MostAtOnce(""), 2) << "never more than two at once, and two did run together";
  EXPECT_EQ(Count("start c"), 5);
  EXPECT_EQ(Count("end c"), 5);
  EXPECT_EQ(Journal().back(), "ran after") << "the walk goes on after every branch has ended";
  // The children are back under the group, in their places.
  ASSERT_EQ(group->GetChildActionCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(group->GetChildAction(i)->GetDescription(), "c" + std::to_string(i + 1));
    EXPECT_EQ(group->GetChildAction(i)->GetParent().get(), static_cast<IKWAction*>(group.get()));
    EXPECT_EQ(group->GetChildAction(i)->GetActionStatus(), bsCompleted);
  }
}

TEST_F(ParallelRunTest, WithoutALimitEveryChildHasABranchAtOnce) {
  auto group = Group();
  for (int i = 1; i <= 3; ++i) Probe(group, "c" + std::to_string(i))->WaitForCompany = true;
  TOverlap::Reset(3);
  EXPECT_TRUE(Build()) << Trace();
  // Two is the most that can be relied on: a probe waits only for a second one, so the first pair
  // may be gone before the third enters.
  EXPECT_GE(TOverlap::MostAtOnce(""), 2);
  EXPECT_EQ(Count("end c"), 3);
}

TEST_F(ParallelRunTest, BranchesSharingANamedLockNeverOverlap) {
  auto group = Group();
  for (int b = 0; b < 3; ++b) {
    // Each branch is a small group of its own, so every branch runs several locked steps.
    auto branch = AddAction<KWEngineTest::TGroupAction>(group, "b" + std::to_string(b));
    // These probes leave WaitForCompany off, since the lock keeps a second one out and the first
    // would wait in vain. The 3 ms hold gives a wrong overlap time to show.
    for (int i = 0; i < 3; ++i) Probe(branch, "b" + std::to_string(b) + "." + std::to_string(i), "shared");
  }
  TOverlap::Reset(9);
  EXPECT_TRUE(Build()) << Trace();
  EXPECT_EQ(TOverlap::MostAtOnce("shared"), 1);
  EXPECT_EQ(Count("end b"), 9);
}

TEST_F(ParallelRunTest, AFailingChildFailsTheGroupWithItsErrorsWhileTheOthersFinish) {
  auto group = Group();
  Probe(group, "good1");
  auto bad = AddAction<TRecordAction>(group, "bad");
  // The record action then posts "bad failed" as an Error message, the text the group is expected
  // to carry below.
  bad->Result = false;
  Probe(group, "good2");
  Record(StartRoot(), "after");
  TOverlap::Reset(2);
  EXPECT_FALSE(Build());
  EXPECT_EQ(Count("end good"), 2) << "a failing branch does not stop the others";
  EXPECT_EQ(Count("ran after"), 0);
  EXPECT_EQ(group->GetActionStatus(), bsError);
  EXPECT_EQ(group->GetErrors(), "bad failed");
  EXPECT_EQ(group->GetErrorActionDescription(), "bad");
  EXPECT_EQ(BuildEnd(), "5122 false") << Trace();
}

TEST_F(ParallelRunTest, AStopDuringAParallelRunEndsIt) {
  auto group = Group(2);
  std::vector<std::shared_ptr<TStopProbe>> probes;
  for (int i = 1; i <= 4; ++i) probes.push_back(AddAction<TStopProbe>(group, "w" + std::to_string(i)));
  Record(StartRoot(), "after");
  Begin();
  // The limit of two lets only w1 and w2 start, so only these are waited for. Both must be inside
  // Execute before the stop, or the counts below would depend on timing.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(probes[i]->Started.WaitFor(kGuardMs), TWaitResult::wrSignaled);
  // Stop comes once the state permits it; the round limit keeps a run that never gets there from
  // hanging the test.
  for (int i = 0; i < 200 && !Runner->GetState().CanStop(); ++i) Runner->Pump(5);
  Runner->Stop();
  PumpUntilCompleted();
  ASSERT_EQ(Completed, 1);
  EXPECT_FALSE(Runner->GetRunResult());
  EXPECT_EQ(Count("stopped w"), 2) << Trace();
  EXPECT_EQ(Count("waiting w"), 2) << "the waiting branches never start";
  EXPECT_EQ(Count("ran after"), 0);
  EXPECT_EQ(group->GetChildActionCount(), 4);
}

TEST_F(ParallelRunTest, AStopRunInABranchStopsTheWholeRunWithItsResult) {
  for (bool result : {true, false}) {
    SCOPED_TRACE(result ? "BuildResult true" : "BuildResult false");
    Fresh();
    auto group = Group();
    auto branch = AddAction<KWEngineTest::TGroupAction>(group, "stopper");
    Record(branch, "before stop");
    AddAction<TKWStopBuildAction>(branch, "Stop")->FBuildResult = result;
    Probe(group, "other");
    Record(StartRoot(), "after");
    TOverlap::Reset(1);
    EXPECT_EQ(Build(), result) << Trace();
    EXPECT_EQ(Count("ran after"), 0);
    // A probe writes its end entry even if the stop reaches it during its hold, so this shows that
    // the other branch was run to its end.
    EXPECT_EQ(Count("end other"), 1);
  }
}

TEST_F(ParallelRunTest, BranchesCallingOneListEachRunItWithItsDependencies) {
  // Each branch runs a copy of the called list and starts a dependency chain of its own, so
  // neither branch skips the dependency because the other one ran it.
  auto dep = AddList("Dep");
  Record(dep->GetRootAction(), "dep");
  auto shared = AddList("Shared");
  Record(shared->GetRootAction(), "shared");
  shared->GetDependencies()->Add(dep->GetTargetID(), nullptr, false, true);
  auto group = Group();
  for (int i = 1; i <= 2; ++i)
    AddAction<TRunActionListAction>(group, "call " + std::to_string(i))->SetActionListID(shared->GetTargetID());
  EXPECT_TRUE(Build()) << Trace();
  EXPECT_EQ(Count("ran dep"), 2);
  EXPECT_EQ(Count("ran shared"), 2);
  EXPECT_EQ(shared->GetRootAction()->GetChildAction(0)->GetRunCount(), 0) << "the stored list itself never ran";
}

TEST_F(ParallelRunTest, BranchesSeeTheGroupsVariablesAndTheProjects) {
  Project->Variables->AddVariable("PV", "", btString, "", "project", false, false, false, "", "");
  auto group = Group();
  group->GetVariableNameSpace()->AddVariable("GV", "", btString, "", "group", false, false, false, "", "");
  for (const char* name : {"GV", "PV"}) AddAction<TReadVariable>(group, name)->Name = name;
  EXPECT_TRUE(Build()) << Trace();
  auto ran = Journal();
  // Branches finish in no fixed order, so the entries are sorted before the comparison.
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, (std::vector<std::string>{"GV: group", "PV: project"}));
}

} // namespace
