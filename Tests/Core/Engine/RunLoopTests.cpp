#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

TEST_F(EngineTest, AThreeActionListPostsItsMessagesInOrder) {
  auto a = Add<TRecordAction>("A");
  a->Lines = {"one", "two"};
  Add<TRecordAction>("B");
  Add<TRecordAction>("C");
  Run();
  const std::vector<uint32_t> expected = {5140, 5150, 5155, 5155, 5151, 5162, 5150, 5151, 5162, 5150, 5151, 5162, 5141};
  EXPECT_EQ(Ids(), expected) << Trace();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B", "ran C"}));
  EXPECT_TRUE(Runner->GetRunResult());
  EXPECT_EQ(RunState(), asStopped);
  EXPECT_EQ(List->GetRunInstance(), 1);
}

TEST_F(EngineTest, NestedActionsGetTheirChildrenDoneWhenTheWalkLeavesThem) {
  auto group = Add<TGroupAction>("G");
  Add<TRecordAction>("G1", group);
  Add<TRecordAction>("After");
  Run();
  // G starts, G1 runs inside it; leaving G1 and then G posts two children-done records.
  const std::vector<uint32_t> expected = {5140, 5150, 5151, 5150, 5151, 5162, 5162, 5150, 5151, 5162, 5141};
  EXPECT_EQ(Ids(), expected) << Trace();
}

// The runner keeps the identifiers of the action started last for its records: a parent's
// children done, posted after its children started, still names the parent, and an action whose
// identifier changed names the new one at its next run.
TEST_F(EngineTest, EachRecordOfAnActionNamesThatAction) {
  auto group = Add<TGroupAction>("G");
  auto inner = Add<TRecordAction>("G1", group);
  auto after = Add<TRecordAction>("After");
  auto idsOfRun = [&] {
    std::vector<std::pair<uint32_t, std::string>> ids;
    for (const auto& p : App->Actions->Posted())
      if (!p.ActionID.empty()) ids.emplace_back(p.Id, p.ActionID);
    return ids;
  };
  Run();
  const std::string g = group->GetObjectID(), g1 = inner->GetObjectID(), a = after->GetObjectID();
  using P = std::pair<uint32_t, std::string>;
  const std::vector<P> first = {{5150, g},  {5151, g},  {5150, g1}, {5151, g1}, {5162, g1},
                                {5162, g},  {5150, a},  {5151, a},  {5162, a}};
  EXPECT_EQ(idsOfRun(), first) << Trace();

  App->Actions->Clear();
  after->SetObjectID("{00000000-0000-0000-0000-0000000000AF}");
  Run();
  auto second = idsOfRun();
  ASSERT_EQ(second.size(), first.size()) << Trace();
  for (size_t i = 6; i < second.size(); ++i) EXPECT_EQ(second[i].second, "{00000000-0000-0000-0000-0000000000AF}");
}

// A loop without a body that takes a new ID at its second pass and its old one back at its third.
class TRenamingLoop : public TTestLoop {
  ORVEL_CLASS(TRenamingLoop, TTestLoop)
public:
  Variant GetCurrentValue() override {
    if (GetCurrentIteration() == 2 && Renamed.empty()) {
      ResetID();
      Renamed = GetObjectID();
    } else if (GetCurrentIteration() == 3) {
      RestoreID();
    }
    return TTestLoop::GetCurrentValue();
  }
  std::string Renamed;
};
ORVEL_DEFINE_CLASS(TRenamingLoop, b) { (void)b; }

// A loop without a body is started again for each pass, and the runner keeps the IDs of the
// action it started last: each start asks whether they still hold, so the pass after the ID
// changed names the new one, and the pass after it changed back the old one again.
TEST_F(EngineTest, ARepeatedActionIsNamedByTheIDItHasWhenEachPassStarts) {
  auto loop = Add<TRenamingLoop>("Loop");
  loop->Count = 4;
  const std::string old = loop->GetObjectID();
  Run();
  std::vector<std::string> starts;
  for (const auto& p : App->Actions->Posted())
    if (p.Id == 5150) starts.push_back(p.ActionID);
  ASSERT_GE(starts.size(), 4u) << Trace();
  ASSERT_FALSE(loop->Renamed.empty());
  EXPECT_EQ(starts[0], old);
  EXPECT_EQ(starts[1], old);
  EXPECT_EQ(starts[2], loop->Renamed) << Trace();
  for (size_t i = 3; i < starts.size(); ++i) EXPECT_EQ(starts[i], old) << i;
}

TEST_F(EngineTest, AnIgnoredFailureRaisesAllFourCountersAndTheWalkGoesOn) {
  DefineCounters();
  auto b = Fail("B");
  b->SetIgnoreFailure(true);
  Add<TRecordAction>("C");
  Run();
  EXPECT_EQ(b->GetActionStatus(), bsErrorIgnored);
  for (const char* name : {"KWERRORCOUNT", "KWBUILDERRORS", "KWIGNOREDERRORS", "KWIGNOREDBUILDERRORS"})
    EXPECT_EQ(Counter(name), 1) << name;
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B", "ran C"}));
  EXPECT_TRUE(Runner->GetRunResult());
}

