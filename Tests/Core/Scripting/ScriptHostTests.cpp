#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScript.UseUnitParser.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Debugger.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.JavaScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.ActiveScript.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/TempFolder.h"

using namespace Orvel;

namespace {

// One read-only property Name.
class TNamed : public TKWInterfacedDispatchWrapper {
public:
  explicit TNamed(std::string name) : FName(std::move(name)) {}

protected:
  TDispID GetIDOfName(const std::string& name) override { return SameText(name, "Name") ? 1 : DISPID_UNKNOWN; }
  TDispMemberKind MemberKind(TDispID) override { return TDispMemberKind::dmkProperty; }
  bool InvokeMethodOrGet(TDispID, Variant& result, int, std::vector<Variant>&) override {
    result = Variant(FName);
    return true;
  }

private:
  std::string FName;
};

struct THostFixture {
  std::shared_ptr<TOrvelActiveScriptingEngine> Host = TOrvelActiveScriptingEngine::Create();
  std::vector<std::pair<std::string, int>> Errors; // description, line from 1
  std::map<std::string, Variant> Vars{{"MYVAR", Variant(5)}};
  THostFixture() {
    RegisterJavaScriptEngineClass();
    Host->SetOnError([this](TOrvelActiveScriptingEngine&, const TExcepInfo& info, bool& handled, int line, int) {
      Errors.emplace_back(info.Description, line);
      handled = true;
    });
    Host->SetOnGetUserVarID([this](const std::string& name) -> int {
      int n = 0;
      for (const auto& [k, v] : Vars) {
        if (k == name) return n;
        ++n;
      }
      return -1;
    });
    Host->SetOnGetUserVar([this](const std::string& name, int, Variant& value) { value = Vars[name]; });
    Host->SetOnSetUserVar([this](const std::string& name, int, const Variant& value) { Vars[name] = value; });
  }
  void Script(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    Host->SetScriptText(lines);
  }
  Variant Call(const std::string& routine, std::vector<Variant> args = {}) {
    Variant result;
    EXPECT_TRUE(Host->DispatchMethod(routine, args, result)) << routine;
    return result;
  }
};

} // namespace

TEST(ScriptHostTest, ItemsUserVariablesAndRoutines) {
  THostFixture f;
  f.Script("function Read() { return Obj.Name + ':' + MYVAR; }\nfunction Write(v) { MYVAR = v; }\n"
           "function Both() { return Obj.Name + ',' + Late.Name; }\n");
  // The owner gives its items for each use: a new text closes the script, and its items with it.
  f.Host->AddItem("Obj", std::make_shared<TNamed>("first"), false);
  EXPECT_EQ(f.Call("Read").AsString(), "first:5");
  f.Call("Write", {Variant(9)});
  EXPECT_EQ(f.Vars["MYVAR"].AsInteger(), 9) << "an assignment reaches the owner's variable";
  // An item added after the open is visible at once; a second add of a name replaces its object.
  f.Host->AddItem("Late", std::make_shared<TNamed>("late"), false);
  f.Host->AddItem("Obj", std::make_shared<TNamed>("second"), false);
  EXPECT_EQ(f.Call("Both").AsString(), "second,late");
  Variant none;
  EXPECT_TRUE(f.Host->DispatchMethod("NotThere", {}, none)) << "a routine the script lacks is not called";
  EXPECT_TRUE(none.IsEmpty());
  for (const auto& e : f.Errors) ADD_FAILURE() << e.first << " at " << e.second;
}

TEST(ScriptHostTest, ErrorsReachTheOwnerWithTheirLine) {
  THostFixture f;
  f.Script("function BeforeAction() {\n  var a = 1;\n  nosuch();\n}");
  Variant result;
  EXPECT_FALSE(f.Host->DispatchMethod("BeforeAction", {}, result));
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0].second, 3);
  int line = 0, column = 0;
  std::string message;
  EXPECT_FALSE(f.Host->CheckSyntax("1 +\n(", line, column, message));
  EXPECT_EQ(line, 2) << message;
  EXPECT_TRUE(f.Host->CheckSyntax("a + 1", line, column, message)) << "checked, not run: a is undefined";
}

