// The variables object as a script engine calls it: names to identifiers, then Invoke with the
// automation flags.
#include <gtest/gtest.h>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.VariablesCollection.h"
#include "ScriptEngineTestSupport.h"
#include "Support/TestScriptEngine.h"

using namespace Orvel;
using namespace KWScriptingTest;

namespace {

// gtest builds a new fixture for each test and SetUp binds the object to that fixture's Chain.
// Binding forgets earlier numbers, so a test can expect the first variable it names to get 1000.
class VariablesObjectTest : public testing::Test {
protected:
  void SetUp() override {
    InitCore();
    Object = std::dynamic_pointer_cast<IDispatch>(TCoreIoC::Resolve<IVariablesScriptObject>());
    ASSERT_NE(Object, nullptr);
    std::dynamic_pointer_cast<IVariablesScriptObject>(Object)->SetAction(Chain.Action);
  }
  // Asking for an identifier has a side effect: a variable named for the first time takes the next
  // number. The order of IdOf calls in a test therefore decides the numbers it sees. A failed
  // lookup is recorded without ending the test, and the result is then DISPID_UNKNOWN or whatever
  // the object put in the first slot.
  TDispID IdOf(const std::string& name) {
    std::vector<TDispID> ids;
    EXPECT_EQ(Object->GetIDsOfNames({name}, ids), S_OK) << name;
    return ids.empty() ? DISPID_UNKNOWN : ids[0];
  }
  // Gives back the raw HRESULT and drops the exception details, so a test that needs those calls
  // DispatchInvoke itself.
  HRESULT Invoke(TDispID id, uint16_t flags, std::vector<Variant> args, Variant* result = nullptr) {
    TExcepInfo info;
    return DispatchInvoke(*Object, id, flags, std::move(args), result, &info);
  }
  // DispatchGet and DispatchCall report failure by throwing, so this turns the exception back into
  // its code for comparison. S_OK means that nothing was thrown; exceptions of other types pass
  // through.
  HRESULT FailureOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const EOleSysError& e) {
      return e.ErrorCode();
    }
    return S_OK;
  }

  TVariableChain Chain;
  std::shared_ptr<IDispatch> Object;
};

// The first read already numbers MYVAR, which is why the later lookups find it at 1000 and the
// next new names follow at 1001 and 1002.
TEST_F(VariablesObjectTest, AVariableNamedAsAMemberIsReadAndAssignedFromNumber1000) {
  EXPECT_EQ(VarToStr(DispatchGet(*Object, "MYVAR")), "one");
  EXPECT_EQ(IdOf("MYVAR"), 1000);
  EXPECT_EQ(IdOf("myvar"), 1000) << "numbers are given by lower-case name";
  EXPECT_EQ(IdOf("OTHER"), 1001) << "in order of first use";
  EXPECT_EQ(IdOf("SYSVAR"), 1002) << "any variable the action's namespace defines";

  // An assignment goes through to the project's own variable instead of staying in the script
  // object, so both ways of reading must show the new value.
  DispatchPut(*Object, "MyVar", Variant(std::string("changed")));
  EXPECT_EQ(VarToStr(Chain.Project->GetVariableValue("MYVAR")), "changed");
  EXPECT_EQ(VarToStr(DispatchGet(*Object, "MYVAR")), "changed");
  EXPECT_EQ(FailureOf([&] { DispatchGet(*Object, "NOSUCHVAR"); }), DISP_E_UNKNOWNNAME);
}

// GetVariable answers both as a method and as a property read with an argument, and ignores case
// in either name. An unknown name passed as an argument gives E_INVALIDARG, whereas an unknown
// member name gives DISP_E_UNKNOWNNAME.
TEST_F(VariablesObjectTest, GetVariableReadsByNameAndAnUnknownNameIsAnInvalidArgument) {
  EXPECT_EQ(VarToStr(DispatchCall(*Object, "GetVariable", {Variant(std::string("param"))})), "p");
  EXPECT_EQ(VarToStr(DispatchGet(*Object, "getvariable", {Variant(std::string("LOCALVAR"))})), "l");
  EXPECT_EQ(FailureOf([&] { DispatchCall(*Object, "GetVariable", {Variant(std::string("NOPE"))}); }), E_INVALIDARG);
}

