// The "Python" language as the runner and the custom actions use it: an engine bound to an action
// runs action scripts, conditions and definition scripts on the embedded interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.PythonEngine.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "PythonTestSupport.h"
#include "ScriptEngineTestSupport.h"

using namespace Orvel;
using namespace KWScriptingTest;
using namespace KWPythonTest;

namespace {

// One engine bound to an action over the test namespaces, as the runner binds it.
struct TBoundEngine {
  TBoundEngine() {
    InitializeCoreUnits(); // the scripting service
    Engine->SetAction(Chain.Action);
  }
  // Lets go of the action while engine and chain both still exist, before the members are
  // destroyed.
  ~TBoundEngine() { Engine->SetAction(nullptr); }

  // Runs `text` as an action script with the given parameters (name, value, in-out).
  bool Run(const std::string& text, std::vector<std::tuple<std::string, Variant, bool>> params = {}) {
    // Each run gets a new script object, so Param() answers for the latest run and cannot be
    // called before the first.
    Script = CreateScriptObject();
    Script->SetName("BeforeAction");
    Script->SetScriptLanguage("Python");
    Script->SetScript(text);
    // An in-out parameter is declared as ptVar, all others as ptConst, which decides whether the
    // script's value may come back.
    for (auto& [name, value, inOut] : params) Script->GetParams()->AddParam(name, inOut ? ptVar : ptConst)->SetValue(value);
    // Error and result are cleared so that nothing from an earlier run on the same engine can be
    // taken for the outcome of this one.
    Error.clear();
    Result = Variant();
    return Engine->ExecuteScript(Script, Result, Error, "");
  }
  Variant Param(const std::string& name) const { return Script->GetParams()->GetParamByName(name)->GetValue(); }
  // Compares whole log entries, which begin with their severity, as in "Information x".
  bool Logged(const std::string& line) const {
    return std::find(Chain.Action->Log.begin(), Chain.Action->Log.end(), line) != Chain.Action->Log.end();
  }
  // For entries such as tracebacks, whose later text depends on where the script failed.
  bool LoggedStarting(const std::string& start) const {
    return std::any_of(Chain.Action->Log.begin(), Chain.Action->Log.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }

  TVariableChain Chain;
  std::shared_ptr<TKWPythonScriptEngine> Engine = MakeObject<TKWPythonScriptEngine>();
  std::shared_ptr<IKWActionScript> Script;
  Variant Result;
  std::string Error;
};


} // namespace

TEST(PythonEngineTest, TheCoreRegistersPythonAndNeverPowerShell) {
  InitCore();
  auto provider = TCoreScripting::Provider();
  ASSERT_NE(provider->GetScriptEngineClass("PYTHON"), nullptr);
  TStringList languages;
  provider->GetLanguages(languages);
  EXPECT_GE(languages.IndexOf("Python"), 0);
  auto engine = provider->GetScriptEngine("python", false);
  EXPECT_EQ(engine->GetLanguage(), "Python");
  EXPECT_FALSE(engine->GetCanCache());
  // The caller allows pooling here, but the engine has said that it cannot be cached, and that
  // decides.
  provider->ReleaseScriptEngine(engine, true);
  // Not pooled: the next request gets an engine of its own.
  auto next = provider->GetScriptEngine("Python", false);
  // The first engine is still held by the test, so its address cannot have been reused and the
  // comparison really tells two objects apart.
  EXPECT_NE(next, engine);
  provider->ReleaseScriptEngine(next, true);
  try {
    provider->GetScriptEngine("PowerShell", false);
    FAIL() << "PowerShell has an engine";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No script engine registered for language : PowerShell");
  }
}

TEST(PythonEngineTest, ClassTextsAndTheOperationsItDoesNotHave) {
  auto params = CreateScriptObject()->GetParams();
  // One constant and one in-out parameter: the Python header lists both by name alone, as the
  // language has no such distinction in a def line.
  params->AddParam("Action", ptConst);
  params->AddParam("SkipAction", ptVar);
  EXPECT_EQ(TKWPythonScriptEngine::GetScriptHeader("BeforeAction", params, false),
            "def BeforeAction(Action, SkipAction): #NOTE : Iron Python causes memory leaks, we recommend not using Python "
            "until further notice");
  TStringList names;
  // The part after the equals sign is the parameter's mode; only the name before it goes into the
  // header.
  names.Add("Context=const");
  names.Add("Value");
  // The prefix is put directly before the routine's name, giving Pkg_OnExecute; the empty prefix
  // in the next call adds nothing.
  EXPECT_EQ(TKWPythonScriptEngine::GetActionDefScriptProcHeader("OnExecute", "Pkg_", names), "def Pkg_OnExecute(Context, Value):");
  EXPECT_EQ(TKWPythonScriptEngine::GetActionDefScriptFunctionHeader("Check", "", names), "def Check(Context, Value):");
  EXPECT_EQ(TKWPythonScriptEngine::GetCommentToken(), "#");
  EXPECT_EQ(TKWPythonScriptEngine::GetScriptFooter(), "");

  TBoundEngine b;
  try {
    b.Engine->AddItem("X", nullptr, false);
    FAIL() << "AddItem did not raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "AddITem not implemented on this script engine");
  }
  int line = 0, column = 0;
  std::string message;
  // The colon is missing in the first line, and the reported line is 1, so lines are counted from
  // 1 here.
  EXPECT_FALSE(b.Engine->CheckScriptSyntax("if x\n  pass", line, column, message, false));
  EXPECT_EQ(line, 1);
  EXPECT_TRUE(b.Engine->CheckScriptSyntax("if x:\n  pass", line, column, message, false));
}

// The value is not converted: 0, the empty string and even the text "False" count as true, while
// Empty and Null count as false.
TEST(PythonEngineTest, VarToBooleanTakesOnlyBooleansAtTheirWord) {
  const std::pair<Variant, bool> cases[] = {
      {Variant(true), true}, {Variant(false), false}, {Variant(), false}, {Variant::Null(), false},
      {Variant(0), true},    {Variant(""), true},     {Variant("False"), true},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(TKWManagedScriptEngine::VarToBoolean(value), expected) << VarToStr(value);
}

TEST(PythonEngineTest, OutputAndOutcomeOfActionScripts) {
  struct TCase {
    const char* Script;
    bool Ok;
    std::vector<std::string> Logged;
  };
  // The cases separate output from outcome. Error output and a non-zero exit fail the run; a
  // warning does not, and sys.exit() without a code ends the script early as a success.
  const TCase cases[] = {
      {"print('x')", true, {"Information x"}},
      {"import sys\nsys.stderr.write('boom\\n')", false, {"Error boom"}},
      {"import warnings\nwarnings.warn('old')", true, {"Warning UserWarning: old"}},
      {"import sys\nsys.exit(3)", false, {"Error SystemExit: 3"}},
      {"import sys\nprint('before')\nsys.exit()", true, {"Information before"}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    // A new engine and action for every case, so the log holds the lines of this script and no
    // others.
    TBoundEngine b;
    EXPECT_EQ(b.Run(c.Script), c.Ok) << b.Error;
    for (const auto& line : c.Logged) EXPECT_TRUE(b.Logged(line)) << line;
    // An empty list means that nothing at all may be logged, which a loop over no lines would not
    // notice.
    if (c.Logged.empty()) {
      EXPECT_TRUE(b.Chain.Action->Log.empty());
    }
  }
  TBoundEngine b;
  // An exception is reported twice: to the caller in Error, and in the action's log as a
  // traceback.
  EXPECT_FALSE(b.Run("raise ValueError('bad')"));
  EXPECT_NE(b.Error.find("ValueError: bad"), std::string::npos);
  EXPECT_TRUE(b.LoggedStarting("Error Traceback (most recent call last):"));
  EXPECT_FALSE(b.Engine->IsRunning());
}

TEST(PythonEngineTest, InOutParametersComeBackOnlyAfterSuccess) {
  TBoundEngine b;
  // Inside the script Label becomes "a!", but it was passed as a plain parameter, so its stored
  // value stays "a".
  ASSERT_TRUE(b.Run("SkipAction = True\nLabel = Label + '!'", {{"SkipAction", Variant(false), true}, {"Label", Variant("a"), false}}))
      << b.Error;
  EXPECT_TRUE(b.Param("SkipAction").AsBoolean());
  EXPECT_EQ(b.Param("Label").AsString(), "a") << "a plain parameter is not copied back";

  // SkipAction is already True when the exception comes, yet the caller's value remains false:
  // parameters are copied back after a successful run or not at all.
  EXPECT_FALSE(b.Run("SkipAction = True\nraise RuntimeError('late')", {{"SkipAction", Variant(false), true}}));
  EXPECT_FALSE(b.Param("SkipAction").AsBoolean());
  // This script runs to its end without an exception, and the line on the error stream alone makes
  // it a failure.
  EXPECT_FALSE(b.Run("import sys\nSkipAction = True\nsys.stderr.write('e')", {{"SkipAction", Variant(false), true}}));
  EXPECT_FALSE(b.Param("SkipAction").AsBoolean()) << "an error line fails the run";

  // "Result" becomes a Boolean by the managed rule: anything but false, Empty and Null is true.
  ASSERT_TRUE(b.Run("Result = 0", {{"Result", Variant(), true}})) << b.Error;
  EXPECT_EQ(b.Result.VarType(), varBoolean);
  EXPECT_TRUE(b.Result.AsBoolean());
}

// One event's text run again: each run sees the parameters and variables of its own time, and
// only the in-out parameters the script bound anew come back.
TEST(PythonEngineTest, ARunAgainSeesItsOwnValuesAndGivesBackOnlyWhatItChanged) {
  TBoundEngine b;
  const std::string text = "print(Given, KWVariables.GetVariable('MYVAR'))\nif Given == 2:\n  Flag = True";
  // A small integer type is used because a value sent through Python and back need not return as
  // the same type; varSmallint surviving shows that it was not written back.
  const std::tuple<std::string, Variant, bool> kept{"Kept", Variant::FromInteger(7, varSmallint), true};
  // Given is 1, so the branch that binds Flag is not taken and Flag keeps the false it came with.
  ASSERT_TRUE(b.Run(text, {{"Given", Variant(1), false}, {"Flag", Variant(false), true}, kept})) << b.Error;
  EXPECT_TRUE(b.Logged("Information 1 one"));
  EXPECT_FALSE(b.Param("Flag").AsBoolean());
  // Changed between two runs of the identical text, so anything remembered from the first run
  // would print "one" again.
  b.Chain.Project->SetVariableValue("MYVAR", Variant("changed"));
  ASSERT_TRUE(b.Run(text, {{"Given", Variant(2), false}, {"Flag", Variant(false), true}, kept})) << b.Error;
  EXPECT_TRUE(b.Logged("Information 2 changed"));
  EXPECT_TRUE(b.Param("Flag").AsBoolean());
  EXPECT_EQ(b.Param("Kept").VarType(), varSmallint) << "a parameter the script left alone keeps its value as given";
}

TEST(PythonEngineTest, ScriptsReachVariablesTriggerFilesAndConstants) {
  TBoundEngine b;
  // Registered before the run and then used as a bare name, so SetVariable stores 2 in OTHER.
  CoreScriptingService()->RegisterConstant("kwTestLevel", Variant(2));
  // The variable list ends with a line break, so split leaves an empty last element, which [:-1]
  // removes. With no trigger files the count is 0 and item 0 is None, not an error.
  ASSERT_TRUE(b.Run("assert BRVariables == KWVariables\n"
                    "print(KWVariables.GetVariable('MYVAR'))\n"
                    "KWVariables.SetVariable('OTHER', kwTestLevel)\n"
                    "names = KWVariables.GetVariableList().split('\\r\\n')\n"
                    "print(names[:-1])\n"
                    "print(KWTriggerFiles.GetCount(), KWTriggerFiles.GetItem(0))"))
      << b.Error;
  EXPECT_TRUE(b.Logged("Information one"));
  EXPECT_EQ(b.Chain.Project->GetVariableValue("OTHER").AsInteger(), 2);
  EXPECT_TRUE(b.Logged("Information ['LOCALVAR', 'PARAM', 'MYVAR', 'OTHER', 'SYSVAR']"));
  EXPECT_TRUE(b.Logged("Information 0 None"));
  // A call with too few arguments becomes a Python error that names the method and the number it
  // expects.
  EXPECT_FALSE(b.Run("KWVariables.GetVariable()"));
  EXPECT_NE(b.Error.find("GetVariable takes 1 argument"), std::string::npos) << b.Error;
}

TEST(PythonEngineTest, ConditionsAndBreakpointConditions) {
  TBoundEngine b;
  // The action's own script object is fetched once and given a new text for each case, so Evaluate
  // has to read the text as it stands at the call.
  auto condition = b.Chain.Action->GetScriptByName("Condition");
  ASSERT_NE(condition, nullptr);
  condition->SetScriptLanguage("Python");
  struct TCase {
    const char* Text;
    bool Value;
  };
  // len('') is 0 and gives false here, whereas "Result" of an action script turns 0 into true:
  // conditions follow another rule.
  const TCase cases[] = {
      {"KWVariables.GetVariable('MYVAR') == 'one'", true},
      {"KWVariables.GetVariable('MYVAR') == 'release'", false},
      {"len('')", false}, // the standard conversion: 0 is false
      {"'Action' in globals()", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    condition->SetScript(c.Text);
    EXPECT_EQ(b.Engine->Evaluate("Condition"), c.Value);
  }
  // Takes the text directly and not from one of the action's events, so the name serves as a label
  // for the script.
  EXPECT_TRUE(b.Engine->EvaluateScript("Breakpoint", "1 + 1 == 2", "Python"));
  try {
    b.Engine->EvaluateScript("Breakpoint", "1 / 0", "Python");
    FAIL() << "a failing condition did not raise";
  } catch (const Exception& e) {
    // rfind with start 0 checks that the message begins with the fixed sentence; the Python error
    // follows on the next line.
    EXPECT_EQ(e.Message().rfind("Failed to evaluate script.\r\n", 0), 0u) << e.Message();
    EXPECT_NE(e.Message().find("ZeroDivisionError"), std::string::npos);
  }
}

TEST(PythonEngineTest, DefinitionScripts) {
  struct TCase {
    const char* Script;
    bool Ok;
    // Starts out as true and keeps that value when the script does not set it, even when the
    // script fails.
    Variant Result;
    int Out;
  };
  // With In = 1 the first case gives Out = 1 + 10 = 11. In the last one the script sets Out to 5
  // before it raises, and Out stays at its given 2.
  const TCase cases[] = {
      {"Out = In + 10", true, Variant(true), 11}, // "Result" starts true
      {"Result = 'done'\nOut = 1", true, Variant("done"), 1},
      {"Out = 5\nraise Exception('x')", false, Variant(true), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    TBoundEngine b;
    auto def = NewScriptDef(c.Script);
    // Built anew for every case, so a value returned by one script cannot be the starting value of
    // the next.
    def->Params = {std::make_shared<TParamDef>("In", Variant(1), ptIn), std::make_shared<TParamDef>("Out", Variant(2), ptInOut)};
    Variant result;
    EXPECT_EQ(b.Engine->ExecuteScript(def, result, false, "", ""), c.Ok);
    EXPECT_TRUE(result.Equals(c.Result)) << VarToStr(result);
    EXPECT_EQ(def->Params[1]->GetValue().AsInteger(), c.Out);
    EXPECT_EQ(def->Params[0]->GetValue().AsInteger(), 1);
  }
  // The common scripts come first.
  TBoundEngine b;
  auto def = NewScriptDef("Out = helper()");
  def->Params = {std::make_shared<TParamDef>("Out", Variant(0), ptInOut)};
  Variant result;
  // The script calls helper from one common text, and helper reads base from the other, so all
  // three share one namespace and Out becomes 41 + 1 = 42.
  EXPECT_TRUE(b.Engine->ExecuteScript(def, result, false, "def helper():\n  return base + 1", "base = 41\n"));
  EXPECT_EQ(def->Params[0]->GetValue().AsInteger(), 42);
}

TEST(PythonEngineTest, InterruptEndsABusyScript) {
  TBoundEngine b;
  // The script calls Started() on this object, and the test waits on its Gate event to learn that
  // the script is under way.
  auto gate = std::make_shared<TSample>();
  bool ok = true;
  // ok is written on the runner thread and read after the join, so it needs no lock.
  std::thread runner([&] { ok = b.Run("Gate.Started()\nwhile True:\n  pass", {{"Gate", AsValue(gate), false}}); });
  ASSERT_TRUE(gate->Gate.WaitFor(1));
  EXPECT_TRUE(b.Engine->IsRunning());
  // Sent only after the script has reported itself and IsRunning is true, as an interrupt to an
  // engine at rest does nothing.
  b.Engine->InterruptScript();
  runner.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(b.Error, "Script execution interrupted.");
  EXPECT_TRUE(b.Logged("Error Script execution interrupted."));
  // The event is still set after the run has ended; the run at the end of this test shows that it
  // does not stop a later script.
  EXPECT_TRUE(b.Engine->TerminateEvent().IsSet());
  EXPECT_FALSE(b.Engine->IsRunning());
  // Not running: nothing to interrupt, and the next run is not hit.
  b.Engine->InterruptScript();
  EXPECT_TRUE(b.Run("x = 1")) << b.Error;
}

TEST(PythonEngineTest, ParallelBranchesLogOnTheirOwnActions) {
  constexpr int kBranches = 4;
  // Each branch has its own engine, action and log. They are held by pointer, so the threads work
  // on objects that stay where they are.
  std::vector<std::unique_ptr<TBoundEngine>> branches;
  for (int i = 0; i < kBranches; ++i) branches.push_back(std::make_unique<TBoundEngine>());
  // One element for each thread, written by that thread alone and read after all have joined.
  bool ok[kBranches] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kBranches; ++i)
    threads.emplace_back([&, i] {
      // The sum 0 + 1 + ... + 199 is 19900. Result is passed as an in-out parameter, so the
      // comparison made in Python comes back as the Boolean checked here.
      ok[i] = branches[i]->Run("total = 0\nfor n in range(200):\n  total += n\n  print(Me, n)\nResult = total == 19900",
                               {{"Me", Variant(i), false}, {"Result", Variant(), true}}) &&
              branches[i]->Result.AsBoolean();
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kBranches; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(ok[i]) << branches[i]->Error;
    const auto& log = branches[i]->Chain.Action->Log;
    // Must hold before the loop indexes the log; a count other than 200 means lines were lost or
    // came from another branch.
    ASSERT_EQ(log.size(), 200u);
    for (int n = 0; n < 200; ++n) EXPECT_EQ(log[n], "Information " + std::to_string(i) + " " + std::to_string(n));
  }
}
