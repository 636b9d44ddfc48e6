/*
 * Drives the VBScript engine from outside, in two ways. THostFixture goes through the script host
 * and holds the user variables and the list of errors; TEngineFixture puts the bare engine on a
 * small site with one recording object and one item whose members are global. Scripts call back
 * into these objects, so the tests can read the calls, variables and errors left there after a
 * run. Further tests cover syntax checks, runaway recursion, an interrupt from another thread,
 * breakpoints and included units.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Debugger.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.ActiveScript.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/TempFolder.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;

namespace {

// An item that records how it is called: each member name answers a number, and every call
// leaves "name:flags" (with ":v=" and the put value) in Calls. Swap(x) sets its by-reference
// argument to 99; its default member (DISPID 0) answers the first argument times 10.
class TRecorder : public virtual IDispatch {
public:
  std::vector<std::string> Calls;
  // Set when the script calls Go, so that another thread can tell that the script is running.
  TEvent Running;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override {
    // Just the first name is looked up; the ids of further names stay unknown.
    ids.assign(names.size(), DISPID_UNKNOWN);
    static const char* const known[] = {"Prop", "Method", "Swap", "Go"};
    for (TDispID i = 0; i < 4; ++i)
      if (!names.empty() && SameText(names[0], known[i])) {
        // 0 is left for the default member, so "Prop", at index 0 here, gets id 1 and matches
        // index 1 of the names in Invoke.
        ids[0] = i + 1;
        return S_OK;
      }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo*) override {
    static const char* const names[] = {"Default", "Prop", "Method", "Swap", "Go"};
    std::string call = std::string(names[id]) + ":" + std::to_string(flags);
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
      call += ":v=" + (params.Args[0].Deref().IsInterface() ? std::string("object") : VarToStr(params.Args[0].Deref()));
    Calls.push_back(call);
    // An argument passed by value has no target to write to, which is what lets a test tell Swap v
    // from Swap (a).
    if (id == 3 && !params.Args.empty() && params.Args[0].IsByRef()) *params.Args[0].RefTarget() = Variant(99);
    if (id == 4) Running.SetEvent();
    if (id == 0 && result && !params.Args.empty()) *result = Variant(params.Args[0].Deref().AsInteger() * 10);
    else if (result) *result = Variant(7);
    return S_OK;
  }
};

// One global item with a property K = 40, for names the host serves.
class TConstants : public TKWInterfacedDispatchWrapper {
protected:
  TDispID GetIDOfName(const std::string& name) override { return SameText(name, "K") ? 1 : DISPID_UNKNOWN; }
  TDispMemberKind MemberKind(TDispID) override { return TDispMemberKind::dmkProperty; }
  bool InvokeMethodOrGet(TDispID, Variant& result, int, std::vector<Variant>&) override {
    result = Variant(40);
    return true;
  }
};

// A global item that counts the names it is asked for. Its names are K (40) and those it has
// learnt; Learn (a method) teaches it LATE and adds a variable to a namespace, as a host's new
// build variable would.
class TLearningNames : public TKWInterfacedDispatchWrapper {
public:
  std::map<std::string, int> Asked;
  std::vector<std::string> Known{"k"};
  std::shared_ptr<TVariableNamespace> Names = MakeObject<TVariableNamespace>();

protected:
  TDispID GetIDOfName(const std::string& name) override {
    const std::string key = LowerCase(name);
    // Counted before the answer is known, so misses are counted as well as hits.
    ++Asked[key];
    if (key == "learn") return 2;
    return std::find(Known.begin(), Known.end(), key) != Known.end() ? 1 : DISPID_UNKNOWN;
  }
  TDispMemberKind MemberKind(TDispID id) override { return id == 2 ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkProperty; }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    if (id == 2) {
      Known.push_back("late");
      // Known changes what this object answers. Adding the variable is the change to the host's
      // names after which the tests expect late to be asked for again.
      Names->AddVariable("LATE", "", btString, "", "", false, false, false, "", "");
    }
    result = Variant(40);
    return true;
  }
};

struct TError {
  std::string Description, Source;
  int Line = 0, Column = 0; // from 1, as the owner sees them
};

// The host as the action engine drives it, on VBScript, with user variables NAME and COUNT.
struct THostFixture {
  std::shared_ptr<TOrvelActiveScriptingEngine> Host = TOrvelActiveScriptingEngine::Create();
  std::vector<TError> Errors;
  std::map<std::string, Variant> Vars{{"COUNT", Variant(5)}, {"NAME", Variant("ab")}};
  // The handlers capture this, so a fixture must stay where it was built and not be copied or
  // moved. Errors are marked as handled and kept in the list for the tests to read.
  THostFixture() {
    RegisterVBScriptEngineClass();
    Host->SetLanguage("VBScript");
    Host->SetOnError([this](TOrvelActiveScriptingEngine&, const TExcepInfo& info, bool& handled, int line, int column) {
      Errors.push_back({info.Description, info.Source, line, column});
      handled = true;
    });
    // The id is the position in the sorted map: COUNT is 0 and NAME is 1, and -1 says that there
    // is no such variable. The getter and setter below ignore the id and go by name.
    Host->SetOnGetUserVarID([this](const std::string& name) -> int {
      int n = 0;
      for (const auto& [k, v] : Vars) {
        if (SameText(k, name)) return n;
        ++n;
      }
      return -1;
    });
    // Finds the stored spelling, since the map is case-sensitive and script names are not. Without
    // it, setting count would add a second entry beside COUNT.
    auto key = [this](const std::string& name) {
      for (const auto& [k, v] : Vars)
        if (SameText(k, name)) return k;
      return name;
    };
    Host->SetOnGetUserVar([this, key](const std::string& name, int, Variant& value) { value = Vars[key(name)]; });
    Host->SetOnSetUserVar([this, key](const std::string& name, int, const Variant& value) { Vars[key(name)] = value; });
  }
  void Script(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    Host->SetScriptText(lines);
  }
  // The vector is a copy, but a by-reference element still points to the caller's variable, so
  // in-out values come back.
  bool Call(const std::string& routine, std::vector<Variant> args, Variant& result) {
    return Host->DispatchMethod(routine, args, result);
  }
};

// The engine under a bare site, as the JavaScript engine's tests drive theirs.
class TSite : public virtual IActiveScriptSite {
public:
  std::map<std::string, std::shared_ptr<IDispatch>> Items;
  std::vector<std::pair<std::string, uint32_t>> Errors;
  HRESULT GetLCID(uint32_t& lcid) override { lcid = 0; return S_OK; }
  // The name must match the map key exactly, including case. A name that is not there gives an
  // error code and leaves item untouched.
  HRESULT GetItemInfo(const std::string& name, uint32_t, std::shared_ptr<IDispatch>& item, std::shared_ptr<IInterface>&) override {
    auto it = Items.find(name);
    if (it == Items.end()) return TYPE_E_ELEMENTNOTFOUND;
    item = it->second;
    return S_OK;
  }
  HRESULT GetDocVersionString(std::string& v) override { v = "1"; return S_OK; }
  HRESULT OnScriptTerminate(const Variant*, const TExcepInfo*) override { return S_OK; }
  HRESULT OnStateChange(TScriptState) override { return S_OK; }
  HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) override {
    TExcepInfo info;
    error->GetExceptionInfo(info);
    uint32_t context, line;
    int32_t column;
    error->GetSourcePosition(context, line, column);
    Errors.emplace_back(info.Description, line);
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
};

struct TEngineFixture {
  std::shared_ptr<TVBActiveScript> Engine = std::make_shared<TVBActiveScript>();
  std::shared_ptr<TSite> Site = std::make_shared<TSite>();
  std::shared_ptr<TRecorder> Obj = std::make_shared<TRecorder>();
  std::shared_ptr<IDispatch> Globals = std::make_shared<TConstants>(); // the members of "@@@"
  // The order matters: the site gets its items before the engine is told their names, and the text
  // is parsed before the start, which runs its top-level code. A test that wants another object
  // under "@@@" has to set Globals before calling this.
  void Open(const std::string& script) {
    Site->Items["Obj"] = Obj;
    Site->Items["@@@"] = Globals;
    Engine->SetScriptSite(Site);
    Engine->InitNew();
    Engine->AddNamedItem("Obj", SCRIPTITEM_ISVISIBLE);
    // Global members are reached without a qualifier, so a script writes K and not the item's
    // name.
    Engine->AddNamedItem("@@@", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
    Engine->ParseScriptText(script, "", 0, 0, SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, nullptr);
    Engine->SetScriptState(SCRIPTSTATE_STARTED);
  }
  // The empty item name asks for the script's own code, whose routines the tests then call by
  // name.
  std::shared_ptr<IDispatch> Code() {
    std::shared_ptr<IDispatch> code;
    Engine->GetScriptDispatch("", code);
    return code;
  }
};

} // namespace

TEST(VBScriptEngineTest, LateBoundCallsUseTheFlagsOfTheirForm) {
  TEngineFixture f;
  f.Open("Dim a, v\n"
         "a = Obj.Prop\n"          // read in an expression: 3
         "Obj.Method 1\n"          // call statement: 1
         "Obj.Prop = 5\n"          // Let: 4
         "Set Obj.Prop = Obj\n"    // Set: 8
         "a = Obj(2)\n"            // DISPID 0
         "v = 1\n"
         "Obj.Swap v\n"            // a variable is passed by reference
         "Obj.Swap (a)\n");        // in parentheses it is a value
  EXPECT_TRUE(f.Site->Errors.empty()) << f.Site->Errors[0].first;
  // 3 is method (1) plus property get (2), as an expression may mean either; 4 and 8 are the two
  // kinds of put. Swap leaves the same entry for both argument forms, so the difference shows in v
  // and a below.
  const std::vector<std::string> expected = {"Prop:3", "Method:1", "Prop:4:v=5", "Prop:8:v=object", "Default:3", "Swap:1", "Swap:1"};
  EXPECT_EQ(f.Obj->Calls, expected);
  Variant v, a;
  EXPECT_EQ(f.Engine->ParseScriptText("v", "", 0, 0, SCRIPTTEXT_ISEXPRESSION, &v, nullptr), S_OK);
  EXPECT_EQ(f.Engine->ParseScriptText("a", "", 0, 0, SCRIPTTEXT_ISEXPRESSION, &a, nullptr), S_OK);
  EXPECT_EQ(v.AsInteger(), 99) << "the var parameter's new value reaches the variable";
  EXPECT_EQ(a.AsInteger(), 20) << "a parenthesised argument is not written back";
}

TEST(VBScriptEngineTest, RoutinesTakeArgumentsByReferenceAndCountThem) {
  TEngineFixture f;
  // K comes from the "@@@" item, so the sum is 1 + 2 + 40 = 43. Both parameters are set to 0 after
  // the sum, which shows which of them is tied to the caller.
  f.Open("Function Add(x, ByVal y)\n  Add = x + y + K\n  x = 0\n  y = 0\nEnd Function\n"
         "Sub AfterAction(Action, ActionResult)\nEnd Sub\n");
  auto code = f.Code();
  Variant x(1), y(2);
  std::vector<TDispID> ids;
  ASSERT_EQ(code->GetIDsOfNames({"add"}, ids), S_OK) << "routine names ignore case";
  Variant result;
  TExcepInfo info;
  ASSERT_EQ(DispatchInvoke(*code, ids[0], DISPATCH_METHOD, {Variant::ByRef(x), Variant::ByRef(y)}, &result, &info), S_OK);
  EXPECT_EQ(result.AsInteger(), 43);
  EXPECT_EQ(x.AsInteger(), 0) << "ByRef is the default";
  EXPECT_EQ(y.AsInteger(), 2) << "ByVal is a copy";

  // An old event of two parameters called with three fails as a script error, never silently.
  ASSERT_EQ(code->GetIDsOfNames({"AfterAction"}, ids), S_OK);
  EXPECT_EQ(DispatchInvoke(*code, ids[0], DISPATCH_METHOD, {Variant(1), Variant(2), Variant(3)}, nullptr, &info),
            DISP_E_EXCEPTION);
  // A VBScript error number travels as an HRESULT on top of 0x800A0000; 450 stands for a wrong
  // number of arguments.
  EXPECT_EQ(info.scode, static_cast<HRESULT>(0x800A0000u | 450));
  EXPECT_EQ(info.Description.rfind("Wrong number of arguments or invalid property assignment", 0), 0u) << info.Description;
  EXPECT_EQ(info.Source, "VBScript runtime error");
}

TEST(VBScriptEngineTest, ScriptObjectsAnswerTheHostAsAutomationObjects) {
  TEngineFixture f;
  f.Open("Class Counter\n  Public Count\n  Public Default Function Bump(n)\n    Count = Count + n\n    Bump = Count\n"
         "  End Function\nEnd Class\nFunction Make()\n  Set Make = New Counter\nEnd Function\n");
  Variant counter = DispatchCall(*f.Code(), "Make");
  auto object = std::dynamic_pointer_cast<IDispatch>(counter.AsInterface());
  ASSERT_TRUE(object);
  // The object keeps its state between calls from outside: Bump(5) makes Count 5, the put makes it
  // 10, and the default call with 1 makes it 11.
  EXPECT_EQ(DispatchCall(*object, "Bump", {Variant(5)}).AsInteger(), 5);
  DispatchPut(*object, "Count", Variant(10));
  EXPECT_EQ(DispatchGet(*object, "Count").AsInteger(), 10);
  Variant result;
  ASSERT_EQ(DispatchInvoke(*object, DISPID_VALUE, DISPATCH_METHOD, {Variant(1)}, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsInteger(), 11) << "the default member answers DISPID 0";
  EXPECT_THROW(DispatchCall(*object, "Missing"), EOleSysError);
}

TEST(VBScriptEngineTest, HostNamesAndOptionExplicitThroughTheHost) {
  THostFixture f;
  f.Script("Option Explicit\nSub BeforeAction(Action, SkipAction)\n  If Len(NAME) <= 3 Then SkipAction = True\n"
           "  COUNT = COUNT + 1\nEnd Sub\nSub Broken()\n  undeclared = 1\nEnd Sub\n");
  Variant skip(false), result;
  std::vector<Variant> args = {Variant(0), Variant::ByRef(skip)};
  EXPECT_TRUE(f.Call("BeforeAction", args, result));
  EXPECT_TRUE(skip.AsBoolean()) << "the in-out parameter came back";
  EXPECT_EQ(f.Vars["COUNT"].AsInteger(), 6) << "names the host serves count as declared";

  EXPECT_FALSE(f.Call("Broken", {}, result));
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0].Description, "Variable is undefined: 'undeclared'");
  EXPECT_EQ(f.Errors[0].Source, "VBScript runtime error");
  EXPECT_EQ(f.Errors[0].Line, 7);
  EXPECT_EQ(f.Errors[0].Column, 3);

  Variant value;
  // The returned flag says that the evaluation worked; the answer itself is in value, and is False
  // because NAME has two characters.
  EXPECT_TRUE(f.Host->Evaluate("Len(NAME) > 3", value));
  EXPECT_FALSE(value.AsBoolean());
}

// An undeclared variable is looked up among the host's names once per run, not at every use; a
// name the host gains during the run is found once the host's names have changed, by the very
// reference that missed it before.
TEST(VBScriptEngineTest, NamesTheHostLacksAreAskedForOncePerRun) {
  TEngineFixture f;
  auto names = std::make_shared<TLearningNames>();
  f.Globals = names;
  f.Open("Function Sum()\n  For i = 1 To 50\n    s = s + K\n  Next\n  Sum = s\nEnd Function\n"
         "Function Probe()\n  For n = 1 To 2\n    r = r & \"[\" & late & \"]\"\n    If n = 1 Then Learn\n  Next\n"
         "  Probe = r\nEnd Function\n");
  auto code = f.Code();
  // 50 passes add K = 40 each. Neither i nor s is declared, so both are looked up among the host's
  // names, once in the whole run.
  EXPECT_EQ(DispatchCall(*code, "Sum").AsInteger(), 2000);
  EXPECT_EQ(names->Asked["s"], 1);
  EXPECT_EQ(names->Asked["i"], 1);
  EXPECT_EQ(names->Asked["k"], 1) << "a hit is remembered too";
  EXPECT_EQ(DispatchCall(*code, "Sum").AsInteger(), 2000);
  EXPECT_EQ(names->Asked["s"], 2) << "a new run asks again";

  // In the first pass late is unknown and reads as empty text; Learn then adds it, and the second
  // pass gives 40.
  EXPECT_EQ(DispatchCall(*code, "Probe").AsString(), "[][40]");
  EXPECT_EQ(names->Asked["late"], 2) << "asked before and after the host's names changed";

  // And a second reference written after the change finds it too.
  TEngineFixture g;
  auto fresh = std::make_shared<TLearningNames>();
  g.Globals = fresh;
  // The variable a holds Empty, which CStr turns into an empty text, so nothing stands before the
  // slash.
  g.Open("Function Probe()\n  a = late\n  Learn\n  Probe = CStr(a) & \"/\" & late\nEnd Function\n");
  EXPECT_EQ(DispatchCall(*g.Code(), "Probe").AsString(), "/40");
  EXPECT_EQ(fresh->Asked["late"], 2);
  EXPECT_TRUE(f.Site->Errors.empty()) << f.Site->Errors[0].first;
  EXPECT_TRUE(g.Site->Errors.empty()) << g.Site->Errors[0].first;
}

TEST(VBScriptEngineTest, SyntaxChecksOnlyParse) {
  THostFixture f;
  f.Script("Sub Go()\nEnd Sub\n");
  int line = 0, column = 0;
  std::string message;
  EXPECT_FALSE(f.Host->CheckSyntax("x = 1\nIf x Then\n  x = 2\n", line, column, message));
  EXPECT_EQ(message, "Expected 'End'");
  EXPECT_EQ(line, 4) << "the text ends on line 4";
  EXPECT_EQ(column, 1);
  // The line has 8 characters, so the missing operand is reported just past its end, at column 9.
  EXPECT_FALSE(f.Host->CheckSyntax("x = (1 +\n", line, column, message));
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 9);
  EXPECT_TRUE(f.Host->CheckSyntax("MsgBox undefinedName(1 / 0)", line, column, message)) << "checked, never run";

  // Deep nesting is a syntax error, never an exhausted stack.
  const std::string deep = "x = " + std::string(10000, '(') + "1" + std::string(10000, ')');
  EXPECT_FALSE(f.Host->CheckSyntax(deep, line, column, message));
  EXPECT_EQ(message, "Syntax error");
  std::string ifs;
  for (int i = 0; i < 10000; ++i) ifs += "If 1 Then\n";
  EXPECT_FALSE(f.Host->CheckSyntax(ifs, line, column, message));
}

TEST(VBScriptEngineTest, EndlessRecursionIsOutOfStackSpace) {
  THostFixture f;
  f.Script("Function Down(n)\n  Down = Down(n + 1)\nEnd Function\nSub Go()\n  Down 0\nEnd Sub\n");
  Variant result;
  EXPECT_FALSE(f.Call("Go", {}, result));
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0].Description, "Out of stack space");
  EXPECT_EQ(f.Errors[0].Line, 2);
  // The script is still usable afterwards.
  f.Errors.clear();
  Variant value;
  EXPECT_TRUE(f.Host->Evaluate("1 + 1", value));
  EXPECT_EQ(value.AsInteger(), 2);
}

TEST(VBScriptEngineTest, AnInterruptEndsAnEndlessLoop) {
  THostFixture f;
  auto signal = std::make_shared<TRecorder>();
  f.Script("Sub Spin()\n  Signal.Go\n  Do : Loop\nEnd Sub\n");
  f.Host->AddItem("Signal", signal, false);
  // Waits until the script has called Signal.Go, so the interrupt reaches a running script. One
  // sent earlier could come before there was anything to stop.
  std::thread stopper([&] {
    signal->Running.WaitFor();
    f.Host->InterruptScript();
  });
  Variant result;
  EXPECT_FALSE(f.Call("Spin", {}, result)) << "ends whenever the other thread asks";
  // The thread uses f and signal by reference, so it must end before they do.
  stopper.join();
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0].Description, "Script execution interrupted.");
  EXPECT_EQ(f.Errors[0].Source, "") << "no script's error";
}

TEST(VBScriptEngineTest, ABreakpointLineStopsForTheDebugger) {
  ASSERT_TRUE(GetPDM()) << "the first call makes the manager and its application";
  auto application = GetDebugApplication();
  ASSERT_TRUE(application);
  auto debugger = TOrvelActiveScriptingDebugger::Create();
  std::vector<int> lines;
  debugger->SetOnBreak([&](const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason) {
    EXPECT_EQ(reason, BREAKREASON_BREAKPOINT);
    lines.push_back(thread->GetBreakLine());
    // Without a resume the script would stay stopped at the breakpoint.
    thread->GetApplication()->ResumeFromBreakPoint(thread, BREAKRESUMEACTION_CONTINUE,
                                                   ERRORRESUMEACTION_ReexecuteErrorStatement);
  });
  debugger->StartDebugSession(application);
  {
    TEngineFixture f;
    // Open is not used, because the document and the breakpoints have to be set between parsing
    // and starting. The script uses no host items, so the site has none.
    f.Site->Items.clear();
    auto document = GetPDM()->CreateDebugDocumentHelper(application, "");
    f.Engine->SetScriptSite(f.Site);
    f.Engine->InitNew();
    f.Engine->ParseScriptText("Dim i, s\nFor i = 1 To 3\n  s = s & i\nNext\n", "", 0, 0, 0, nullptr, nullptr);
    f.Engine->SetDebugDocument(application, document);
    f.Engine->SetBreakPoints({3});
    f.Engine->SetScriptState(SCRIPTSTATE_STARTED);
    EXPECT_TRUE(f.Site->Errors.empty());
    Variant s;
    f.Engine->ParseScriptText("s", "", 0, 0, SCRIPTTEXT_ISEXPRESSION, &s, nullptr);
    EXPECT_EQ(s.AsString(), "123");
    application->RemoveDocument(document);
  }
  EXPECT_EQ(lines, (std::vector<int>{3, 3, 3})) << "once per pass over the line";
  application->DisconnectDebugger();
  debugger->ShutDown();
}

TEST(VBScriptEngineTest, UseUnitLinesIncludeTheWholeQuotedName) {
  KWTest::TTempFolder dir;
  std::filesystem::create_directories(dir.Path() + "/lib dir");
  std::ofstream(dir.Path() + "/lib dir/u.vbs") << "Function Twice(x)\n  Twice = 2 * x\nEnd Function\n";
  // Both files define Twice: the one in "lib dir" gives 42 and the one named lib gives -1, so the
  // result tells which was included.
  std::ofstream(dir.Path() + "/lib") << "Function Twice(x)\n  Twice = -1\nEnd Function\n";
  const auto old = std::filesystem::current_path();
  // The include names are relative, so the test moves into the folder. The current directory
  // belongs to the whole process; the checks use EXPECT, which does not return early, so a failed
  // check still reaches the line that puts it back.
  std::filesystem::current_path(dir.Path());
  {
    THostFixture f;
    f.Script("'USEUNIT \"lib dir/u.vbs\"\nFunction Go()\n  Go = Twice(21)\nEnd Function\n");
    Variant result;
    EXPECT_TRUE(f.Call("Go", {}, result));
    EXPECT_EQ(result.AsInteger(), 42) << "the quoted name with its blank";
    f.Script("'USEUNIT lib dir/u.vbs\nFunction Go()\n  Go = Twice(21)\nEnd Function\n");
    EXPECT_TRUE(f.Call("Go", {}, result));
    EXPECT_EQ(result.AsInteger(), -1) << "unquoted, the name stops at the blank";
    // Reports the collected script errors with text and line, which a failed result alone would
    // not show.
    for (const auto& e : f.Errors) ADD_FAILURE() << e.Description << " at " << e.Line;
  }
  std::filesystem::current_path(old);
}
