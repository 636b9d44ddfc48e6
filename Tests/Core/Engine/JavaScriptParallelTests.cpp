// JavaScript events of an ASync group's branches: each branch borrows an engine of its own, and
// every branch's result is its own.
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"
#include "ProjectRunFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

class JavaScriptParallelTest : public ProjectRunTest {
protected:
  void SetUp() override {
    ProjectRunTest::SetUp();
    static const bool registered = [] {
      RegScriptEngines();
      return true;
    }();
    (void)registered;
  }
};

TEST_F(JavaScriptParallelTest, FourBranchesRunTheirEventsOnEnginesOfTheirOwn) {
  auto group = AddAction<TKWParallelGroupAction>(StartRoot(), "Async");
  group->SetWaitStepMs(5);
  for (int b = 1; b <= 4; ++b) {
    const std::string name = "V" + std::to_string(b);
    Project->Variables->AddVariable(name, "", btString, "", "", false, false, false, "", "");
    auto action = AddAction<TRecordAction>(group, "branch " + std::to_string(b));
    // Enough work that the branches' scripts overlap; each leaves its own sum in its variable.
    SetScript(action, "BeforeAction",
              "var s = 0; for (var i = 0; i < 200000; i++) { s += i % " + std::to_string(b + 1) + "; } KWVars." + name +
                  " = '" + name + ":' + s;");
    action->GetScriptByName("BeforeAction")->SetScriptLanguage("JavaScript");
  }
  EXPECT_TRUE(Build()) << Trace();
  const char* expected[] = {"V1:100000", "V2:199999", "V3:300000", "V4:400000"};
  for (int b = 1; b <= 4; ++b)
    EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("V" + std::to_string(b))), expected[b - 1]) << Trace();
  EXPECT_EQ(Journal().size(), 4u) << "every branch's action ran after its event";
}

} // namespace