TEST_F(EngineTest, AFailureEndsTheListAndKeepsItsErrors) {
  DefineCounters();
  auto b = Fail("B");
  Add<TRecordAction>("C");
  Run();
  EXPECT_EQ(b->GetActionStatus(), bsError);
  EXPECT_FALSE(Runner->GetRunResult());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B"}));
  EXPECT_EQ(Counter("KWERRORCOUNT"), 1);
  EXPECT_EQ(Counter("KWBUILDERRORS"), 1);
  EXPECT_EQ(Counter("KWIGNOREDERRORS"), 0);
  EXPECT_EQ(Runner->GetErrorActionID(), b->GetObjectID());
  EXPECT_EQ(Runner->GetErrorActionInstance(), 1);
  EXPECT_EQ(Runner->GetErrors(), "B failed");
  EXPECT_EQ(Runner->GetErrorActionDescription(), "B");
  EXPECT_EQ(App->Actions->Posted().back().Line, "5141 false") << Trace();
}

TEST_F(EngineTest, TheCallDepthLimitIsOneHundred) {
  struct TCase {
    int Depth;
    bool Runs;
  };
  for (const auto& c : {TCase{100, true}, TCase{101, false}}) {
    Fresh();
    Add<TRecordAction>("A");
    Runner->SetCallDepth(c.Depth);
    Run();
    EXPECT_EQ(Posted(5150), c.Runs) << c.Depth << "\n" << Trace();
    EXPECT_EQ(Runner->GetRunResult(), c.Runs) << c.Depth;
    bool limitLine = false;
    for (const auto& p : App->Actions->Posted()) limitLine |= p.Line == "5144 Error: Call stack limit has been reached!";
    EXPECT_EQ(limitLine, !c.Runs) << c.Depth;
  }
}

TEST_F(EngineTest, AFatalFailureInsideATryBlockIsNotCaught) {
  // A malformed block makes the Try action fail, and a flow-control failure is fatal.
  auto tryAction = Add<TKWTryAction>("Try");
  Add<TRecordAction>("Catch body");
  Add<TKWEndBlockAction>("End");
  Run();
  EXPECT_EQ(tryAction->GetActionStatus(), bsError);
  EXPECT_TRUE(Runner->GetFatalActionError());
  EXPECT_FALSE(Runner->GetRunResult());
  EXPECT_TRUE(Journal().empty());
}

TEST_F(EngineTest, TitlesAndErrorDescriptionsLeaveTheEngineWithPasswordsMasked) {
  Project->Variables->AddVariable("PW", "", btPassword, "", "s3cret", false, false, false, "", "");
  auto a = Fail("Deploy %PW%");
  a->SetActionLogTitle("Title %PW%");
  a->SetExpandActionLogTitle(true);
  Run();
  const std::string trace = Trace();
  EXPECT_EQ(trace.find("s3cret"), std::string::npos) << trace;
  EXPECT_NE(trace.find("5151 bsError false [Title *****]"), std::string::npos) << trace;
  EXPECT_NE(trace.find("5162 false [Title *****]"), std::string::npos) << trace;
  EXPECT_EQ(Runner->GetErrorActionDescription(), "Deploy *****");
}

TEST_F(EngineTest, TheListStartNamesTheCallingActionAndItsRun) {
  const std::string caller = "{11111111-2222-3333-4444-555555555555}";
  struct TCase {
    std::string ParentInstanceID;
    bool Async;
    std::string Start;
  };
  const TCase cases[] = {
      {caller + "3", false, "5140 #1 parent " + caller + " #3"},
      {caller, false, "5140 #1 parent " + caller + " #0"},
      {caller + "x", false, "5140 #1 parent " + caller + " #0"},
      {"", true, "5140 #0 parent  #0 async"}, // a parallel branch keeps the list's run instance
  };
  for (const auto& c : cases) {
    Fresh();
    Add<TRecordAction>("A");
    List->SetParentInstanceID(c.ParentInstanceID);
    Runner->SetIsAsync(c.Async);
    Run();
    ASSERT_FALSE(App->Actions->Posted().empty());
    EXPECT_EQ(App->Actions->Posted().front().Line, c.Start) << Trace();
  }
}

TEST_F(EngineTest, RunningListsAreCountedByTheirID) {
  TTargetsRunning running;
  EXPECT_FALSE(running.Enter("{L}"));
  EXPECT_TRUE(running.Enter("{L}"));
  EXPECT_FALSE(running.Enter("{l}")); // exact text
  running.Leave("{L}");
  EXPECT_TRUE(running.Enter("{L}"));
  running.Leave("{L}");
  running.Leave("{L}");
  running.Leave("{nothing}");
  EXPECT_FALSE(running.Enter("{L}"));
}

} // namespace
