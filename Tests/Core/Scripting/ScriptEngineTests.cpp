// The engine base, its class record, the helper and the small routines of the engine units.
#include <gtest/gtest.h>

#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "ScriptEngineTestSupport.h"
#include "Support/TestScriptEngine.h"

using namespace Orvel;
using namespace KWScriptingTest;
using KWTest::TTestScriptEngine;

namespace {

// A line is cut at its first separator, so "k=v=w" gives "k". An empty line keeps its place, which
// is why the fifth case has two semicolons in a row.
TEST(ScriptEngineRoutines, GenerateParameterStringJoinsNamePartsOrWholeLines) {
  struct TCase {
    std::vector<std::string> Lines;
    std::string Separator;
    std::string Expected;
  };
  const TCase cases[] = {
      {{}, ", ", ""},
      {{"Context"}, ", ", "Context"},
      {{"a", "b", "c"}, ", ", "a, b, c"},
      {{"Action=const", "Value=inout", "Plain"}, ", ", "Action, Value, Plain"},
      {{"=x", "", "k=v=w"}, ";", "=x;;k"}, // an empty name part takes the whole line
      {{"a", "b"}, "", "ab"},
  };
  for (const auto& c : cases) {
    TStringList list;
    for (const auto& line : c.Lines) list.Add(line);
    EXPECT_EQ(GenerateParameterString(list, c.Separator), c.Expected) << list.CommaText();
  }
  // With ':' as the separator "first:1" is cut to "first", while "second=2" holds no ':' and stays
  // whole.
  TStringList colon;
  colon.SetNameValueSeparator(':');
  colon.Add("first:1");
  colon.Add("second=2");
  EXPECT_EQ(GenerateParameterString(colon, ","), "first,second=2") << "the list's own separator";
}

// Nothing is trimmed: a blank at the end or inside makes another language, and so does a letter
// outside ASCII.
TEST(ScriptEngineRoutines, ScriptLanguagesMatchButForTheCaseOfAsciiLetters) {
  struct TCase {
    const char* A;
    const char* B;
    bool Same;
  };
  const TCase cases[] = {
      {"VBScript", "vbscript", true}, {"JavaScript", "JAVASCRIPT", true}, {"", "", true},
      {"VBScript", "VBScript ", false}, {"VBScript", "VB Script", false}, {"Python", "Pythön", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsScriptLanguage(c.A, c.B), c.Same) << c.A << " / " << c.B;
}

// An engine class without a record of its own: it answers its base class's.
class TInheritingEngine : public TTestScriptEngine {
public:
  static const TClassInfo& StaticClassInfo() {
    // Names TTestScriptEngine as the parent class, the link by which an engine record is found for
    // a class that has none.
    static const TClassInfo info("TInheritingEngine", &TTestScriptEngine::StaticClassInfo(), ClassFactory<TInheritingEngine>(), nullptr);
    return info;
  }
  const TClassInfo& ClassType() const override { return StaticClassInfo(); }
};

// The fixture object, Chain included, is constructed before SetUp runs, so in the first test the
// namespaces are made before InitCore is called here.
class ScriptEngineTest : public testing::Test {
protected:
  void SetUp() override { InitCore(); }
  TVariableChain Chain;
};

TEST_F(ScriptEngineTest, ANewEngineIsUnboundWithBothSwitchesOffAndAnswersFromItsClassRecord) {
  auto engine = MakeObject<TTestScriptEngine>();
  EXPECT_EQ(engine->GetAction(), nullptr);
  EXPECT_FALSE(engine->GetDisableDebugger());
  EXPECT_FALSE(engine->GetDisableVariables());
  EXPECT_FALSE(engine->GetLocked());
  EXPECT_EQ(engine->GetLanguage(), "TestLang");
  EXPECT_TRUE(engine->GetCanCache());
  // Compared by address: the engine must answer the very record of its class, not an equal one.
  EXPECT_EQ(&engine->EngineClass(), &ScriptEngineClass<TTestScriptEngine>());

  auto inheriting = MakeObject<TInheritingEngine>();
  EXPECT_EQ(&inheriting->EngineClass(), &ScriptEngineClass<TTestScriptEngine>());
  EXPECT_EQ(inheriting->GetLanguage(), "TestLang");
  // The engine base has no record and inherits none, so the search ends with null.
  EXPECT_EQ(ScriptEngineClassOf(TKWScriptEngine::StaticClassInfo()), nullptr);
}

TEST_F(ScriptEngineTest, TheLockedFlagIsOnlyReported) {
  auto engine = MakeObject<TTestScriptEngine>();
  engine->Lock();
  EXPECT_TRUE(engine->GetLocked());
  // Two calls to Lock and one to UnLock: a counter would still stand at 1 here.
  engine->Lock();
  engine->UnLock();
  EXPECT_FALSE(engine->GetLocked()) << "not counted";
}

TEST_F(ScriptEngineTest, BindingGivesTheThreadItsScriptActionAndAnInnerEngineGivesTheOuterOneBack) {
  TVariableChain inner;
  auto outer = MakeObject<TTestScriptEngine>();
  auto nested = MakeObject<TTestScriptEngine>();
  // Starts from a known state, since the thread's action is not tied to one test.
  SetScriptThreadAction(nullptr);

  outer->SetAction(Chain.Action);
  // The repeat must not be remembered as an outer action, or the outer engine's unbinding below
  // would give Chain.Action back instead of null.
  outer->SetAction(Chain.Action); // bound again, as the runner does
  EXPECT_EQ(ScriptThreadAction(), Chain.Action);
  nested->SetAction(inner.Action);
  EXPECT_EQ(ScriptThreadAction(), inner.Action);
  // The inner engine puts back the action it found when it was bound.
  nested->SetAction(nullptr);
  EXPECT_EQ(ScriptThreadAction(), Chain.Action);
  outer->SetAction(nullptr);
  EXPECT_EQ(ScriptThreadAction(), nullptr);

  // Unbound out of order, an engine leaves the action another engine set since.
  outer->SetAction(Chain.Action);
  nested->SetAction(inner.Action);
  outer->SetAction(nullptr);
  EXPECT_EQ(ScriptThreadAction(), inner.Action);
  // Unbinds the nested engine before inner and its action go out of scope.
  nested->SetAction(nullptr);
}

TEST_F(ScriptEngineTest, LogMessagesGoToTheBoundActionOnly) {
  auto engine = MakeObject<TTestScriptEngine>();
  engine->SendLogMessage("lost", TStatusTag::Information);
  engine->SetAction(Chain.Action);
  engine->SendLogMessage("Error Executing script : BeforeAction", TStatusTag::Error);
  engine->SetAction(nullptr);
  engine->SendLogMessage("lost too", TStatusTag::Warning);
  // The first "Error" is the tag's name, put in front by TScriptAction; the second belongs to the
  // text. Both "lost" messages were sent while no action was bound.
  EXPECT_EQ(Chain.Action->Log, (std::vector<std::string>{"Error Error Executing script : BeforeAction"}));
}

TEST_F(ScriptEngineTest, TheHelperAsksTheLanguagesEngineClass) {
  // Has to come first: the helper finds header and footer through the registered class, and a
  // language without one gives empty texts, as "Tcl" does below.
  TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TTestScriptEngine>());
  auto helper = TCoreScripting::Helper();
  auto script = CreateScriptObject();
  auto params = script->GetParams();
  params->AddParam("Action", ptConst);
  params->AddParam("SkipAction", ptVar);
  // The last argument decides how the var parameter is written: "var SkipAction" with false,
  // "SkipAction_" with true. The const parameter looks the same in both. The language is matched
  // without regard to case.
  EXPECT_EQ(helper->GetScriptHeader("testlang", "BeforeAction", params, false), "proc BeforeAction(Action, var SkipAction)");
  EXPECT_EQ(helper->GetScriptHeader("TESTLANG", "BeforeAction", params, true), "proc BeforeAction(Action, SkipAction_)");
  EXPECT_EQ(helper->GetScriptFooter("TestLang"), "end");
  EXPECT_EQ(helper->GetScriptHeader("Tcl", "BeforeAction", params, false), "");
  EXPECT_EQ(helper->GetScriptFooter("Tcl"), "");
  EXPECT_EQ(TCoreScripting::Helper(), helper) << "one helper for the process";
}

} // namespace
