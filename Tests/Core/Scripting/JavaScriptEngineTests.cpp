/*
 * Two levels of the JavaScript engine are tested here. The lower one drives TDukActiveScript
 * through a script site: TEngineFixture::Open hands the engine its site and items, parses a text
 * and starts it, and the tests then fetch the script's routines through Code() and call them by
 * name or identifier. Script errors travel the other way, to the site's OnScriptError, which keeps
 * them with their line for the test to read. The upper level uses TKWActiveJavaScriptEngine, bound
 * to actions or given a definition script, and checks what passes between script, parameters and
 * successive users.
 */
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.JavaScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"
#include "ScriptEngineTestSupport.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;

namespace {

// Constants as a global item: K = 40.
class TConstants : public TKWInterfacedDispatchWrapper {
protected:
  TDispID GetIDOfName(const std::string& name) override { return SameText(name, "K") ? 1 : DISPID_UNKNOWN; }
  // Answering property makes a bare K in a script yield the number 40 instead of something to
  // call, so that a + K can be summed.
  TDispMemberKind MemberKind(TDispID) override { return TDispMemberKind::dmkProperty; }
  bool InvokeMethodOrGet(TDispID, Variant& result, int, std::vector<Variant>&) override {
    result = Variant(40);
    return true;
  }
};

// An item whose Go() says the script is running.
class TSignal : public TKWInterfacedDispatchWrapper {
public:
  // Set on the thread that runs the script and waited for on another, so it is the one thing the
  // two threads share through this item.
  TEvent Running;

protected:
  TDispID GetIDOfName(const std::string& name) override { return name == "Go" ? 1 : DISPID_UNKNOWN; }
  TDispMemberKind MemberKind(TDispID) override { return TDispMemberKind::dmkMethod; }
  // Leaves the result untouched: scripts call Go() for its effect and use no value of it.
  bool InvokeMethodOrGet(TDispID, Variant&, int, std::vector<Variant>&) override {
    Running.SetEvent();
    return true;
  }
};

// A site that serves its items and records the errors it is told of.
class TSite : public virtual IActiveScriptSite {
public:
  // The engine asks for an item by the name it was added under, so an entry must be here before a
  // script first needs it.
  std::map<std::string, std::shared_ptr<IDispatch>> Items;
  // Description and line of each error in order of arrival; the line is kept as the engine reports
  // it, counted from 0.
  std::vector<std::pair<std::string, uint32_t>> Errors;
  HRESULT GetLCID(uint32_t& lcid) override { lcid = 0; return S_OK; }
  // A name without an entry is answered with an error code and leaves the item pointer as it was.
  // The requested flags are ignored and no type information is given.
  HRESULT GetItemInfo(const std::string& name, uint32_t, std::shared_ptr<IDispatch>& item, std::shared_ptr<IInterface>&) override {
    auto it = Items.find(name);
    if (it == Items.end()) return TYPE_E_ELEMENTNOTFOUND;
    item = it->second;
    return S_OK;
  }
  HRESULT GetDocVersionString(std::string& v) override { v = "12345"; return S_OK; }
  HRESULT OnScriptTerminate(const Variant*, const TExcepInfo*) override { return S_OK; }
  HRESULT OnStateChange(TScriptState) override { return S_OK; }
  // Copies the text and line out at once, so that the tests need not hold on to the error object.
  // The column is checked for every error that comes in, whichever test caused it.
  HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) override {
    TExcepInfo info;
    error->GetExceptionInfo(info);
    uint32_t context, line;
    int32_t column;
    error->GetSourcePosition(context, line, column);
    EXPECT_EQ(column, -1) << "the engine knows no column";
    Errors.emplace_back(info.Description, line);
    return S_OK;
  }
  HRESULT OnEnterScript() override { return S_OK; }
  HRESULT OnLeaveScript() override { return S_OK; }
};

// Holds one engine and its site for a test. Open may be called again on the same fixture: the
// engine object stays, and the new text replaces the old script.
struct TEngineFixture {
  std::shared_ptr<TDukActiveScript> Engine = std::make_shared<TDukActiveScript>();
  std::shared_ptr<TSite> Site = std::make_shared<TSite>();
  // The order matters: the site must be set before items are added, as it is the site that
  // resolves them, and the text is parsed before the state moves to started.
  void Open(const std::string& script) {
    Site->Items["@@@"] = std::make_shared<TConstants>();
    Engine->SetScriptSite(Site);
    Engine->InitNew();
    // SCRIPTITEM_GLOBALMEMBERS is what lets a script write K without naming the item; "@@@" could
    // not be written as a JavaScript identifier anyway.
    Engine->AddNamedItem("@@@", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
    Engine->ParseScriptText(script, "", 0, 0, SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, nullptr);
    Engine->SetScriptState(SCRIPTSTATE_STARTED);
  }
  // The empty item name asks for the dispatch object of the script's global scope, where its
  // top-level functions are found as members.
  std::shared_ptr<IDispatch> Code() {
    std::shared_ptr<IDispatch> code;
    Engine->GetScriptDispatch("", code);
    return code;
  }
};

} // namespace

