/*
 * Checks how values cross between scripts and native automation objects. A sample wrapper is
 * pushed into a script realm as the global `obj`; scripts then call it, read and write its members
 * and pass values through it, and the tests compare the script's text result with what the native
 * side received. The realm has to be opened before anything is placed in its globals. The last
 * test follows ownership, from the script's reference to its release with the realm.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeValues.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;

namespace {

// A script object with one of each kind of member: Add (method), Value (property), Item (the
// default indexed property), Fail (a method that raises), Kind (the type code of its argument),
// Same (whether its argument is this very object).
class TSample : public TKWInterfacedDispatchWrapper {
public:
  int Value = 1;
  // Keeps the last echoed argument as it arrived, so that a test can inspect the native value
  // apart from its way back into the script.
  Variant Last;

protected:
  TDispID GetIDOfName(const std::string& name) override {
    // The position in this list is the member's id, so its order must agree with MemberKind and
    // the switch in InvokeMethodOrGet, and the loop bound with its length.
    static const char* names[] = {"Item", "Add", "Value", "Fail", "Kind", "Same", "Echo"};
    for (int i = 0; i < 7; ++i)
      if (SameText(name, names[i])) return i;
    return DISPID_UNKNOWN;
  }
  TDispMemberKind MemberKind(TDispID id) override {
    // Id 0 is the default member, which is why both `obj(2)` and `obj.Item(3)` reach it.
    if (id == 0) return TDispMemberKind::dmkIndexedProperty;
    return id == 2 ? TDispMemberKind::dmkProperty : TDispMemberKind::dmkMethod;
  }
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override {
    switch (id) {
      case 0: result = Variant("item" + VarToStr(args.empty() ? Variant() : args[0])); return true;
      // at() throws when an argument is missing, instead of reading past the end.
      case 1: result = Variant(args.at(0).AsInteger() + args.at(1).AsInteger()); return true;
      case 2: result = Variant(Value); return true;
      case 3: throw EConvertError("bad input");
      // 10 arrives as VT_I4 (3), but 4294967296 is 2^32, too large for 32 bits, and arrives as a
      // double (5), as does 1.5.
      case 4: result = Variant(static_cast<int>(AutomationVarType(args.at(0)))); return true;
      // Compares addresses after the cast, so an equal copy or an object of another type gives
      // false.
      case 5: result = Variant(std::dynamic_pointer_cast<TSample>(args.at(0).AsInterface()).get() == this); return true;
      case 6: Last = args.at(0); result = args.at(0); return true;
    }
    return false;
  }
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>&) override {
    // Only Value can be written, and other ids are refused.
    if (id != 2) return false;
    Value = value.AsInteger();
    return true;
  }
};

std::string Eval(duk_context* ctx, const char* code) {
  std::string out;
  if (duk_peval_string(ctx, code) != 0) out = "error: ";
  // An evaluation leaves one value on the stack, the result or the error. Both are read here and
  // then popped, so the stack stays balanced.
  out += Duk::TextAt(ctx, -1);
  duk_pop(ctx);
  return out;
}

struct TFixture {
  TDukRealm Realm;
  std::shared_ptr<TSample> Sample = std::make_shared<TSample>();
  TFixture() {
    // Opening sets up fresh globals, so `obj` must be stored after it.
    Realm.Open();
    Duk::PushDispatch(Realm.Context(), Sample);
    duk_put_global_string(Realm.Context(), "obj");
  }
  duk_context* Ctx() { return Realm.Context(); }
};

} // namespace

TEST(DuktapeValuesTest, AutomationObjectsReadAsScriptObjects) {
  TFixture f;
  struct TCase {
    const char* script;
    const char* expected;
  } cases[] = {
      {"obj.Add(2, 3)", "5"},
      {"typeof obj.Add", "function"},
      {"obj.value", "1"},
      {"obj.Value = 7; obj.Value", "7"},
      {"obj(2)", "item2"},
      {"obj.Item(3)", "item3"},
      {"'Value' in obj", "true"},
      {"'Nope' in obj", "false"},
      {"typeof obj.Nope", "undefined"},
      {"try { obj.Fail(); } catch (e) { e.message; }", "bad input"},
      {"try { obj.Nope = 1; } catch (e) { e.message; }", "Object doesn't support this property or method"},
      {"obj.Same(obj)", "true"},
      {"obj.Kind(10) + ',' + obj.Kind(1.5) + ',' + obj.Kind(4294967296) + ',' + obj.Kind(true) + ',' + obj.Kind('x') + ',' + obj.Kind(null) + ',' + obj.Kind(undefined)",
       "3,5,5,11,8,1,0"},
      {"var add = obj.Add; add(1, 1)", "2"},
  };
  // The cases share one fixture and run in order: `obj.value` must read 1 before the assignment of
  // 7, which is still there at the end. In the last case `add` is called without `obj` in front
  // and still reaches its object.
  for (const auto& c : cases) EXPECT_EQ(Eval(f.Ctx(), c.script), c.expected) << c.script;
  EXPECT_EQ(f.Sample->Value, 7);
}

TEST(DuktapeValuesTest, TextsAndDatesComeBackUnchanged) {
  TFixture f;
  // U+1F600 is two UTF-16 units inside the script and one character again outside.
  const std::string smile = "a\xF0\x9F\x98\x80z";
  Duk::PushText(f.Ctx(), smile);
  duk_put_global_string(f.Ctx(), "text");
  // The text is 6 bytes of UTF-8 but 4 script units: a, two surrogates, z. The unit at index 1 is
  // the high surrogate d83d.
  EXPECT_EQ(Eval(f.Ctx(), "text.length"), "4");
  EXPECT_EQ(Eval(f.Ctx(), "text.charCodeAt(1).toString(16)"), "d83d");
  EXPECT_EQ(Eval(f.Ctx(), "obj.Echo(text)"), smile);
  EXPECT_EQ(f.Sample->Last.AsString(), smile);

  const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 30, 0);
  Duk::PushVariant(f.Ctx(), Variant::FromDate(when));
  duk_put_global_string(f.Ctx(), "when");
  // getMonth counts from 0, so 1 is added to get February as 2.
  EXPECT_EQ(Eval(f.Ctx(), "when.getFullYear() + '-' + (when.getMonth() + 1) + '-' + when.getDate() + ' ' + when.getHours()"),
            "2024-2-29 13");
  Eval(f.Ctx(), "obj.Echo(when)");
  // The type must be a date, since a plain number could hold the same value and pass the check
  // below.
  ASSERT_EQ(f.Sample->Last.VarType(), varDate);
  // The unit is days, so 1e-8 allows for a little under one millisecond.
  EXPECT_NEAR(f.Sample->Last.AsDateTime(), when, 1e-8);
}

TEST(DuktapeValuesTest, AScriptObjectKeepsItsNativeObjectAlive) {
  // A weak pointer watches the object without keeping it alive.
  std::weak_ptr<TSample> watch;
  {
    TDukRealm realm;
    realm.Open();
    auto sample = std::make_shared<TSample>();
    watch = sample;
    Duk::PushDispatch(realm.Context(), sample);
    duk_put_global_string(realm.Context(), "obj");
    // Drops the test's own reference, leaving the script's as the one that keeps the object alive
    // for the call below.
    sample.reset();
    EXPECT_FALSE(watch.expired()) << "the script still holds it";
    EXPECT_EQ(Eval(realm.Context(), "obj.Add(20, 22)"), "42");
  }
  EXPECT_TRUE(watch.expired()) << "released with the heap";
}
