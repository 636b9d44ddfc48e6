/*
 * Runs action lists on threads of their own and checks what the threads report once they have
 * ended. Each test builds a private list, wraps it in a runner thread, starts it and waits with a
 * time limit before reading the journal and the outcome. The probe action measures overlap through
 * two global counters, while the other tests look at stopping before the start, stopping halfway
 * and the outcome of a plain run.
 */
#include <thread>

#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.Thread.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace KWEngineTest {

// Counts how many probes are inside their Execute at once, across threads.
std::atomic<int> gInside{0};
// The highest value gInside has reached. It stays at 1 if no two probes ever overlapped.
std::atomic<int> gMostInside{0};

// Holds the lock named by Lock while it runs; stays inside for a few milliseconds so that an
// overlapping branch would be caught inside too.
class TLockProbe : public TKWAction {
  ORVEL_CLASS(TLockProbe, TKWAction)
public:
  std::string GetObjectLockID() const override { return Lock; }
  bool Execute() override {
    const int now = ++gInside;
    int most = gMostInside.load();
    // A failed exchange loads the current maximum into most, so the loop ends once this thread has
    // stored its count or another has stored one at least as high.
    while (now > most && !gMostInside.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --gInside;
    TJournal::Add("probe " + GetDescription());
    return true;
  }
  std::string Lock;
};

ORVEL_DEFINE_CLASS(TLockProbe, b) {
  KWActionInfo(b, "Lock Probe");
  b.ClassAttr<SerializeAsAttribute>("action.test.lockprobe");
}

} // namespace KWEngineTest

namespace {

class BranchThreadTest : public EngineTest {
protected:
  // A private list holding the given actions' kind, made by `fill`.
  std::shared_ptr<ITarget> Branch(const std::function<void(const std::shared_ptr<IKWAction>&)>& fill) {
    // The list takes the ID of Main and shares the project's variables, but its actions are its
    // own.
    auto list = TTarget::CreatePseudoTarget(List->GetTargetID(), Project->Variables);
    list->GetRootAction()->SetRootObject(Project);
    fill(list->GetRootAction());
    return list;
  }
  std::unique_ptr<TTargetRunnerThread> Thread(const std::shared_ptr<ITarget>& list) {
    return std::make_unique<TTargetRunnerThread>(Project, list, App, Project->Variables, nullptr, Stepper->Token);
  }
};

TEST_F(BranchThreadTest, BranchesSharingALockNeverOverlap) {
  // The counters are globals and would otherwise carry a maximum over from an earlier run in the
  // same process.
  gInside = 0;
  gMostInside = 0;
  std::vector<std::unique_ptr<TTargetRunnerThread>> threads;
  for (int b = 0; b < 3; ++b)
    threads.push_back(Thread(Branch([b](const std::shared_ptr<IKWAction>& root) {
      // Three branches with three probes each give the nine journal entries expected below, from
      // "0.0" to "2.2".
      for (int i = 0; i < 3; ++i) AddAction<TLockProbe>(root, std::to_string(b) + "." + std::to_string(i))->Lock = "shared";
    })));
  // All threads are started before the first wait. Waiting inside this loop would run them one
  // after another, and the maximum would be 1 even without a lock.
  for (auto& t : threads) t->Start();
  for (auto& t : threads) ASSERT_TRUE(t->WaitFor(kGuardMs));
  EXPECT_EQ(gMostInside.load(), 1);
  EXPECT_EQ(Journal().size(), 9u);
  for (auto& t : threads) {
    EXPECT_TRUE(t->Finished());
    EXPECT_TRUE(t->RunResult());
  }
}

TEST_F(BranchThreadTest, ABranchStoppedBeforeItStartsRunsNothingAndSucceeds) {
  std::atomic<int> ended{0};
  auto thread = Thread(Branch([](const std::shared_ptr<IKWAction>& root) { AddAction<TRecordAction>(root, "A"); }));
  thread->SetOnRunnerTerminate([&] { ++ended; });
  // The stop comes before Start, so the thread counts as finished without running its list, yet
  // the termination handler is still called once.
  thread->StopSignalled();
  thread->Start(); // changes nothing now
  ASSERT_TRUE(thread->WaitFor(kGuardMs));
  EXPECT_TRUE(thread->Finished());
  EXPECT_TRUE(thread->RunResult());
  EXPECT_FALSE(thread->BuildStopped());
  EXPECT_TRUE(thread->Errors().empty());
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(ended.load(), 1);
}

TEST_F(BranchThreadTest, TheOutcomeOfARunAndTheTerminationHandlerOnce) {
  struct TCase {
    bool Fails;
  };
  for (const auto& c : {TCase{false}, TCase{true}}) {
    TJournal::Clear();
    std::atomic<int> ended{0};
    auto thread = Thread(Branch([&](const std::shared_ptr<IKWAction>& root) {
      // A false result makes A fail, so B must not run and the error names A.
      AddAction<TRecordAction>(root, "A")->Result = !c.Fails;
      AddAction<TRecordAction>(root, "B");
    }));
    // Set before Start, since a short branch could end before a later call. The counter is atomic
    // because the handler may run on another thread than the test.
    thread->SetOnRunnerTerminate([&] { ++ended; });
    thread->Start();
    ASSERT_TRUE(thread->WaitFor(kGuardMs));
    EXPECT_EQ(ended.load(), 1);
    EXPECT_TRUE(thread->Finished());
    EXPECT_EQ(thread->RunResult(), !c.Fails);
    const std::vector<std::string> ran = c.Fails ? std::vector<std::string>{"ran A"} : std::vector<std::string>{"ran A", "ran B"};
    EXPECT_EQ(Journal(), ran);
    EXPECT_EQ(thread->Errors(), c.Fails ? "A failed" : "");
    EXPECT_EQ(thread->ErrorActionDescription(), c.Fails ? "A" : "");
    thread->TerminateAction(); // a finished branch: nothing happens
  }
}

TEST_F(BranchThreadTest, AStopReachesARunningBranch) {
  std::shared_ptr<TSleepAction> sleeper;
  auto thread = Thread(Branch([&](const std::shared_ptr<IKWAction>& root) {
    sleeper = AddAction<TSleepAction>(root, "S");
    AddAction<TRecordAction>(root, "After");
  }));
  thread->Start();
  // Waits until the action is running, so that the stop arrives in the middle of it and not before
  // the branch has begun.
  ASSERT_EQ(sleeper->Started.WaitFor(kGuardMs), TWaitResult::wrSignaled);
  thread->StopSignalled();
  // Wakes the action only after the stop is signalled. It then finishes and records "slept S", and
  // the branch ends before reaching After.
  sleeper->Wake.SetEvent();
  ASSERT_TRUE(thread->WaitFor(kGuardMs));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"slept S"}));
  // Unlike a branch stopped before its start, one stopped while running reports false.
  EXPECT_FALSE(thread->RunResult());
}

} // namespace
