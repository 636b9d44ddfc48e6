#include <atomic>

#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/Stepping/Orvel.Core.Stepping.ParallelBranch.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

// One branch of a group under the list "Main", in the run context of the fixture's runner.
class ParallelBranchTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Group = Add<TKWParallelGroupAction>("Async");
  }
  std::shared_ptr<TParallelBranch> Branch(const std::shared_ptr<IKWAction>& child) {
    return TParallelBranch::Create(Group, child, Runner, Group->GetVariableNameSpace(), [this] { ++Finished; });
  }
  std::shared_ptr<TKWParallelGroupAction> Group;
  std::atomic<int> Finished{0};
};

TEST_F(ParallelBranchTest, AStartedBranchRunsItsChildUnderTheGroupAndReportsOnce) {
  struct TCase {
    bool Fails;
  };
  for (const auto& c : {TCase{false}, TCase{true}}) {
    TJournal::Clear();
    Finished = 0;
    auto first = Add<TRecordAction>("first", Group);
    auto child = Add<TRecordAction>("child", Group);
    child->Result = !c.Fails;
    auto branch = Branch(child);
    // While the branch has it, the child's parent is the branch's private root, which stands for
    // the group; its place among the group's children does not change.
    EXPECT_EQ(child->GetParent()->GetObjectID(), Group->GetObjectID());
    EXPECT_TRUE(branch->GetList()->GetIsPseudoActionList());
    EXPECT_EQ(Group->GetChildAction(1), child);
    branch->Start();
    branch->Start(); // once
    branch->WaitFor();
    EXPECT_TRUE(branch->GetFinished());
    EXPECT_EQ(branch->GetRunResult(), !c.Fails);
    EXPECT_EQ(branch->GetErrors(), c.Fails ? "child failed" : "");
    EXPECT_EQ(branch->GetErrorActionDescription(), c.Fails ? "child" : "");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ran child"}));
    branch->Release();
    EXPECT_EQ(Finished.load(), 1) << "the finished callback runs once";
    EXPECT_EQ(child->GetParent().get(), static_cast<IKWAction*>(Group.get()));
    EXPECT_EQ(Group->GetChildAction(1), child);
    first->SetParent(nullptr);
    child->SetParent(nullptr);
  }
}

TEST_F(ParallelBranchTest, ABranchStoppedBeforeItStartsHasFinishedWithSuccessAndRunsNothing) {
  auto child = Add<TRecordAction>("child", Group);
  auto branch = Branch(child);
  branch->StopSignalled();
  branch->Start(); // too late: the branch stays unstarted
  branch->WaitFor();
  EXPECT_TRUE(branch->GetFinished());
  EXPECT_TRUE(branch->GetRunResult());
  EXPECT_FALSE(branch->GetBuildStopped());
  EXPECT_EQ(branch->GetErrors(), "");
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(Finished.load(), 0) << "a branch that never started reports no finish to its group";
  branch->Release();
  EXPECT_EQ(child->GetParent().get(), static_cast<IKWAction*>(Group.get()));
}

TEST_F(ParallelBranchTest, ABranchNeverStartedIsReleasedByItsWaitOrItsEnd) {
  auto child = Add<TRecordAction>("child", Group);
  auto waited = Branch(child);
  waited->WaitFor(); // returns: the branch is released without running
  EXPECT_TRUE(waited->GetFinished());
  waited->Release();
  {
    auto dropped = Branch(child);
  } // the destructor ends the waiting thread and gives the child back
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(Finished.load(), 0);
  EXPECT_EQ(child->GetParent().get(), static_cast<IKWAction*>(Group.get()));
}

TEST_F(ParallelBranchTest, ABranchNeedsTheRunsProject) {
  auto child = Add<TRecordAction>("child", Group);
  Runner->SetProject(nullptr);
  EXPECT_THROW(Branch(child), Exception);
  EXPECT_EQ(child->GetParent().get(), static_cast<IKWAction*>(Group.get()));
}

} // namespace
