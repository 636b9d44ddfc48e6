#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.CommentAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.DelayAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.IfThenAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "FlowTestSupport.h"

using namespace Orvel;
using namespace FlowTest;

namespace {

using Trail = std::vector<std::string>;

// Both X variables exist at the same time, and a lookup from a child of the group must find the
// nearer one. The mark after the group reads "outer", which shows that the assignment inside never
// reached the outer namespace.
TEST(GroupTest, LocalVariablesHideOuterOnesInsideTheGroupOnly) {
  TFlowWalker w;
  w.NS->AddVariable("X", "", btString, "", "outer", false, false, false, "", "");
  auto group = w.Add<TGroupAction>();
  auto ns = group->GetVariableNameSpace();
  ASSERT_NE(ns, w.NS);
  EXPECT_EQ(ns->GetParentNamespace(), w.NS);
  EXPECT_EQ(ns->GetNameSpaceScope(), vtLocal);
  EXPECT_EQ(ns->GetName(), "Local");
  ns->AddVariable("X", "", btString, "", "inner", false, false, false, "", "");
  ns->AddVariable("ONLY", "", btString, "", "local", false, false, false, "", "");
  w.Mark("first", group, "X");
  auto inside = w.Mark("in", group, "X");
  // The trail expects "in=changed" for this very mark, so Work has to run before the mark records
  // the variable.
  inside->Work = [](TMarkAction& a) { a.SetVariable("X", Variant("changed")); };
  w.Mark("seen", group, "X");
  w.Mark("out", nullptr, "X");
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"first=inner", "in=changed", "seen=changed", "out=outer"}));
  EXPECT_TRUE(group->ActionHasVariables());
  auto defined = group->GetDefinedVariables();
  EXPECT_EQ(defined->Count(), 2);
  EXPECT_TRUE(defined->Contains("X") && defined->Contains("ONLY"));
  // Lookups go outward from an action to its parents, so the root must not see a name that lives
  // in a child's namespace.
  EXPECT_FALSE(w.Root->IsVariableDefined("ONLY"));

  // The walk assigned "changed" to X. The reset brings back the default given to AddVariable, on
  // the namespace object the test already holds.
  group->ResetLocalVariables();
  EXPECT_EQ(ns->GetVariableValue("X").AsString(), "inner");

  // A group moved under another group takes that group's namespace as its parent.
  auto outerGroup = w.Add<TGroupAction>();
  group->SetParent(outerGroup);
  EXPECT_EQ(ns->GetParentNamespace(), outerGroup->GetVariableNameSpace());
  // Without a parent the group's namespace must let go of the outer one as well, or lookups would
  // still reach variables of a tree the group has left.
  group->SetParent(nullptr);
  EXPECT_EQ(ns->GetParentNamespace(), nullptr);
}

TEST(GroupTest, SearchAndReplaceReachTheLocalVariables) {
  InitFlowTests();
  auto group = MakeObject<TGroupAction>();
  group->GetVariableNameSpace()->AddVariable("OutDir", "", btString, "", "C:\\Build", false, false, false, "", "");
  std::vector<std::string> found;
  // The predicate accepts the exact name "OutDir" or any text holding "Build", so one variable
  // gives two hits: its name, and its default value under a label that includes the variable's
  // name.
  group->DoInternalSearch([](const std::string& t) { return t.find("Build") != std::string::npos || t == "OutDir"; },
                          [&](const std::shared_ptr<IKWAction>&, const std::string& prop, const std::string& text) {
                            found.push_back(prop + "|" + text);
                          });
  EXPECT_EQ(found, Trail({"Variable.Name|OutDir", "Variable: OutDir.DefaultValue|C:\\Build"}));
  // The last argument switches case sensitivity on. With false, "c:\\build" matches "C:\\Build";
  // with true, the upper-case text below finds nothing and the value stays.
  group->DoInternalReplace("c:\\build", "/srv/build", false);
  EXPECT_EQ(group->GetVariableNameSpace()->GetVariable("OutDir")->GetDefaultValue(), "/srv/build");
  group->DoInternalReplace("/SRV/BUILD", "x", true);
  EXPECT_EQ(group->GetVariableNameSpace()->GetVariable("OutDir")->GetDefaultValue(), "/srv/build");
}