TEST(ScriptHostTest, UseUnitLinesIncludeTheirFiles) {
  KWTest::TTempFolder dir;
  std::filesystem::create_directories(dir.Path() + "/lib dir");
  std::ofstream(dir.Path() + "/lib dir/util.js") << "function Twice(x) { return 2 * x; }\n";
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  {
    THostFixture f;
    f.Script("//USEUNIT \"lib dir/util.js\"\n  //USEUNIT missing.js\nfunction Go() { return Twice(21); }");
    EXPECT_EQ(f.Call("Go").AsInteger(), 42) << "the indented marker is no USEUNIT line";
    try {
      f.Script("//USEUNIT missing.js\nfunction Go() {}");
      Variant result;
      f.Host->DispatchMethod("Go", {}, result);
      ADD_FAILURE() << "a missing unit raises";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Unabled to load file : missing.js");
    }
  }
  std::filesystem::current_path(old);

  TStringList vb;
  vb.SetText("'USEUNIT \"a b.vbs\"\n'USEUNIT a b.vbs\n'USEUNIT sub\\c_1.vbs\n//USEUNIT js.js");
  TStringList units;
  TUseUnitParser(vb, "VBScript").GetUsedUnits(units);
  EXPECT_EQ(units.CommaText(), "\"a b.vbs\",a,sub/c_1.vbs");
}

// With debugging on, the host's breakpoints reach the engine: the script stops once on line 2
// and goes on when the debugger says so, from another thread; two hosts share the one debug
// application. With debugging off the same breakpoints stop nothing.
TEST(ScriptHostTest, BreakpointsStopTheScriptOnlyWithDebuggingOn) {
  THostFixture first, second;
  first.Host->SetOnGetBreakPoints([](std::vector<int>& lines) { lines = {2}; });
  first.Script("function Run() {\n  var a = 1;\n  a = a + 1;\n  return a * 10;\n}\n");
  GetPDM();
  auto application = GetDebugApplication();
  auto debugger = TOrvelActiveScriptingDebugger::Create();
  std::vector<int> breaks;
  std::thread resumer;
  debugger->SetOnBreak([&](const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON) {
    breaks.push_back(thread->GetBreakLine());
    resumer = std::thread([thread] {
      thread->GetApplication()->ResumeFromBreakPoint(thread, BREAKRESUMEACTION_CONTINUE, ERRORRESUMEACTION_ReexecuteErrorStatement);
    });
  });
  debugger->StartDebugSession(application);
  first.Host->SetDisableDebugger(false);
  second.Host->SetDisableDebugger(false);
  EXPECT_EQ(first.Call("Run").AsInteger(), 20);
  if (resumer.joinable()) resumer.join();
  ASSERT_EQ(breaks.size(), 1u) << "stopped once";
  EXPECT_EQ(breaks[0], 2);
  EXPECT_EQ(GetDebugApplication(), application) << "the second host uses the same application";

  first.Host->SetDisableDebugger(true);
  first.Script("function Run() {\n  var a = 2;\n  return a;\n}\n");
  EXPECT_EQ(first.Call("Run").AsInteger(), 2);
  EXPECT_EQ(breaks.size(), 1u) << "nothing stopped with debugging off";
  application->DisconnectDebugger();
  debugger->ShutDown();
}

// A script that only declares is called again as it stands while nothing a call did stays; a
// call that left a trace (in a global, in what a global holds, in a built-in) makes the next call
// start from a fresh open, where the trace is gone.
TEST(ScriptHostTest, ACallStartsFromTheScriptsOwnGlobalsWhateverTheCallBeforeDid) {
  const struct {
    const char* Body;
    const char* Probe;
    const char* Fresh; // what the probe reads in a fresh open
  } traces[] = {
      {"calls = (calls || 0) + 1;", "String(calls)", "undefined"},
      {"leak = 1;", "typeof leak", "undefined"},
      {"Run.leak = 1;", "typeof Run.leak", "undefined"},
      {"Run.prototype.leak = 1;", "typeof Run.prototype.leak", "undefined"},
      {"Probe = function() { return 'replaced'; };", "'own'", "own"},
      {"(0, eval)('var leak = 1');", "typeof leak", "undefined"},
      {"Object.defineProperty(this, 'leak', { value: 1 });", "typeof leak", "undefined"},
      {"Math.leak = 1;", "typeof Math.leak", "undefined"},
      {"String.prototype.leak = 1;", "typeof ''.leak", "undefined"},
      {"with (Math) { max = null; }", "typeof Math.max", "function"},
  };
  for (const auto& t : traces) {
    THostFixture f;
    f.Script(std::string("var calls;\nfunction Run() { ") + t.Body + " }\nfunction Probe() { return " + t.Probe + "; }\n");
    f.Call("Run");
    EXPECT_EQ(f.Call("Probe").AsString(), t.Fresh) << t.Body;
    EXPECT_EQ(f.Host->Site()->Opens(), 2) << t.Body;
  }

  // Nothing stays: one open serves every call, and what the calls do to the owner's names and
  // items is the owner's.
  THostFixture f;
  f.Host->AddItem("Obj", std::make_shared<TNamed>("first"), false);
  f.Script("var calls;\nfunction Run(a) { var x = a + MYVAR; MYVAR = x; return Obj.Name + x; }\n"
           "function Probe() { return String(calls); }\n");
  EXPECT_EQ(f.Call("Run", {Variant(1)}).AsString(), "first6");
  EXPECT_EQ(f.Call("Probe").AsString(), "undefined");
  f.Host->AddItem("Obj", std::make_shared<TNamed>("second"), false);
  EXPECT_EQ(f.Call("Run", {Variant(1)}).AsString(), "second7");
  EXPECT_EQ(f.Host->Site()->Opens(), 1);
  EXPECT_EQ(f.Vars["MYVAR"].AsInteger(), 7);
  // A script with a top-level statement runs it at every open: it is opened for every call.
  f.Script("var calls = 0;\nfunction Run() { return ++calls; }\n");
  EXPECT_EQ(f.Call("Run").AsInteger(), 1);
  EXPECT_EQ(f.Call("Run").AsInteger(), 1);
  EXPECT_EQ(f.Host->Site()->Opens(), 3);
  for (const auto& e : f.Errors) ADD_FAILURE() << e.first << " at " << e.second;
}

