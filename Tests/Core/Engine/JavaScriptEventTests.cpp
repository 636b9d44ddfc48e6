// Script events in JavaScript (and, where the two compare, VBScript), run by the action-list
// runner on the real engines.
#include "EngineTestFixture.h"
#include "Core/Project/Orvel.Core.Project.h"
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
  void Js(const std::shared_ptr<IKWAction>& action, const std::string& name, const std::string& text,
          const char* language = "JavaScript") {
    SetScript(action, name, text);
    action->GetScriptByName(name)->SetScriptLanguage(language);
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

// In both languages the host runs, with the project's global script: the engine keeps the
// events' routine open from one event to the next, yet each event sees its own action and the
// variables as they are now, one that left a trace in the script's globals does not pass it on,
// and a global script changed between two runs is the one the second run takes.
TEST_F(JavaScriptEventTest, EventsSeeTheVariablesAsTheyAreFreshGlobalsAndTheGlobalScriptAsItIsNow) {
  const struct {
    const char* Language;
    const char* Global;  // declarations, then the tag's routine with %s for its answer
    const char* Reads;   // an event that leaves no trace in the script
    const char* Counts;  // one that does
    const char* After;
    const char* Mark;    // what the tag puts before its answer
  } languages[] = {
      {"JavaScript", "var calls;\r\nfunction Tag() { return '%s'; }",
       "Seen = Seen + WScript.Description + N + Tag() + ';'; N = N + 1;", "calls = (calls || 0) + 1; Seen = Seen + calls + ';';",
       "Seen = Seen + (ActionResult ? '+' : '-') + ';';", ""},
      {"VBScript", "Dim calls\r\nConst Mark = \"m\"\r\nFunction Tag() : Tag = Mark & \"%s\" : End Function",
       "Seen = Seen & WScript.Description & N & Tag() & \";\" : N = N + 1", "calls = calls + 1 : Seen = Seen & calls & \";\"",
       "If ActionResult Then Seen = Seen & \"+;\" Else Seen = Seen & \"-;\"", "m"},
  };
  for (const auto& l : languages) {
    Fresh();
    Define("Seen", btString, "");
    Define("N", btInteger, "1");
    auto tagged = [&](const char* answer) {
      std::string text = l.Global;
      return text.replace(text.find("%s"), 2, answer);
    };
    auto global = MakeObject<TKWProjectGlobalScript>(l.Language, tagged("one"));
    Project->GlobalScripts = {global};
    for (const char* name : {"A", "B", "C"}) {
      auto a = Add<TRecordAction>(name);
      Js(a, "BeforeAction", l.Reads, l.Language);
      if (*name == 'B') Js(a, "AfterAction", l.After, l.Language);
    }
    for (const char* name : {"D", "E"}) Js(Add<TRecordAction>(name), "BeforeAction", l.Counts, l.Language);
    // The last event of a run is the first of the next: its routine stays open in between.
    Js(Add<TRecordAction>("F"), "BeforeAction", l.Reads, l.Language);
    const std::string m = l.Mark;
    Run();
    EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("Seen")),
              "A1" + m + "one;B2" + m + "one;+;C3" + m + "one;1;1;F4" + m + "one;")
        << l.Language << "\n" << Trace();
    global->SetScript(tagged("two"));
    Project->Variables->SetVariableValue("Seen", Variant(std::string()));
    Run();
    EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("Seen")),
              "A5" + m + "two;B6" + m + "two;+;C7" + m + "two;1;1;F8" + m + "two;")
        << l.Language << "\n" << Trace();
  }
}

} // namespace
