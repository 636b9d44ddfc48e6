/*
 * Drives automation-style wrappers through the dispatch entry points: names are resolved to ids,
 * ids are invoked with flags, and the outcome comes back as a status code, a filled exception
 * record or a C++ exception. Three wrappers feed these paths: one answers by hand to force
 * failures, one goes through its class tables, and one records the arguments it receives. The last
 * test registers a class factory, creates an object by its ProgID and shows that unregistering
 * ends that.
 */
#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

using namespace Orvel;

namespace {

// Answers by hand: one member that fails, everything else unknown.
class THandWrapper : public TKWInterfacedDispatchWrapper {
protected:
  // The comparison is exact, and id 2 exists so that a name can resolve while its invocation is
  // still refused.
  TDispID GetIDOfName(const std::string& name) override { return name == "Fail" ? 1 : (name == "Quiet" ? 2 : DISPID_UNKNOWN); }
  // Throwing and returning false are different failures to the caller: the first becomes
  // DISP_E_EXCEPTION with details, the second plain E_FAIL.
  bool InvokeMethodOrGet(TDispID id, Variant&, int, std::vector<Variant>&) override {
    if (id == 1) throw EConvertError("bad input");
    return false;
  }
};

// Answers through its class tables.
class TCounter : public TKWInterfacedDispatchWrapper {
  ORVEL_CLASS(TCounter, TKWInterfacedDispatchWrapper)
public:
  int Value = 1;
  std::string Label = "c";
  // Returns the new total and keeps it in Value, so a later property read shows the same number.
  int Add(int n) { return Value += n; }
  void Twice(int& n) { n *= 2; }

protected:
  TDispID GetIDOfName(const std::string& name) override { return ReflectedIDOfName(name); }
  TDispMemberKind MemberKind(TDispID id) override { return ReflectedMemberKind(id); }
  // Property reads arrive here too and are passed on with the Method kind. The test reads Value
  // this way.
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    return InvokeReflected(id, TInvokeKind::Method, args, result);
  }
  // The value travels as the only element of an argument list, because InvokeReflected takes its
  // input in that form. Index arguments are not used, and a put has no result to hand back.
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>&) override {
    std::vector<Variant> args{value};
    Variant ignored;
    return InvokeReflected(id, TInvokeKind::PropertyPut, args, ignored);
  }
};

} // namespace

ORVEL_DEFINE_CLASS(TCounter, b) {
  b.Prop("Value", &TCounter::Value);
  b.Prop("Label", &TCounter::Label);
  b.Method("Add", &TCounter::Add).Params({"n"});
  b.Method("Twice", &TCounter::Twice).Params({"n"});
}