TEST_F(VariablesObjectTest, TheCountAndTheIndexCoverLocalParameterAndProjectVariablesAsTheyAreNow) {
  // SYSVAR can still be reached by name, but counting and indexing leave it out.
  EXPECT_EQ(DispatchGet(*Object, "GetCount").AsInteger(), 4) << "the system scope is not listed";
  std::vector<std::string> names;
  for (int i = 0; i < 4; ++i) names.push_back(VarToStr(DispatchCall(*Object, "GetVariableByIndex", {Variant(i)})));
  // Sorting keeps the test independent of the order in which the index walks the scopes.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"LOCALVAR", "MYVAR", "OTHER", "PARAM"}));

  AddText(Chain.Project, "NEWVAR", "n");
  EXPECT_EQ(DispatchGet(*Object, "GetCount").AsInteger(), 5)
      << "a project variable created after the first count is counted";
  // With five variables the valid indexes are 0 to 4, so 5 is the first one past the end and -1
  // the first one below.
  for (int outside : {5, -1})
    EXPECT_EQ(FailureOf([&] { DispatchCall(*Object, "GetVariableByIndex", {Variant(outside)}); }), E_FAIL) << outside;
}

TEST_F(VariablesObjectTest, InvokeAnswersByFlagsAndNumber) {
  // MYVAR is the sole variable numbered here, so it holds 1000, and myVar + 50 below is 1050, a
  // number that was never given out.
  const TDispID myVar = IdOf("MYVAR");
  struct TCase {
    TDispID Id;
    uint16_t Flags;
    std::vector<Variant> Args;
    HRESULT Expected;
  };
  const Variant text(std::string("x"));
  // A variable can be read with the method flag, alone or joined with the get flag, and written
  // with put, putref or both, with or without the method flag. Put joined with get is refused, as
  // is 16, which lies outside the four dispatch flags. The error depends on the number too: a read
  // at 999 finds no member, but a read at 1050, within the variables' range, gives E_FAIL.
  const TCase cases[] = {
      {DISPID_UNKNOWN, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
      {myVar, DISPATCH_METHOD, {}, S_OK},
      {myVar, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, S_OK},
      {myVar, DISPATCH_PROPERTYPUT, {text}, S_OK},
      {myVar, DISPATCH_PROPERTYPUT | DISPATCH_METHOD, {text}, S_OK},
      {myVar, DISPATCH_PROPERTYPUTREF, {text}, S_OK},
      {myVar, DISPATCH_PROPERTYPUTREF | DISPATCH_METHOD, {text}, S_OK},
      {myVar, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, {text}, S_OK},
      {myVar, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF | DISPATCH_METHOD, {text}, S_OK},
      {myVar, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYGET, {text}, DISP_E_MEMBERNOTFOUND},
      {myVar, 16, {}, DISP_E_MEMBERNOTFOUND},
      {TKWVariablesScriptObject::kGetCount, DISPATCH_PROPERTYPUT, {text}, E_FAIL},
      {999, DISPATCH_PROPERTYPUT, {text}, E_FAIL},
      {999, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
      {myVar + 50, DISPATCH_PROPERTYGET, {}, E_FAIL},
      {TKWVariablesScriptObject::kGetVariable, DISPATCH_METHOD, {}, DISP_E_BADPARAMCOUNT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Invoke(c.Id, c.Flags, c.Args), c.Expected) << c.Id << " flags " << c.Flags;
}

TEST_F(VariablesObjectTest, AnErrorWhileServingACallIsReportedAsAnException) {
  TExcepInfo info;
  Variant result;
  // The text "first" cannot become an integer index. Unlike an index out of range, which gives
  // E_FAIL, this conversion error comes back as DISP_E_EXCEPTION, with the exception's message as
  // description and its class name as source.
  HRESULT hr = DispatchInvoke(*Object, IdOf("GetVariableByIndex"), DISPATCH_METHOD, {Variant(std::string("first"))}, &result, &info);
  EXPECT_EQ(hr, DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_EQ(info.Description, "Could not convert variant of type (UnicodeString) into type (Int64)");
  EXPECT_EQ(info.Source, "EVariantTypeCastError");
}

TEST_F(VariablesObjectTest, ANumberGivenOutStopsWorkingWhenItsVariableGoesOrTheObjectIsBoundAgain) {
  const TDispID other = IdOf("OTHER");
  // The number 1000 stays taken after its variable is removed, so MYVAR gets 1001 below instead of
  // inheriting it.
  Chain.Project->RemoveVariable("OTHER");
  EXPECT_EQ(Invoke(other, DISPATCH_PROPERTYGET, {}), E_FAIL);
  EXPECT_EQ(Invoke(other, DISPATCH_PROPERTYPUT, {Variant(1)}), E_FAIL);

  const TDispID myVar = IdOf("MYVAR");
  EXPECT_EQ(myVar, 1001);
  // Binding to the very same action still clears the table. Number 1000, which was OTHER's, then
  // goes to LOCALVAR, so a caller must look names up again after SetAction.
  std::dynamic_pointer_cast<IVariablesScriptObject>(Object)->SetAction(Chain.Action);
  EXPECT_EQ(Invoke(myVar, DISPATCH_PROPERTYGET, {}), E_FAIL) << "numbers are forgotten";
  EXPECT_EQ(IdOf("LOCALVAR"), 1000) << "and start again at 1000";

  std::dynamic_pointer_cast<IVariablesScriptObject>(Object)->SetAction(nullptr);
  std::vector<TDispID> ids;
  EXPECT_EQ(Object->GetIDsOfNames({"MYVAR"}, ids), DISP_E_UNKNOWNNAME) << "unbound, no variable is known";
  EXPECT_EQ(DispatchGet(*Object, "GetCount").AsInteger(), 0);
}

TEST_F(VariablesObjectTest, NamesStopAtTheFirstUnknownOne) {
  std::vector<TDispID> ids;
  EXPECT_EQ(Object->GetIDsOfNames({"GetCount", "MYVAR", "NOPE", "OTHER"}, ids), DISP_E_UNKNOWNNAME);
  // The result has a slot for each requested name even though the lookup stopped at the third, and
  // this check must pass before the slots are indexed.
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], TKWVariablesScriptObject::kGetCount);
  EXPECT_EQ(ids[1], 1000);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);
  // 1001 directly follows MYVAR's 1000, so the unknown name used up no number.
  EXPECT_EQ(IdOf("OTHER"), 1001) << "the name after the unknown one was not numbered";
}

TEST_F(VariablesObjectTest, MembersSayWhatKindTheyAre) {
  const TDispID myVar = IdOf("MYVAR");
  EXPECT_EQ(Object->GetMemberKind(TKWVariablesScriptObject::kGetVariable), TDispMemberKind::dmkMethod);
  EXPECT_EQ(Object->GetMemberKind(TKWVariablesScriptObject::kGetVariableByIndex), TDispMemberKind::dmkMethod);
  EXPECT_EQ(Object->GetMemberKind(TKWVariablesScriptObject::kGetCount), TDispMemberKind::dmkUnknown)
      << "called or read: the caller asks with both flags";
  EXPECT_EQ(Object->GetMemberKind(myVar), TDispMemberKind::dmkProperty);
  // The next number has not been given to a variable yet, so it has no kind, although it lies in
  // the variables' range.
  EXPECT_EQ(Object->GetMemberKind(myVar + 1), TDispMemberKind::dmkUnknown);
  unsigned count = 1;
  EXPECT_EQ(Object->GetTypeInfoCount(count), E_NOTIMPL);
}

TEST_F(VariablesObjectTest, EveryEngineHasItsOwnObjectBoundToItsAction) {
  auto first = MakeObject<KWTest::TTestScriptEngine>();
  auto second = MakeObject<KWTest::TTestScriptEngine>();
  ASSERT_NE(first->VariablesDispatch(), nullptr);
  EXPECT_NE(first->VariablesDispatch(), second->VariablesDispatch());

  // The engine passes its action on to its own variables object. The second engine's object must
  // stay unbound, and clearing the first engine's action must unbind its object again.
  first->SetAction(Chain.Action);
  EXPECT_EQ(VarToStr(DispatchGet(*first->VariablesDispatch(), "MYVAR")), "one");
  std::vector<TDispID> ids;
  EXPECT_EQ(second->VariablesDispatch()->GetIDsOfNames({"MYVAR"}, ids), DISP_E_UNKNOWNNAME);
  first->SetAction(nullptr);
  EXPECT_EQ(first->VariablesDispatch()->GetIDsOfNames({"MYVAR"}, ids), DISP_E_UNKNOWNNAME);
}

} // namespace