TEST(CommentTest, NeverRunsAndIsSkippedByTheWalk) {
  TFlowWalker w;
  auto comment = w.Add<TCommentAction>();
  // The child is enabled and would leave "child" in the trail if the walk entered the comment, so
  // its absence shows that the whole subtree is skipped.
  w.Mark("child", comment);
  w.Mark("after");
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(w.Trail, Trail({"after"}));
  EXPECT_TRUE(w.Executed.size() == 1 && w.Executed[0] != std::static_pointer_cast<IKWAction>(comment));
  EXPECT_TRUE(comment->IsComment());
  EXPECT_FALSE(comment->GetIsRunable());
  EXPECT_FALSE(comment->GetCanHaveScripts());
  EXPECT_EQ(comment->GetActionTextColor(), 0x808000u);
  TStringList hidden;
  comment->GetHiddenProperties(hidden);
  for (const char* name : {"IgnoreFailure", "PauseInterval", "Enabled"}) EXPECT_TRUE(hidden.Contains(name)) << name;
}

TEST(DelayTest, Descriptions) {
  InitFlowTests();
  auto delay = MakeObject<TKWDelayAction>();
  EXPECT_EQ(delay->FDelay, 1000u);
  // The text uses the largest unit that divides the delay without a remainder. 61000 is no whole
  // number of minutes and becomes 61 seconds, while 1500 is no whole number of seconds and stays
  // in milliseconds. Zero is given in milliseconds, and a count of one takes the singular.
  struct Case {
    uint32_t ms;
    const char* text;
  } cases[] = {{0, "Delay 0ms"},          {7200000, "Delay 2 hours"},  {3600000, "Delay 1 hour"},
               {60000, "Delay 1 minute"}, {120000, "Delay 2 minutes"}, {1000, "Delay 1 second"},
               {5000, "Delay 5 seconds"}, {1500, "Delay 1500ms"},      {61000, "Delay 61 seconds"}};
  for (const auto& c : cases) {
    delay->FDelay = c.ms;
    EXPECT_EQ(delay->GetFormattedDescription(), c.text);
  }
}

TEST(DelayTest, WaitsInSlicesAndReportsProgress) {
  TFlowWalker w;
  auto delay = w.Add<TKWDelayAction>();
  // The expected 67 is 100 of 150 ms, rounded. The exact comparison allows one report at the
  // start, one in between and one at the end, so a different slice length or rounding would change
  // the list.
  delay->FDelay = 150;
  ASSERT_TRUE(w.Run());
  std::vector<std::string> progress;
  for (const auto& e : w.Context->Events())
    if (e.rfind("progress", 0) == 0) progress.push_back(e);
  EXPECT_EQ(progress, Trail({"progress Delaying... 0", "progress Delaying... 67", "progress Delaying... 100"}));
  EXPECT_TRUE(w.Logged("Delay expired, continuing run"));
}

