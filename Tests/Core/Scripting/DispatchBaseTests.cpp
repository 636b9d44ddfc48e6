#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

using namespace Orvel;

namespace {

// Answers by hand: one member that fails, everything else unknown.
class THandWrapper : public TKWInterfacedDispatchWrapper {
protected:
  TDispID GetIDOfName(const std::string& name) override { return name == "Fail" ? 1 : (name == "Quiet" ? 2 : DISPID_UNKNOWN); }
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
  int Add(int n) { return Value += n; }
  void Twice(int& n) { n *= 2; }

protected:
  TDispID GetIDOfName(const std::string& name) override { return ReflectedIDOfName(name); }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    return InvokeReflected(id, TInvokeKind::Method, args, result);
  }
  bool InvokePropertyPut(TDispID id, const Variant& value) override {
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
  EXPECT_EQ(w->GetIDsOfNames({"Fail", "Nope", "Quiet"}, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  std::vector<Variant> args;
  Variant result;
  TExcepInfo info;
  EXPECT_EQ(w->Invoke(1, TInvokeKind::Method, args, &result, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.Description, "bad input");
  EXPECT_EQ(info.Source, "EConvertError");
  EXPECT_EQ(w->Invoke(2, TInvokeKind::Method, args, &result, &info), E_FAIL);
  EXPECT_EQ(w->Invoke(DISPID_UNKNOWN, TInvokeKind::Method, args, &result, &info), DISP_E_MEMBERNOTFOUND);
  unsigned count = 5;
  EXPECT_EQ(w->GetTypeInfoCount(count), S_OK);
  EXPECT_EQ(count, 0u);
}

TEST(DispatchBaseTest, ClassTablesServeMethodsAndProperties) {
  auto c = std::make_shared<TCounter>();
  std::vector<TDispID> ids;
  ASSERT_EQ(c->GetIDsOfNames({"add", "VALUE", "Twice", "Label"}, ids), S_OK);
  std::vector<Variant> args{Variant(4)};
  Variant result;
  EXPECT_EQ(c->Invoke(ids[0], TInvokeKind::Method, args, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsInteger(), 5);
  EXPECT_EQ(c->Invoke(ids[1], TInvokeKind::PropertyGet, args, &result, nullptr), S_OK);
  EXPECT_EQ(result.AsInteger(), 5);
  std::vector<Variant> byRef{Variant(21)};
  EXPECT_EQ(c->Invoke(ids[2], TInvokeKind::Method, byRef, &result, nullptr), S_OK);
  EXPECT_EQ(byRef[0].AsInteger(), 42) << "a var parameter comes back to the script";
  std::vector<Variant> put{Variant("new")};
  EXPECT_EQ(c->Invoke(ids[3], TInvokeKind::PropertyPut, put, nullptr, nullptr), S_OK);
  EXPECT_EQ(c->Label, "new");
  std::vector<Variant> none;
  TExcepInfo info;
  EXPECT_EQ(c->Invoke(ids[0], TInvokeKind::Method, none, &result, &info), DISP_E_EXCEPTION) << "too few arguments";
}