TEST(JavaScriptEngineTest, RunsRoutinesWithItemsAndFreshGlobals) {
  TEngineFixture f;
  f.Open("var calls = 0;\nfunction BeforeAction(a) { calls++; return a + K + calls; }");
  // calls is raised to 1 before the sum is built, so the result is 1 + 40 + 1 = 42: argument, item
  // constant and script variable each take part.
  EXPECT_EQ(DispatchCall(*f.Code(), "BeforeAction", {Variant(1)}).AsInteger(), 42);
  std::vector<TDispID> ids;
  EXPECT_EQ(f.Code()->GetIDsOfNames({"AfterAction"}, ids), DISP_E_UNKNOWNNAME) << "a routine the script lacks";
  Variant value;
  // The expression runs among the globals of the open script: calls is still 1 from the routine
  // above, giving 1 * 10 = 10.
  EXPECT_EQ(f.Engine->ParseScriptText("calls * 10", "", 0, 0, SCRIPTTEXT_ISEXPRESSION, &value, nullptr), S_OK);
  EXPECT_EQ(value.AsInteger(), 10);

  // typeof of an undeclared name gives "undefined" instead of throwing, so two leftovers can be
  // asked about in one call and the answer is the word twice.
  f.Open("function Other() { return typeof calls + typeof BeforeAction; }");
  EXPECT_EQ(DispatchCall(*f.Code(), "Other").AsString(), "undefinedundefined") << "nothing of the last script is left";
  EXPECT_TRUE(f.Site->Errors.empty());
}

TEST(JavaScriptEngineTest, ErrorsCarryTheirLine) {
  TEngineFixture f;
  f.Open("function BeforeAction() {\n  var x = 1;\n  nosuch();\n}\n");
  TExcepInfo info;
  std::vector<TDispID> ids;
  auto code = f.Code();
  ASSERT_EQ(code->GetIDsOfNames({"BeforeAction"}, ids), S_OK);
  // The failure is seen in two places: the caller gets DISP_E_EXCEPTION, and the site gets the
  // error with its description and line.
  EXPECT_EQ(DispatchInvoke(*code, ids[0], DISPATCH_METHOD, {}, nullptr, &info), DISP_E_EXCEPTION);
  ASSERT_EQ(f.Site->Errors.size(), 1u);
  EXPECT_EQ(f.Site->Errors[0].second, 2u) << "the third line, counted from 0";
  EXPECT_NE(f.Site->Errors[0].first.find("nosuch"), std::string::npos) << f.Site->Errors[0].first;

  // In the initialized state an expression is compiled, never run.
  f.Site->Errors.clear();
  f.Engine->SetScriptState(SCRIPTSTATE_INITIALIZED);
  // BeforeAction still calls the unknown nosuch, so running it would fail; S_OK and the lone error
  // counted below show that the call was not made.
  EXPECT_EQ(f.Engine->ParseScriptText("BeforeAction()", "", 0, 0, SCRIPTTEXT_ISEXPRESSION, nullptr, nullptr), S_OK);
  EXPECT_NE(f.Engine->ParseScriptText("1 +\n(", "", 0, 0, SCRIPTTEXT_ISEXPRESSION, nullptr, nullptr), S_OK);
  ASSERT_EQ(f.Site->Errors.size(), 1u);
  EXPECT_EQ(f.Site->Errors[0].second, 1u);
}

TEST(JavaScriptEngineTest, AnInterruptEndsARunningRoutine) {
  TEngineFixture f;
  auto signal = std::make_shared<TSignal>();
  f.Site->Items["signal"] = signal;
  f.Open("function Spin() { signal.Go(); while (true) {} }");
  // Adding the item after Open is early enough: the text merely defines Spin, and the name signal
  // is looked up when Spin runs.
  f.Engine->AddNamedItem("signal", SCRIPTITEM_ISVISIBLE);
  std::thread stopper([&] {
    // Without this wait the interrupt could arrive before Spin has begun, and the endless loop
    // would then have nothing to end it.
    signal->Running.WaitFor();
    f.Engine->InterruptScriptThread(SCRIPTTHREADID_ALL, TExcepInfo{}, 0);
  });
  TExcepInfo info;
  std::vector<TDispID> ids;
  auto code = f.Code();
  ASSERT_EQ(code->GetIDsOfNames({"Spin"}, ids), S_OK);
  // Ends whenever the other thread asks, however late.
  EXPECT_EQ(DispatchInvoke(*code, ids[0], DISPATCH_METHOD, {}, nullptr, &info), DISP_E_EXCEPTION);
  // The thread uses signal and f by reference, so it must be finished before they go out of scope.
  stopper.join();
  EXPECT_EQ(info.Description, "Script execution interrupted.");
}

