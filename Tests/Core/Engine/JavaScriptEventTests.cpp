// Script events in JavaScript, run by the action-list runner on the real engine.
#include "EngineTestFixture.h"
#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

class JavaScriptEventTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    static const bool registered = [] {
      RegScriptEngines();
      return true;
    }();
    (void)registered;
  }
  void Js(const std::shared_ptr<IKWAction>& action, const std::string& name, const std::string& text) {
    SetScript(action, name, text);
    action->GetScriptByName(name)->SetScriptLanguage("JavaScript");
  }
  void Define(const char* name, TVariableType type, const char* value) {
    Project->Variables->AddVariable(name, "", type, "", value, false, false, false, "", "");
  }
};

TEST_F(JavaScriptEventTest, AConditionReadsBuildVariablesByName) {
  Define("N", btInteger, "2");
  auto a = Add<TRecordAction>("A");
  Js(a, "Condition", "N > 3");
  auto b = Add<TRecordAction>("B");
  Js(b, "Condition", "N == 2");
  Run();
  EXPECT_EQ(a->GetActionStatus(), bsSkipped) << Trace();
  EXPECT_TRUE(HasLine("Information Action Skipped because Condition evaluated to False")) << Trace();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B"}));
}

TEST_F(JavaScriptEventTest, EventsSkipTheirActionAndSetVariables) {
  Define("V", btString, "");
  auto a = Add<TRecordAction>("A");
  Js(a, "BeforeAction", "SkipAction = true;");
  auto b = Add<TRecordAction>("B");
  Js(b, "BeforeAction", "KWVars.V = 'from ' + 'script'; V = V + '!';");
  Run();
  EXPECT_EQ(a->GetActionStatus(), bsSkipped) << Trace();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B"})) << Trace();
  EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("V")), "from script!");
}

TEST_F(JavaScriptEventTest, AScriptErrorIsLoggedWithItsLine) {
  auto a = Add<TRecordAction>("A");
  Js(a, "BeforeAction", "var x = 1;\nnosuch(x);");
  Run();
  EXPECT_TRUE(HasLine("Error Error Executing script : BeforeAction")) << Trace();
  EXPECT_TRUE(HasLine("Error Line: 2")) << "the line of the event's own text\n" << Trace();
  EXPECT_TRUE(Journal().empty());
}

TEST_F(JavaScriptEventTest, AConditionWithASyntaxErrorFailsWithTheExpressionError) {
  auto a = Add<TRecordAction>("A");
  Js(a, "Condition", "1 +* 2");
  Run();
  EXPECT_NE(Trace().find("Error In Expression:"), std::string::npos) << Trace();
  EXPECT_TRUE(Journal().empty());
}

// A script number reaches an Integer parameter when it is integral; 1.5 is a type mismatch, an
// error of the event, never a rounded call.
TEST_F(JavaScriptEventTest, OnlyIntegralNumbersReachIntegerParameters) {
  auto a = Add<TRecordAction>("A");
  Js(a, "BeforeAction", "WScript.SendProgress('half', 50);");
  auto b = Add<TRecordAction>("B");
  Js(b, "BeforeAction", "WScript.SendProgress('half', 1.5);");
  Run();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"})) << Trace();
  EXPECT_NE(Trace().find("Type mismatch"), std::string::npos) << Trace();
}

// The events of a list share one engine that keeps their routine open from action to action:
// each event still sees its own action and the variables as they are now, and a global that one
// event left behind is gone at the next.
TEST_F(JavaScriptEventTest, EachEventOfAListSeesItsOwnActionAndFreshGlobals) {
  Define("Seen", btString, "");
  Define("N", btInteger, "1");
  for (const char* name : {"A", "B", "C"})
    Js(Add<TRecordAction>(name), "BeforeAction", "Seen = Seen + WScript.Description + N + ';'; N = N + 1;");
  for (const char* name : {"D", "E"})
    Js(Add<TRecordAction>(name), "BeforeAction",
       "if (typeof first == 'undefined') first = WScript.Description;\nSeen = Seen + first + ';';");
  Run();
  EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("Seen")), "A1;B2;C3;D;E;") << Trace();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A", "ran B", "ran C", "ran D", "ran E"})) << Trace();
}

} // namespace