TEST(DispatchBaseTest, NamesIdsAndFailures) {
  auto w = std::make_shared<THandWrapper>();
  std::vector<TDispID> ids;
  // One unknown name fails the whole call, yet the id list is still filled, with DISPID_UNKNOWN in
  // the place of that name.
  EXPECT_EQ(w->GetIDsOfNames({"Fail", "Nope", "Quiet"}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(w->GetIDsOfNames({}, ids), DISP_E_UNKNOWNNAME);
  Variant result;
  TExcepInfo info;
  // The error thrown for id 1 does not leave DispatchInvoke. Its message lands in Description and
  // its class name in Source.
  EXPECT_EQ(DispatchInvoke(*w, 1, DISPATCH_METHOD, {}, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_EQ(info.Description, "bad input");
  EXPECT_EQ(info.Source, "EConvertError");
  EXPECT_EQ(DispatchInvoke(*w, 2, DISPATCH_METHOD, {}, &result, &info), E_FAIL);
  EXPECT_EQ(DispatchInvoke(*w, 2, DISPATCH_PROPERTYPUT, {Variant(1)}, nullptr, &info), E_FAIL) << "nothing writable";
  EXPECT_EQ(DispatchInvoke(*w, DISPID_UNKNOWN, DISPATCH_METHOD, {}, &result, &info), DISP_E_MEMBERNOTFOUND);
  // Id 1 throws when it is reached, so getting DISP_E_MEMBERNOTFOUND instead of DISP_E_EXCEPTION
  // shows that these flags are turned down before the method runs.
  for (uint16_t flags : {uint16_t(0), uint16_t(DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT), uint16_t(16)})
    EXPECT_EQ(DispatchInvoke(*w, 1, flags, {}, &result, &info), DISP_E_MEMBERNOTFOUND) << flags;
  // Starts at 5 so that the zero below must have been written by the call.
  unsigned count = 5;
  EXPECT_EQ(w->GetTypeInfoCount(count), S_OK);
  EXPECT_EQ(count, 0u);
}

TEST(DispatchBaseTest, ClassTablesServeMethodsAndProperties) {
  auto c = std::make_shared<TCounter>();
  std::vector<TDispID> ids;
  // Names match in any letter case, and the ids come back in the order asked: ids[0] is Add,
  // ids[1] Value, ids[2] Twice, ids[3] Label.
  ASSERT_EQ(c->GetIDsOfNames({"add", "VALUE", "Twice", "Label"}, ids), S_OK);
  Variant result;
  // Value starts at 1, so adding 4 gives 5. The property read that follows depends on this call
  // having run first.
  EXPECT_EQ(DispatchInvoke(*c, ids[0], DISPATCH_METHOD, {Variant(4)}, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsInteger(), 5);
  EXPECT_EQ(DispatchInvoke(*c, ids[1], DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsInteger(), 5);
  EXPECT_EQ(c->GetMemberKind(ids[0]), TDispMemberKind::dmkMethod);
  EXPECT_EQ(c->GetMemberKind(ids[1]), TDispMemberKind::dmkProperty);
  Variant n(21);
  // ByRef lets Twice reach `n` itself: 21 becomes 42 in the caller's variable.
  EXPECT_EQ(DispatchInvoke(*c, ids[2], DISPATCH_METHOD, {Variant::ByRef(n)}, &result, nullptr), S_OK);
  EXPECT_EQ(n.AsInteger(), 42) << "a var parameter is written back through the reference";
  EXPECT_EQ(DispatchInvoke(*c, ids[3], DISPATCH_PROPERTYPUT, {Variant("new")}, nullptr, nullptr), S_OK);
  EXPECT_EQ(c->Label, "new");
  TExcepInfo info;
  EXPECT_EQ(DispatchInvoke(*c, ids[0], DISPATCH_METHOD, {}, &result, &info), DISP_E_EXCEPTION) << "too few arguments";
  EXPECT_EQ(DispatchGet(*c, "label").AsString(), "new");
  // An unknown name raises EOleSysError, while a known member that fails raises EOleException with
  // the text of the inner error.
  EXPECT_THROW(DispatchCall(*c, "nosuch"), EOleSysError);
  try {
    DispatchCall(*c, "add");
    ADD_FAILURE();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.ErrorCode(), DISP_E_EXCEPTION);
    EXPECT_NE(e.Message().find("Not enough arguments"), std::string::npos) << e.Message();
  }
}

namespace {

// Records how the base hands a put over: the value and the index arguments in written order.
class TIndexed : public TKWInterfacedDispatchWrapper {
public:
  std::vector<Variant> Seen;
  Variant Value;
  std::vector<Variant> LastCall;

protected:
  TDispID GetIDOfName(const std::string& name) override { return name == "Item" ? 7 : DISPID_UNKNOWN; }
  bool InvokeMethodOrGet(TDispID, Variant& result, int, std::vector<Variant>& args) override {
    LastCall = args;
    // The result is the argument count.
    result = Variant(static_cast<int>(args.size()));
    return true;
  }
  bool InvokePropertyPut(TDispID, const Variant& value, const std::vector<Variant>& indexArgs) override {
    Value = value;
    Seen = indexArgs;
    return true;
  }
};

} // namespace

TEST(DispatchBaseTest, ArgumentsArriveInWrittenOrder) {
  auto t = std::make_shared<TIndexed>();
  // The value and the index arguments are given separately here, and must reach InvokePropertyPut
  // still apart and in this order.
  DispatchPut(*t, "Item", Variant("v"), {Variant(1), Variant(2)});
  EXPECT_EQ(t->Value.AsString(), "v");
  ASSERT_EQ(t->Seen.size(), 2u);
  EXPECT_EQ(t->Seen[0].AsInteger(), 1);
  EXPECT_EQ(t->Seen[1].AsInteger(), 2);
  // A put without the named value passes no index arguments.
  TDispParams plain{{Variant("w"), Variant(9)}, {}};
  // The first slot is taken as the value and the 9 is dropped. Seen still held 1 and 2 from the
  // put above, so finding it empty shows that it was overwritten.
  EXPECT_EQ(t->Invoke(7, DISPATCH_PROPERTYPUT, plain, nullptr, nullptr), S_OK);
  EXPECT_EQ(t->Value.AsString(), "w");
  EXPECT_TRUE(t->Seen.empty());
  // Named arguments of a call are neither refused nor set apart.
  TDispParams named{{Variant("b"), Variant("a")}, {5}};
  Variant result;
  // Raw parameters hold the last argument first, so {"b", "a"} reaches the wrapper as "a", "b".
  EXPECT_EQ(t->Invoke(7, DISPATCH_METHOD, named, &result, nullptr), S_OK);
  ASSERT_EQ(t->LastCall.size(), 2u);
  EXPECT_EQ(t->LastCall[0].AsString(), "a");
  EXPECT_EQ(t->LastCall[1].AsString(), "b");
}

TEST(ComLayerTest, ClassRegistryCreatesByProgIdAndClassId) {
  const TGUID clsid = StringToGUID("{0B7F3B0E-4D2A-4C61-9E55-1D2C3B4A5F60}");
  TComClassRegistry::Register(clsid, "Orvel.TestIndexed", [] { return std::make_shared<TIndexed>(); });
  // The ProgID is found although its letter case differs from the registered one.
  auto made = CreateOleObject("orvel.testindexed");
  ASSERT_TRUE(made);
  EXPECT_TRUE(std::dynamic_pointer_cast<TIndexed>(made));
  // Ends both routes, by ProgID and by class id. The registry is reached through static calls, so
  // this also keeps the entry from outlasting the test.
  TComClassRegistry::Unregister(clsid);
  try {
    CreateOleObject("Orvel.TestIndexed");
    ADD_FAILURE();
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), CO_E_CLASSSTRING);
    EXPECT_EQ(e.Message(), "Invalid class string");
  }
  std::shared_ptr<IInterface> none;
  EXPECT_EQ(TComClassRegistry::CreateInstance(clsid, none), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(AutomationVarType(Variant("x")), VT_BSTR);
  Variant target(3);
  // A reference reports the type of its target, here VT_I4.
  EXPECT_EQ(AutomationVarType(Variant::ByRef(target)), VT_I4);
}