// The same in VBScript, whose script may declare variables and constants: a call that changed a
// global (to a value, an object, an array), drew from the random sequence or failed makes the next
// call start from a fresh open; a call that only read and wrote the owner's names does not.
TEST(ScriptHostTest, AVBScriptCallStartsFromTheScriptsOwnGlobalsWhateverTheCallBeforeDid) {
  RegisterVBScriptEngineClass();
  auto script = [](const std::string& body, const std::string& probe, const std::string& top = "") {
    return "Dim calls, held\nConst Limit = 3\nClass Box\nEnd Class\n" + top + "Sub Run(a)\n" + body +
           "\nEnd Sub\nFunction Probe()\nProbe = " + probe + "\nEnd Function\n";
  };
  const struct {
    const char* Body;
    const char* Probe;
  } traces[] = {
      {"calls = calls + 1", "TypeName(calls)"},   {"Set held = New Box", "TypeName(held)"},
      {"held = Array(1)", "TypeName(held)"},      {"Randomize 7", "CStr(Rnd)"},
      {"a = Rnd", "CStr(Rnd)"},                   {"Err.Raise 5", "TypeName(calls)"},
  };
  for (const auto& t : traces) {
    THostFixture fresh;
    fresh.Host->SetLanguage("VBScript");
    fresh.Script(script(t.Body, t.Probe));
    const std::string expected = fresh.Call("Probe").AsString();
    THostFixture f;
    f.Host->SetLanguage("VBScript");
    f.Script(script(t.Body, t.Probe));
    Variant ignored;
    f.Host->DispatchMethod("Run", {Variant(0)}, ignored);
    EXPECT_EQ(f.Call("Probe").AsString(), expected) << t.Body;
    EXPECT_EQ(f.Host->Site()->Opens(), 2) << t.Body;
  }

  // Nothing stays: one open serves every call; the owner's names and items are the owner's.
  THostFixture f;
  f.Host->SetLanguage("VBScript");
  f.Host->AddItem("Obj", std::make_shared<TNamed>("first"), false);
  f.Script(script("x = a + MYVAR : MYVAR = x : calls = Empty : n = Limit", "Obj.Name & MYVAR & Limit & TypeName(calls)"));
  f.Call("Run", {Variant(1)});
  EXPECT_EQ(f.Call("Probe").AsString(), "first63Empty");
  f.Host->AddItem("Obj", std::make_shared<TNamed>("second"), false);
  f.Call("Run", {Variant(1)});
  EXPECT_EQ(f.Call("Probe").AsString(), "second73Empty");
  EXPECT_EQ(f.Host->Site()->Opens(), 1);
  // A global statement runs at every open: such a script is opened for every call.
  f.Script(script("calls = calls + 1", "calls", "calls = 10\n"));
  f.Call("Run", {Variant(0)});
  EXPECT_EQ(f.Call("Probe").AsInteger(), 10);
  EXPECT_EQ(f.Host->Site()->Opens(), 3);
  for (const auto& e : f.Errors) ADD_FAILURE() << e.first << " at " << e.second;
}