TEST(JavaScriptEngineTest, ADefinitionScriptGetsItsInOutParametersBack) {
  auto engine = MakeObject<TKWActiveJavaScriptEngine>();
  // With In = 40 and Out = 2 the script makes Out 42, then overwrites In with 100 to show that the
  // change stays inside the script.
  auto def = KWScriptingTest::NewScriptDef("Out = In + Out; In = 100;");
  def->Params = {std::make_shared<KWScriptingTest::TParamDef>("In", Variant(40), ptIn),
                 std::make_shared<KWScriptingTest::TParamDef>("Out", Variant(2), ptInOut)};
  Variant result;
  EXPECT_TRUE(engine->ExecuteScript(def, result, false, "", ""));
  EXPECT_EQ(def->Params[1]->GetValue().AsInteger(), 42) << "the in-out parameter comes back";
  EXPECT_EQ(def->Params[0]->GetValue().AsInteger(), 40) << "an ordinary one does not";
}

// new ActiveXObject reaches the class registry; a name it lacks is the engine's error 429, which
// a script can catch; a script that replaced the constructor leaves the next one the real one.
TEST(JavaScriptEngineTest, ActiveXObjectCreatesRegisteredClasses) {
  // The registry is reached through static calls and so outlives the test; the same identifier is
  // used at the end to take the class out again.
  const TGUID clsid = StringToGUID("{0B5D2F1A-7C43-4E8B-A1D6-93E2C4F5B708}");
  TComClassRegistry::Register(clsid, "Orvel.Test.Constants",
                              []() -> std::shared_ptr<IInterface> { return std::make_shared<TConstants>(); });
  TEngineFixture f;
  // Make returns either the object's K or the caught error as number and text. The number
  // -2146827859 is 0x800A01AD, whose low word 0x01AD is 429.
  f.Open("function Make(id) { try { return new ActiveXObject(id).K; } catch (e) { return e.number + ':' + e.message; } }\n"
         "function Spoil() { ActiveXObject = null; }");
  EXPECT_EQ(DispatchCall(*f.Code(), "Make", {Variant("Orvel.Test.Constants")}).AsString(), "40");
  EXPECT_EQ(DispatchCall(*f.Code(), "Make", {Variant("No.Such.Object")}).AsString(),
            "-2146827859:ActiveX component can't create object");
  DispatchCall(*f.Code(), "Spoil");
  // typeof null would be "object", so the answer "function" shows that the constructor was put
  // back and not merely that the name exists.
  f.Open("function Kind() { return typeof ActiveXObject; }");
  EXPECT_EQ(DispatchCall(*f.Code(), "Kind").AsString(), "function");
  TComClassRegistry::Unregister(clsid);
}

// An engine given back keeps its open script for the next user, but nothing of the last one: the
// items it added are gone, the variables are the new action's, and a global an expression left
// behind does not reach the next. (The runner's events show the action's own wrapper.)
TEST(JavaScriptEngineTest, TheNextUserOfAnEngineSeesNothingOfTheLast) {
  auto engine = MakeObject<TKWActiveJavaScriptEngine>();
  KWScriptingTest::TVariableChain first, second;
  // Evaluates an expression as a condition on the shared engine, for whichever action is bound at
  // the time of the call.
  auto is = [&](const char* expression) { return engine->EvaluateScript("test", expression, "JavaScript"); };
  engine->SetAction(first.Action);
  engine->AddItem("Extra", std::make_shared<TConstants>(), false);
  EXPECT_TRUE(is("Extra.K == 40 && MYVAR == 'one'"));
  // Assigning to an undeclared name creates a global in JavaScript; the value is compared so that
  // the expression itself is true.
  EXPECT_TRUE(is("(leak = 1) == 1"));
  // What the provider does between two users.
  engine->SetAction(nullptr);
  // The same engine object goes through release and allocation here without a provider, so what
  // the next user sees depends on the engine's own cleaning up.
  engine->EngineReleased();
  engine->EngineAllocated();
  engine->SetAction(second.Action);
  // Set after binding and to another value than the first chain's 'one', so that a value kept from
  // the first action would show.
  second.Project->SetVariableValue("MYVAR", Variant("two"));
  EXPECT_TRUE(is("typeof Extra == 'undefined' && typeof leak == 'undefined'"));
  EXPECT_TRUE(is("MYVAR == 'two'"));
}
