#include "Core/BuiltinActions/Orvel.Core.Actions.IfThenAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "ProjectRunFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace KWEngineTest {

// Adds one to the variable COUNT (as its action sees it) and notes "pass <new value>".
class TCountUp : public TKWAction {
  ORVEL_CLASS(TCountUp, TKWAction)
public:
  bool Execute() override {
    const int next = StrToIntDef(VarToStr(GetVariableValue("COUNT")), 0) + 1;
    SetVariable("COUNT", Variant(next));
    TJournal::Add("pass " + std::to_string(next));
    return true;
  }
};

ORVEL_DEFINE_CLASS(TCountUp, b) {
  KWActionInfo(b, "Count Up");
  b.ClassAttr<SerializeAsAttribute>("action.test.countup");
}

} // namespace KWEngineTest

namespace {

// A list that calls itself through Run Target runs each nested call on a copy of itself.
class SelfCallTest : public ProjectRunTest {
protected:
  void SetUp() override {
    ProjectRunTest::SetUp();
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterAction<TCountUp>("Tests");
    }
    DefineCount();
  }
  void DefineCount() { Project->Variables->AddVariable("COUNT", "", btInteger, "", "0", false, false, false, "", ""); }
  // count up; if COUNT < limit (or always, for a limit of 0): call `list`; note "back".
  void SelfCalling(const std::shared_ptr<ITarget>& list, int limit) {
    auto root = list->GetRootAction();
    AddAction<TCountUp>(root, "count");
    std::shared_ptr<IKWAction> parent = root;
    if (limit > 0) {
      auto test = AddAction<TKWIfThenAction>(root, "more?");
      test->SetValue1("%COUNT%");
      test->SetOperator(coLessThan);
      test->SetValue2(std::to_string(limit));
      parent = test;
    }
    AddAction<TRunActionListAction>(parent, "again")->SetActionListID(list->GetTargetID());
    AddAction<TRecordAction>(root, "back");
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : Journal()) n += e == entry;
    return n;
  }
};

TEST_F(SelfCallTest, ACountedSelfCallRunsTheExpectedNumberOfTimesAndEnds) {
  struct TCase {
    const char* What;
    bool FromStartList;
  };
  for (const auto& c : {TCase{"the start list calls itself", true}, TCase{"a called list calls itself", false}}) {
    SCOPED_TRACE(c.What);
    Fresh();
    DefineCount();
    auto loop = c.FromStartList ? Start : AddList("Loop");
    SelfCalling(loop, 5);
    if (!c.FromStartList) AddAction<TRunActionListAction>(StartRoot(), "enter")->SetActionListID(loop->GetTargetID());
    const int storedActions = loop->GetRootAction()->GetChildActionCount();

    EXPECT_TRUE(Build()) << Trace();
    std::vector<std::string> expected;
    for (int i = 1; i <= 5; ++i) expected.push_back("pass " + std::to_string(i));
    for (int i = 1; i <= 5; ++i) expected.push_back("ran back");
    EXPECT_EQ(Journal(), expected);
    EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("COUNT")), "5");
    // The nested calls ran copies: the stored list is the one the project holds, as it was.
    EXPECT_EQ(Project->Lists()->GetListByTargetID(loop->GetTargetID()), loop);
    EXPECT_EQ(loop->GetRootAction()->GetChildActionCount(), storedActions);
    EXPECT_EQ(loop->GetRootAction()->GetChildAction(0)->GetRunCount(), 1) << "only the outermost call runs the stored list";
  }
}

TEST_F(SelfCallTest, AnEndlessSelfCallEndsAtTheCallDepthLimit) {
  SelfCalling(Start, 0);
  EXPECT_FALSE(Build());
  // Depths 0 to 100 run; the call at depth 101 fails before any of its actions.
  EXPECT_EQ(Count("ran back"), 0);
  EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("COUNT")), "101");
  EXPECT_NE(Trace().find("Error: Call stack limit has been reached!"), std::string::npos);
  EXPECT_EQ(BuildEnd(), "5122 false");
}

} // namespace