TEST(DelayTest, TerminateAndStopEndTheWaitAtOnce) {
  struct Case {
    bool stop;
    const char* message;
  } cases[] = {{false, "Action Terminated by user"}, {true, "Action stopped by user"}};
  for (const auto& c : cases) {
    TFlowWalker w;
    auto delay = w.Add<TKWDelayAction>();
    delay->FDelay = 600000; // ten minutes: the test only ends because the wait is interrupted
    EXPECT_TRUE(delay->GetCanTerminate());
    // The walk blocks the test's own thread, so the interruption has to come from another one. It
    // first waits until the delay reports that it is running, because a signal sent earlier could
    // come before the wait it is meant to end.
    std::thread interrupter([&] {
      while (!delay->GetIsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (c.stop) delay->StopSignalled();
      else delay->TerminateAction();
    });
    EXPECT_FALSE(w.Run());
    // The thread uses the delay and the case by reference, so it must end before they go out of
    // scope. Destroying a std::thread that is still joinable would also terminate the program.
    interrupter.join();
    EXPECT_TRUE(w.Logged(c.message)) << c.message;
  }
}

// A stand-in for the engine's branch threads: each branch runs its child on a thread of its own.
// A branch holds its thread until two branches run at once (or every branch has started), so a
// group that ran more than two at a time would show it.
class TStandInBranches : public TWeakReferencedObject, public virtual IKWParallelBranchFactory {
public:
  class TBranch : public TWeakReferencedObject, public virtual IKWParallelBranch {
  public:
    // The owner is kept by reference, so the factory has to outlive the thread of each branch it
    // made.
    TBranch(TStandInBranches& owner, std::shared_ptr<IKWAction> child, TParallelBranchFinished done)
        : Owner(owner), Child(std::move(child)), Done(std::move(done)) {}
    // A branch that was never started, or that WaitFor has already joined, has no joinable thread,
    // hence the test before the join.
    ~TBranch() override {
      if (Thread.joinable()) Thread.join();
    }
    void Start() override {
      Thread = std::thread([this] {
        // The branch is counted in before its child runs. With HoldUntilStopped set it then polls
        // its own Stopped flag, so it keeps its place until a stop arrives.
        Owner.Enter();
        while (Owner.HoldUntilStopped && !Stopped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto action = std::dynamic_pointer_cast<TKWAction>(Child);
        // Each branch records into a context of its own, so threads running at once do not write
        // to the same event list.
        auto context = std::make_shared<Orvel::Testing::TRecordingContext>();
        action->StartAction(context);
        Result = action->DoExecute();
        action->EndAction(Result);
        if (!Result) Errors = "failed: " + action->GetDescription();
        // The count drops before the group hears that the branch is done. In the other order the
        // group could start the next branch while this one still counted, and MaxRunning could
        // reach 3 under a limit of 2. Result and Errors are written earlier still, so they are
        // complete once Finished reads true.
        Owner.Leave();
        Finished = true;
        Done();
      });
    }
    bool GetFinished() const override { return Finished; }
    void WaitFor() override {
      if (Thread.joinable()) Thread.join();
    }
    // Only a flag is set. The thread looks at it while it is being held, and a branch that never
    // started simply keeps it for the test to read.
    void StopSignalled() override { Stopped = true; }
    void TerminateAction() override {}
    bool GetRunResult() const override { return Result; }
    bool GetBuildStopped() const override { return false; }
    bool GetBuildStoppedResult() const override { return false; }
    std::string GetErrors() const override { return Errors; }
    std::string GetErrorActionDescription() const override { return Errors.empty() ? "" : Child->GetDescription(); }
    // Nothing is freed here: the factory still holds the branch, and the tests read this flag
    // after the run.
    void Release() override { Released = true; }

    TStandInBranches& Owner;
    std::shared_ptr<IKWAction> Child;
    TParallelBranchFinished Done;
    std::thread Thread;
    std::atomic<bool> Finished{false}, Stopped{false}, Released{false};
    bool Result = false;
    std::string Errors;
  };

  // The branch is both returned and stored, so it stays available for checks after the group has
  // let go of it. Creating it starts no thread; that is left to Start.
  std::shared_ptr<IKWParallelBranch> CreateBranch(const std::shared_ptr<IKWAction>&, const std::shared_ptr<IKWAction>& child,
                                                  const std::shared_ptr<IKWActionContext>&,
                                                  const std::shared_ptr<IVariableNameSpace>& ns,
                                                  const TParallelBranchFinished& onFinished) override {
    EXPECT_NE(ns, nullptr);
    auto branch = std::make_shared<TBranch>(*this, child, onFinished);
    Branches.push_back(branch);
    return branch;
  }

  // The wait gives up the lock, so a second branch can enter and wake the first. With a limit of
  // two, the first waits at Running 1 and the second raises it to 2, which frees both. The last
  // branch may be alone and passes because Started equals Expected. The two-second limit keeps a
  // group that runs one child at a time from hanging; MaxRunning then stays at 1.
  void Enter() {
    std::unique_lock lock(Lock);
    ++Running;
    ++Started;
    MaxRunning = std::max(MaxRunning, Running);
    Changed.notify_all();
    Changed.wait_for(lock, std::chrono::seconds(2), [this] { return Running >= 2 || Started == Expected; });
  }
  // Takes the lock because a test polls this from another thread while branches are still
  // entering.
  int StartedCount() {
    std::lock_guard lock(Lock);
    return Started;
  }
  void Leave() {
    std::lock_guard lock(Lock);
    --Running;
  }

  // Set this before the run to the number of branches the group should create. Left at 0 it never
  // equals Started, and a branch running alone would sit out the full two seconds.
  int Expected = 0;
  std::atomic<bool> HoldUntilStopped{false};
  int Running = 0, Started = 0, MaxRunning = 0;
  std::mutex Lock;
  std::condition_variable Changed;
  // Declared last and so destroyed first: branch destructors join their threads, which may still
  // need the mutex and the condition variable above.
  std::vector<std::shared_ptr<TBranch>> Branches;
};

class ParallelGroupTest : public testing::Test {
protected:
  void SetUp() override {
    Group->SetBranchFactory(Branches);
    Group->SetWaitStepMs(5);
  }
  // A child for a branch: branches run at once, so it leaves the walk's trail alone.
  std::shared_ptr<TMarkAction> Child(const std::string& name) {
    auto mark = W.Mark(name, Group);
    // The trail is a plain vector without a lock, so two branches appending to it at once would be
    // a data race.
    mark->Trail = nullptr;
    return mark;
  }
  // W has to come before Group, whose initializer already adds an action to it.
  TFlowWalker W;
  std::shared_ptr<TKWParallelGroupAction> Group = W.Add<TKWParallelGroupAction>();
  std::shared_ptr<TStandInBranches> Branches = std::make_shared<TStandInBranches>();
};

TEST_F(ParallelGroupTest, AtMostTwoThreadsRunFiveChildrenTwoAtATime) {
  Group->FLimitThreads = true;
  Group->SetMaxThreads(2);
  std::mutex trailLock;
  std::vector<std::string> ran;
  for (int i = 1; i <= 5; ++i) {
    auto mark = Child("c" + std::to_string(i));
    // The index is captured by value because the loop has moved on by the time a branch runs this.
    // The shared list is guarded by the test's own mutex.
    mark->Work = [&, i](TMarkAction&) {
      std::lock_guard g(trailLock);
      ran.push_back("c" + std::to_string(i));
    };
  }
  W.Mark("disabled", Group)->SetEnabled(false);
  W.Add<TCommentAction>(Group);
  W.Mark("after");
  Branches->Expected = 5;
  ASSERT_TRUE(W.Run());
  EXPECT_EQ(Branches->Branches.size(), 5u) << "disabled and comment children get no branch";
  EXPECT_EQ(Branches->Started, 5);
  EXPECT_EQ(Branches->MaxRunning, 2);
  // The order in which threads finish is not fixed, so only the set of children that ran can be
  // compared.
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(ran, Trail({"c1", "c2", "c3", "c4", "c5"}));
  EXPECT_EQ(W.Trail, Trail({"after"})) << "the children are not run again by the group's own walk";
  for (const auto& b : Branches->Branches) EXPECT_TRUE(b->Released);
  EXPECT_TRUE(W.Logged("Running child actions asynchronously"));
  EXPECT_TRUE(W.Logged("Thread Limit: 2"));
  EXPECT_EQ(Group->GetFormattedDescription(), "ASync Action Group [Thread Limit: 2]");
}

TEST_F(ParallelGroupTest, FailingBranchesCombineTheirErrors) {
  // Only "two" gets a true result, so "one" and "three" fail. "four" is disabled below and gets no
  // branch, which is why three are expected.
  for (const char* name : {"one", "two", "three"}) Child(name)->Result = std::string(name) == "two";
  Child("four");
  Group->GetChildAction(0)->SetDescription("first");
  Group->GetChildAction(2)->SetDescription("third");
  Group->GetChildAction(3)->SetEnabled(false);
  Branches->Expected = 3;
  EXPECT_FALSE(W.Run());
  // The texts are joined in the order of the children, whichever thread finishes first, and the
  // successful middle branch leaves no gap.
  EXPECT_EQ(Group->GetErrors(), "failed: first\r\n\r\nfailed: third");
  EXPECT_EQ(Group->GetErrorActionDescription(), "first\r\n\n\nthird");
  // A failing child is an ordinary failure and must not be reported as a stop.
  EXPECT_FALSE(Group->GetBuildStopped());
}

TEST_F(ParallelGroupTest, AStopReachesEveryBranchAndKeepsWaitingOnesFromStarting) {
  Group->FLimitThreads = true;
  Group->SetMaxThreads(2);
  for (int i = 1; i <= 4; ++i) Child("c" + std::to_string(i));
  Branches->Expected = 4;
  Branches->HoldUntilStopped = true;
  // The stop is sent only once two branches have started and are being held. The limit of two then
  // keeps the other two waiting, which is the state this test needs.
  std::thread stopper([&] {
    while (Branches->StartedCount() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Group->StopSignalled();
  });
  EXPECT_FALSE(W.Run());
  stopper.join();
  // All four branches are created even though only two may start, so the stop and the release must
  // reach the unstarted ones too.
  ASSERT_EQ(Branches->Branches.size(), 4u);
  EXPECT_EQ(Branches->StartedCount(), 2) << "the waiting branches never start after a stop";
  for (const auto& b : Branches->Branches) {
    EXPECT_TRUE(b->Stopped);
    EXPECT_TRUE(b->Released);
  }
}

TEST_F(ParallelGroupTest, DisabledAsyncRunsTheChildrenInOrder) {
  Group->FDisableAsync = true;
  // These marks keep their trail, unlike those made by Child: the walk runs them itself, one after
  // the other on its own thread. The factory is set but stays unused.
  W.Mark("a", Group);
  W.Mark("b", Group);
  W.Mark("after");
  ASSERT_TRUE(W.Run());
  EXPECT_EQ(W.Trail, Trail({"a", "b", "after"}));
  EXPECT_TRUE(Branches->Branches.empty());
  EXPECT_TRUE(W.Logged("Async disabled - running child actions sequentially"));
  EXPECT_EQ(Group->GetFormattedDescription(), "ASync Action Group [Async Disabled]");
}

// None of the three block actions may sit directly in an async group. Each one is reported, not
// just the first, and the check comes before any branch is created.
TEST_F(ParallelGroupTest, ChildrenThatCannotRunInABranchFailTheGroupFirst) {
  auto tryAction = W.Add<TKWTryAction>(Group);
  tryAction->SetDescription("Guarded");
  W.Add<TKWFinallyAction>(Group);
  W.Add<TKWEndBlockAction>(Group);
  EXPECT_FALSE(W.Run());
  EXPECT_EQ(W.Errors().at(0), "Action : Guarded - cannot be an immediate child of an async group!");
  EXPECT_EQ(W.Errors().size(), 3u);
  EXPECT_TRUE(Branches->Branches.empty());

  // This group belongs to a second walker and was never given a branch factory.
  TFlowWalker w;
  auto group = w.Add<TKWParallelGroupAction>();
  w.Mark("x", group);
  EXPECT_FALSE(w.Run()) << "without a branch runner the group cannot run its children";
  EXPECT_FALSE(w.Errors().empty());
}

TEST(ParallelGroupSettingsTest, LimitsAndDescriptions) {
  InitFlowTests();
  auto group = MakeObject<TKWParallelGroupAction>();
  EXPECT_EQ(group->GetVariableNameSpace()->GetName(), "Async Group");
  EXPECT_TRUE(group->GetCanTerminate());
  EXPECT_EQ(group->GetActionType(), atAsyncAction);
  // Two is the lowest limit, so smaller values are raised to it, negative ones included.
  for (int value : {-5, 0, 1, 2}) {
    group->SetMaxThreads(value);
    EXPECT_EQ(group->GetMaxThreads(), 2) << value;
  }
  group->SetMaxThreads(7);
  EXPECT_EQ(group->GetMaxThreads(), 7);
  // The setter takes seconds and the field holds milliseconds: 3 becomes 3000. Reading back drops
  // the fraction, so 2500 gives 2, while the description shows the exact milliseconds.
  group->SetThreadStartDelay(3);
  EXPECT_EQ(group->FThreadStartDelayMs, 3000u);
  group->FThreadStartDelayMs = 2500;
  EXPECT_EQ(group->GetThreadStartDelay(), 2);
  // The maximum is already 7 here but is left out of the text until the limit is switched on.
  EXPECT_EQ(group->GetFormattedDescription(), "ASync Action Group [Delay Start: 2500ms]");
  group->FLimitThreads = true;
  EXPECT_EQ(group->GetFormattedDescription(), "ASync Action Group [Thread Limit: 7, Delay Start: 2500ms]");
}

TEST(RegistrationTest, TheFlowActionsAreRegisteredUnderTheirStoredNames) {
  InitFlowTests();
  struct Case {
    const char* stored;
    const char* name;
    const char* category;
  } cases[] = {{"action.ifthen", "If .. Then", "Flow Control"},
               {"action.else", "Else", "Flow Control"},
               {"action.if.prevfailed", "If Prev Action Failed", "Flow Control"},
               {"action.switch", "Switch", "Flow Control"},
               {"action.case", "Case", "Flow Control"},
               {"action.variable.ifdefined", "If Variable Defined", "Variables"},
               {"action.while", "While Loop", "Flow Control"},
               {"action.forloop", "For Loop", "Flow Control"},
               {"action.loop.exit", "Exit Loop", "Flow Control"},
               {"action.group", "Action Group", "Flow Control"},
               {"action.group.parallel", "ASync Action Group", "Flow Control"},
               {"action.comment", "Comment", "Misc"},
               {"action.delay", "Delay", "Flow Control"}};
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  ASSERT_NE(service, nullptr);
  for (const auto& c : cases) {
    const TClassInfo* cls = TSerializationRegistry::FindClass(c.stored);
    ASSERT_NE(cls, nullptr) << c.stored;
    EXPECT_EQ(ActionClassRecordOf(*cls).ActionName, c.name);
    // Stays empty when no category lists the class, so an action that is registered but missing
    // from the service fails the comparison below.
    std::string category;
    for (const auto& cat : service->GetCategories())
      for (const auto& info : cat->GetActions())
        if (info->GetActionClass() == cls) category = cat->GetName();
    EXPECT_EQ(category, c.category) << c.stored;
  }
}

} // namespace

namespace {

TEST(CopyTest, CopiesKeepTermsAndLocalVariables) {
  TFlowWalker w;
  auto group = w.Add<TGroupAction>();
  group->GetVariableNameSpace()->AddVariable("LOCAL", "", btString, "", "v", false, false, false, "", "");
  auto test = w.Add<TKWIfThenAction>(group);
  // Each string holds one entry per line and entries with the same index form a term: a = c, then
  // b is in CSV d. Two terms are the least that show the joiner and the order surviving the copy.
  test->SetLHSStorageString("a\r\nb");
  test->SetRHSStorageString("c\r\nd");
  test->SetOperatorsStorageString("=\r\nis in CSV");
  test->FTermJoiner = jwAnd;

  auto copy = std::dynamic_pointer_cast<TGroupAction>(group->CloneAction(true, nullptr, true));
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->GetVariableNameSpace()->IsVariableDefined("LOCAL"));
  EXPECT_EQ(copy->GetVariableNameSpace()->GetVariable("LOCAL")->GetDefaultValue(), "v");
  // The copy must own its namespace, or a change to a local variable in one group would show up in
  // the other.
  EXPECT_NE(copy->GetVariableNameSpace(), group->GetVariableNameSpace());
  ASSERT_EQ(copy->GetChildActionCount(), 1);
  auto testCopy = std::dynamic_pointer_cast<TKWIfThenAction>(copy->GetChildAction(0));
  ASSERT_NE(testCopy, nullptr);
  EXPECT_EQ(testCopy->GetTermCount(), 2);
  // Indexes start at 0, so 1 is the second term, the one with "is in CSV" and "d".
  EXPECT_EQ(testCopy->GetOperators(1), coIsCSVMember);
  EXPECT_EQ(testCopy->GetRHSValues()->Get(1), "d");
  EXPECT_EQ(testCopy->FTermJoiner, jwAnd);
}

} // namespace
