// The dispatch bridge as a script engine meets it: names to identifiers, which members a class
// shows, registrations, and calls with automation arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Core/Orvel.Core.Attributes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"
#include "Core/Utils/Orvel.Core.Classes.Base.h"

using namespace Orvel;

namespace BridgeFixture {

ORVEL_ENUM(TTint, tiRed, tiGreen, tiBlue)

class TExposedBase : public TWeakReferencedObject {
  ORVEL_CLASS(TExposedBase, TObject)
public:
  // Public, but declared on the ancestor, so the wrapper of TExposed must not show it.
  int BaseMethod() { return 1; }
};

// Shows its own public and published methods, except those whose names lie inside the text.
class TExposed : public TExposedBase {
  ORVEL_CLASS(TExposed, TExposedBase)
public:
  int Run() { return 2; }
  int Inspect() { return 3; }
  int Create() { return 4; }
  int Wrap() { return 5; }
  int Secret() { return 6; }
};

// No exposure attributes: published properties, registered methods.
class TCalc : public TWeakReferencedObject {
  ORVEL_CLASS(TCalc, TObject)
public:
  std::string Name = "calc";
  int Level = 7;
  int Ping() { return 1; }
  // Takes 64 bits so that a narrower integer argument has to be widened on the way in.
  int64_t Big(int64_t v) { return v * 2; }
  int Small(int v) { return v + 1; }
  double Half(double v) { return v / 2; }
  std::string Echo(const std::string& s) { return s + "!"; }
  double Stamp() { return 45000.5; }
  TSet<TTint> Tints() { return TSet<TTint>{tiRed}; }
  bool Flag() { return true; }
  void Fail() { throw EConvertError("bad input"); }
  // Changes its argument in place; the caller sees the new value only if the bridge writes it
  // back.
  void Twice(int& n) { n *= 2; }
  std::string NameOf(const std::shared_ptr<TCalc>& other) { return other ? other->Name : "none"; }
  bool IsSelf(const std::shared_ptr<TCalc>& other) { return other.get() == this; }
  // Nothing else holds the new object, so it lives on only through the wrapper that the caller
  // receives.
  std::shared_ptr<TCalc> Child() {
    auto c = std::make_shared<TCalc>();
    c->Name = "child";
    return c;
  }
  // Takes the raw argument list, so no parameter types stand between the caller and the count.
  Variant Gather(const TParamsArray& args) { return Variant(static_cast<int>(args.size())); }
  // Has no setter beside it, which makes the property "Count" read only.
  int GetCount() const { return 3; }
};

class TCalcChild : public TCalc {
  ORVEL_CLASS(TCalcChild, TCalc)
public:
  std::string Label = "derived";
};

// Objects of two classes that carry one name: each keeps its own members.
namespace First {
class TTwin : public TWeakReferencedObject {
  ORVEL_CLASS(TTwin, TObject)
public:
  std::string Alpha = "first";
};
} // namespace First
namespace Second {
class TTwin : public TWeakReferencedObject {
  ORVEL_CLASS(TTwin, TObject)
public:
  // Differs from the other TTwin in both name and type, so members mixed up between the two
  // classes would show at once.
  int Beta = 2;
};
} // namespace Second

// For the first-collection rule: each test uses a class nobody collected before.
class TWideFirst : public TWeakReferencedObject {
  ORVEL_CLASS(TWideFirst, TObject)
public:
  int Ping() { return 1; }
  int Value = 5;
};
class TPlainFirst : public TWeakReferencedObject {
  ORVEL_CLASS(TPlainFirst, TObject)
public:
  int Ping() { return 1; }
  int Value = 5;
};

// A derived property hides the ancestor's of the same alias; an aliased one has only its alias.
class TAliasBase : public TWeakReferencedObject {
  ORVEL_CLASS(TAliasBase, TObject)
public:
  std::string Title = "base";
};
class TAliased : public TAliasBase {
  ORVEL_CLASS(TAliased, TAliasBase)
public:
  // Shown under the alias "Title", the name of the ancestor's property; the two different texts
  // tell which one answered.
  std::string Caption = "derived";
  std::string Inner = "inner";
};

// Global functions of every script.
class TGreeter : public TGlobalWrapper {
  ORVEL_CLASS(TGreeter, TGlobalWrapper)
public:
  std::string Hello(const std::string& who) { return "hello " + who; }
  int Quiet() { return 0; }
};

// Wrapper classes: one for a base class and its descendants, one nearer for a single descendant.
class TShown : public TWeakReferencedObject {
  ORVEL_CLASS(TShown, TObject)
public:
  std::string Tag = "base";
};
class TShownChild : public TShown {
  ORVEL_CLASS(TShownChild, TShown)
};
class TShownSpecial : public TShownChild {
  ORVEL_CLASS(TShownSpecial, TShownChild)
};
class TShownWrapper : public TBaseWrapper {
  ORVEL_CLASS(TShownWrapper, TBaseWrapper)
public:
  // The object is noted before the base class takes over. The cast is unchecked, so this wrapper
  // class may be registered only for TShown and its descendants.
  void CreateWrapper(const TInstanceRef& instance, const TMemberListFilter& filter, bool owns) override {
    Shown = static_cast<TShown*>(instance.Object);
    TBaseWrapper::CreateWrapper(instance, filter, owns);
  }
  std::string Kind() { return "general " + Shown->Tag; }
  // Null until CreateWrapper has run, and Kind and Special read through it without a test. It is a
  // plain pointer that owns nothing.
  TShown* Shown = nullptr;
};
class TSpecialWrapper : public TShownWrapper {
  ORVEL_CLASS(TSpecialWrapper, TShownWrapper)
public:
  std::string Special() { return "special " + Shown->Tag; }
};

// Parameters without an automation type are left out of the list that arguments are checked on.
class TSetTaker : public TWeakReferencedObject {
  ORVEL_CLASS(TSetTaker, TObject)
public:
  // The second parameter is a set, which has no automation type. It exists to make the declared
  // list longer than the one that arguments are checked against.
  int Take(int n, TSet<TTint> tints) { return n + static_cast<int>(tints.Bits()); }
  void Note(const TParamsArray& args) { Seen = static_cast<int>(args.size()); }
  // Minus one means never called, which a call without arguments would turn into 0.
  int Seen = -1;
};

// An object that is its own automation object.
class TSelfDispatch : public TKWInterfacedDispatchWrapper {
  ORVEL_CLASS(TSelfDispatch, TKWInterfacedDispatchWrapper)
};

} // namespace BridgeFixture

using namespace BridgeFixture;

ORVEL_DEFINE_CLASS(TExposedBase, b) { b.Method("BaseMethod", &TExposedBase::BaseMethod).Public(); }
ORVEL_DEFINE_CLASS(TExposed, b) {
  // The first flag is false, so methods of ancestors stay out. The text hides each name found
  // inside it: "Create" and "Wrap" are both parts of "CreateWrapper", while "Run" and "Inspect"
  // are not.
  b.ClassAttr<ExposeMethodsAttribute>(false, true, true, "CreateWrapper");
  b.Method("Run", &TExposed::Run).Public();
  b.Method("Inspect", &TExposed::Inspect);
  b.Method("Create", &TExposed::Create).Public();
  b.Method("Wrap", &TExposed::Wrap).Public();
  b.Method("Secret", &TExposed::Secret).Public().Attr<MemberHideAttribute>();
}
ORVEL_DEFINE_CLASS(TCalc, b) {
  using T = TCalc;
  b.Prop("Name", &T::Name);
  b.Prop("Level", &T::Level);
  b.Prop("Count", &T::GetCount);
  // Left out of RegisterCalcMethods on purpose of the tests: being public is not enough for a
  // class without exposure attributes.
  b.Method("Ping", &T::Ping).Public();
  b.Method("Big", &T::Big).Params({"v"});
  b.Method("Small", &T::Small).Params({"v"});
  b.Method("Half", &T::Half).Params({"v"});
  b.Method("Echo", &T::Echo).Params({"s"});
  b.Method("Stamp", &T::Stamp);
  b.Method("Tints", &T::Tints);
  b.Method("Flag", &T::Flag);
  b.Method("Fail", &T::Fail);
  b.Method("Twice", &T::Twice).Params({"n"});
  b.Method("NameOf", &T::NameOf).Params({"other"});
  b.Method("IsSelf", &T::IsSelf).Params({"other"});
  b.Method("Child", &T::Child);
  b.ScriptMethod("Gather", &T::Gather);
}
ORVEL_DEFINE_CLASS(TCalcChild, b) { b.Prop("Label", &TCalcChild::Label); }
namespace BridgeFixture::First {
ORVEL_DEFINE_CLASS(TTwin, b) { b.Prop("Alpha", &TTwin::Alpha); }
} // namespace BridgeFixture::First
namespace BridgeFixture::Second {
ORVEL_DEFINE_CLASS(TTwin, b) { b.Prop("Beta", &TTwin::Beta); }
} // namespace BridgeFixture::Second
ORVEL_DEFINE_CLASS(TWideFirst, b) {
  b.Prop("Value", &TWideFirst::Value);
  b.Method("Ping", &TWideFirst::Ping).Public();
}
ORVEL_DEFINE_CLASS(TPlainFirst, b) {
  b.Prop("Value", &TPlainFirst::Value);
  b.Method("Ping", &TPlainFirst::Ping).Public();
}
ORVEL_DEFINE_CLASS(TAliasBase, b) { b.Prop("Title", &TAliasBase::Title); }
ORVEL_DEFINE_CLASS(TAliased, b) {
  // Carries the alias of an inherited property and so takes its place, whereas "Outer" below is a
  // name that nobody else uses.
  b.Prop("Caption", &TAliased::Caption).Attr<MemberAliasAttribute>("Title");
  b.Prop("Inner", &TAliased::Inner).Attr<MemberAliasAttribute>("Outer");
}
ORVEL_DEFINE_CLASS(TSelfDispatch, b) { (void)b; }
ORVEL_DEFINE_CLASS(TShown, b) { b.Prop("Tag", &TShown::Tag); }
ORVEL_DEFINE_CLASS(TShownChild, b) { (void)b; }
ORVEL_DEFINE_CLASS(TShownSpecial, b) { (void)b; }
ORVEL_DEFINE_CLASS(TShownWrapper, b) {
  b.ClassAttr<ExposeMethodsAttribute>(false, true, true, "CreateWrapper");
  b.ClassAttr<ExposePropertiesAttribute>(false, true, true, "");
  b.Method("Kind", &TShownWrapper::Kind).Public();
}
ORVEL_DEFINE_CLASS(TSpecialWrapper, b) {
  // Here the first flag is true, so Kind from TShownWrapper is shown beside Special.
  b.ClassAttr<ExposeMethodsAttribute>(true, true, true, "CreateWrapper");
  b.Method("Special", &TSpecialWrapper::Special).Public();
}
ORVEL_DEFINE_CLASS(TSetTaker, b) {
  b.Method("Take", &TSetTaker::Take).Params({"n", "tints"});
  b.ScriptMethod("Note", &TSetTaker::Note);
}
ORVEL_DEFINE_CLASS(TGreeter, b) {
  b.Method("Hello", &TGreeter::Hello).Params({"who"}).Public();
  b.Method("Quiet", &TGreeter::Quiet);
}

namespace {

using Registry = TDispatchWrapperRegistry;

// Each test that calls methods of TCalc comes through here, so none depends on another having run
// first. Repeating it does no harm, because the first method registered under a key stays. Gather
// goes through RegisterScriptFunction, since it was declared with ScriptMethod.
void RegisterCalcMethods() {
  for (const char* m : {"Big", "Small", "Half", "Echo", "Stamp", "Tints", "Flag", "Fail", "Twice", "NameOf", "IsSelf", "Child"})
    Registry::RegisterMethod(&TCalc::StaticClassInfo(), m, "");
  Registry::RegisterScriptFunction(&TCalc::StaticClassInfo(), "Gather", "");
}

bool Knows(IDispatch& d, const std::string& name) {
  std::vector<TDispID> ids;
  return d.GetIDsOfNames({name}, ids) == S_OK;
}

// A failed look-up is recorded, but the test goes on with DISPID_UNKNOWN, so a caller sees the
// failure of its own call too.
TDispID IdOf(IDispatch& d, const std::string& name) {
  std::vector<TDispID> ids;
  EXPECT_EQ(d.GetIDsOfNames({name}, ids), S_OK) << name;
  return ids.empty() ? DISPID_UNKNOWN : ids[0];
}

// A call as an engine makes it; arguments in the order written.
HRESULT Call(IDispatch& d, const std::string& name, std::vector<Variant> args, Variant& result, TExcepInfo* info = nullptr) {
  TDispParams params = DispParamsOf(std::move(args));
  // Both flags are set, so one helper serves methods and property reads: Call with "Level" gives
  // the value of the property.
  return d.Invoke(IdOf(d, name), DISPATCH_METHOD | DISPATCH_PROPERTYGET, params, &result, info);
}

HRESULT Put(IDispatch& d, const std::string& name, const Variant& value) {
  TDispParams params = PutDispParamsOf(value);
  // Neither a result nor an exception record is asked for, so a failing put shows only in the
  // returned code.
  return d.Invoke(IdOf(d, name), DISPATCH_PROPERTYPUT, params, nullptr, nullptr);
}

std::shared_ptr<IDispatch> WrapCalc(const std::shared_ptr<TCalc>& calc) {
  RegisterCalcMethods();
  return Registry::GetDispatchWrapper(calc, false);
}

} // namespace

// ---- Which members a class shows ------------------------------------------------------------

TEST(BridgeMembersTest, ExposeMethodsHidesExcludedNamesAndAncestors) {
  auto w = Registry::GetDispatchWrapper(std::make_shared<TExposed>(), false);
  ASSERT_TRUE(w);
  EXPECT_TRUE(Knows(*w, "Run")) << "public";
  EXPECT_TRUE(Knows(*w, "Inspect")) << "published";
  // Three reasons are covered: the first three names lie within the excluded text, "Secret"
  // carries the hiding attribute, and "BaseMethod" belongs to the ancestor.
  for (const char* hidden : {"Create", "Wrap", "CreateWrapper", "Secret", "BaseMethod"}) EXPECT_FALSE(Knows(*w, hidden)) << hidden;
  Variant result;
  ASSERT_EQ(Call(*w, "run", {}, result), S_OK);
  EXPECT_EQ(result.AsInteger(), 2);
}

TEST(BridgeMembersTest, TheFirstCollectionOfAClassFixesItsMembers) {
  // Wrapped first with public methods: every later wrapper shows them too.
  ASSERT_TRUE(Knows(*Registry::GetDispatchWrapper3(std::make_shared<TWideFirst>(), false, false), "Ping"));
  // The class was collected with its public methods just above. This plain request would not show
  // Ping by itself, as TPlainFirst proves below.
  auto later = Registry::GetDispatchWrapper(std::make_shared<TWideFirst>(), false);
  EXPECT_TRUE(Knows(*later, "Ping"));
  EXPECT_TRUE(Knows(*later, "Value"));
  // Wrapped first plainly: a wider request later changes nothing.
  ASSERT_FALSE(Knows(*Registry::GetDispatchWrapper(std::make_shared<TPlainFirst>(), false), "Ping"));
  // The members settled by the plain wrapper still hold. This is why the two classes must not be
  // wrapped in any other test: an earlier collection would decide the outcome.
  EXPECT_FALSE(Knows(*Registry::GetDispatchWrapper3(std::make_shared<TPlainFirst>(), false, false), "Ping"));
}

TEST(BridgeMembersTest, ClassesOfOneNameKeepTheirOwnMembers) {
  auto first = std::make_shared<First::TTwin>();
  auto second = std::make_shared<Second::TTwin>();
  // The point of the test: with different names, a mix-up between the two classes could not
  // happen.
  ASSERT_EQ(first->ClassName(), second->ClassName());
  auto w1 = Registry::GetDispatchWrapper(first, false);
  auto w2 = Registry::GetDispatchWrapper(second, false);
  EXPECT_TRUE(Knows(*w1, "Alpha"));
  EXPECT_FALSE(Knows(*w1, "Beta"));
  EXPECT_TRUE(Knows(*w2, "Beta"));
  EXPECT_FALSE(Knows(*w2, "Alpha"));
  Variant result;
  ASSERT_EQ(Call(*w2, "Beta", {}, result), S_OK);
  EXPECT_EQ(result.AsInteger(), 2);
}

TEST(BridgeMembersTest, DerivedAliasHidesAncestorAndAliasReplacesName) {
  auto w = Registry::GetDispatchWrapper(std::make_shared<TAliased>(), false);
  Variant result;
  // The derived property answers under the shared name; the inherited one would have given "base".
  ASSERT_EQ(Call(*w, "Title", {}, result), S_OK);
  EXPECT_EQ(result.AsString(), "derived");
  EXPECT_TRUE(Knows(*w, "Outer"));
  EXPECT_FALSE(Knows(*w, "Inner"));
  EXPECT_FALSE(Knows(*w, "Caption"));
}

TEST(BridgeMembersTest, PublishedPropertiesOfAncestorsAndRegisteredMethodsOnly) {
  RegisterCalcMethods();
  // Wraps the descendant although the methods are registered for TCalc, so this also shows that
  // registrations reach descendants.
  auto w = Registry::GetDispatchWrapper(std::make_shared<TCalcChild>(), false);
  for (const char* name : {"Label", "Name", "Level", "Echo", "Gather"}) EXPECT_TRUE(Knows(*w, name)) << name;
  EXPECT_FALSE(Knows(*w, "Ping")) << "public but not registered";
  EXPECT_EQ(w->GetMemberKind(IdOf(*w, "Name")), TDispMemberKind::dmkProperty);
  EXPECT_EQ(w->GetMemberKind(IdOf(*w, "Echo")), TDispMemberKind::dmkMethod);
  EXPECT_EQ(w->GetMemberKind(12345), TDispMemberKind::dmkUnknown);
}

// ---- Name look-up -----------------------------------------------------------------------------

TEST(BridgeNamesTest, AnyLetterCaseReachesOneIdentifier) {
  auto w = WrapCalc(std::make_shared<TCalc>());
  // All the spellings are compared with one identifier, because it is not enough that each of them
  // is found.
  const TDispID id = IdOf(*w, "Level");
  for (const char* spelling : {"level", "LEVEL", "lEvEl"}) EXPECT_EQ(IdOf(*w, spelling), id) << spelling;
}

TEST(BridgeNamesTest, NoNamesUnknownNamesAndNamedArguments) {
  auto w = WrapCalc(std::make_shared<TCalc>());
  std::vector<TDispID> ids;
  EXPECT_EQ(w->GetIDsOfNames({}, ids), E_INVALIDARG);
  EXPECT_EQ(w->GetIDsOfNames({"Nope"}, ids), DISP_E_UNKNOWNNAME);
  // The list is filled even when the look-up fails, with one entry for each name asked.
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  // The member name is resolved and only the parameter name is not, so the call fails as a whole
  // while the first entry is still usable.
  EXPECT_EQ(w->GetIDsOfNames({"Echo", "s"}, ids), DISP_E_UNKNOWNNAME) << "named-argument names";
  EXPECT_NE(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // Starts at 9 so that the 0 below proves the count was written, although the call reports that
  // it is not implemented.
  unsigned count = 9;
  std::shared_ptr<IInterface> info;
  EXPECT_EQ(w->GetTypeInfoCount(count), E_NOTIMPL);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(w->GetTypeInfo(0, info), E_NOTIMPL);
}

// ---- Registrations ----------------------------------------------------------------------------

TEST(BridgeRegistryTest, FirstMethodOfAKeyWinsLastConstantWins) {
  // Both methods claim the name "Step". With the argument 10, Small gives 11 and Big would give
  // 20, so the result tells which one was kept.
  Registry::RegisterMethod(&TCalcChild::StaticClassInfo(), "Small", "Step");
  Registry::RegisterMethod(&TCalcChild::StaticClassInfo(), "Big", "Step");
  auto w = Registry::GetDispatchWrapper(std::make_shared<TCalcChild>(), false);
  Variant result;
  ASSERT_EQ(Call(*w, "step", {Variant(10)}, result), S_OK);
  EXPECT_EQ(result.AsInteger(), 11) << "Small, registered first";

  Registry::RegisterConstant("BridgeK", Variant(1));
  // The same key in another letter case, so it replaces the value 1 instead of adding a second
  // constant.
  Registry::RegisterConstant("bridgek", Variant(2));
  Variant k;
  ASSERT_TRUE(TDispatchWrapperData::FindConstant("BRIDGEK", k));
  EXPECT_EQ(k.AsInteger(), 2);
}

TEST(BridgeRegistryTest, FirstGlobalObjectOfANameWinsNamesWithCase) {
  auto one = std::make_shared<TSelfDispatch>();
  auto two = std::make_shared<TSelfDispatch>();
  Registry::RegisterGlobalObject("BridgeGlobal", one);
  Registry::RegisterGlobalObject("BridgeGlobal", two);
  // Unlike constants, global objects are told apart by letter case, so this is a new name and is
  // accepted.
  Registry::RegisterGlobalObject("bridgeglobal", two);
  std::map<std::string, IDispatch*> found;
  for (const auto& [name, obj] : TDispatchWrapperData::GlobalObjects()) found[name] = obj.get();
  // A name that was never registered would give a null pointer from the map, and the comparison
  // would fail without a crash.
  EXPECT_EQ(found["BridgeGlobal"], static_cast<IDispatch*>(one.get()));
  EXPECT_EQ(found["bridgeglobal"], static_cast<IDispatch*>(two.get()));
}

TEST(BridgeRegistryTest, UnknownMethodIsRefusedByName) {
  // Caught by hand because the message counts as well as the type: it has to name the method.
  try {
    Registry::RegisterMethod(&TCalc::StaticClassInfo(), "X", "");
    FAIL() << "registered a method the class does not have";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No RTTI for method : X");
  }
  EXPECT_THROW(Registry::RegisterMethod(nullptr, "X", ""), Exception);
}

TEST(BridgeRegistryTest, WrapperHoldsItsObjectAndOutlivesCleanup) {
  RegisterCalcMethods();
  auto calc = std::make_shared<TCalc>();
  std::weak_ptr<TCalc> alive = calc;
  // The exchange leaves calc null, so from here on the wrapper is the only owner, and the weak
  // pointer can tell whether it really holds the object.
  auto w = Registry::GetDispatchWrapper(std::exchange(calc, nullptr), false);
  EXPECT_FALSE(alive.expired()) << "the wrapper keeps what it shows";
  // Taken before the clean-up, so the call below goes by identifier alone and needs no name
  // look-up afterwards.
  const TDispID echo = IdOf(*w, "Echo");
  TDispatchWrapperData::Cleanup();
  Variant result;
  TDispParams params = DispParamsOf({Variant("x")});
  EXPECT_EQ(w->Invoke(echo, DISPATCH_METHOD, params, &result, nullptr), S_OK) << "records live while a wrapper holds them";
  EXPECT_EQ(result.AsString(), "x!");
  w.reset();
  // Letting go of the wrapper ends the object too, so the clean-up has left no other owner behind.
  EXPECT_TRUE(alive.expired());
}

TEST(BridgeRegistryTest, GlobalWrapperShowsItsPublicAndPublishedMethodsOnly) {
  Registry::RegisterGlobalWrapper(&TGreeter::StaticClassInfo());
  const auto classes = TDispatchWrapperData::GlobalWrapperClasses();
  // Counted, not just found, so that a class listed twice would fail as well.
  EXPECT_EQ(std::count(classes.begin(), classes.end(), &TGreeter::StaticClassInfo()), 1);
  // Made as a script host makes it: by its class factory.
  auto greeter = std::dynamic_pointer_cast<IDispatch>(TGreeter::StaticClassInfo().CreateInstance());
  ASSERT_TRUE(greeter);
  EXPECT_EQ(DispatchCall(*greeter, "hello", {Variant("you")}).AsString(), "hello you");
  EXPECT_TRUE(Knows(*greeter, "Quiet")) << "published, collected by the registration";
  // These come from the wrapper classes underneath and must not turn into functions of every
  // script.
  for (const char* base : {"CreateWrapper", "CreateGlobalWrapper", "GetObject"}) EXPECT_FALSE(Knows(*greeter, base)) << base;
}

TEST(BridgeRegistryTest, WrapperClassServesDescendantsUnlessANearerOneIsRegistered) {
  Registry::RegisterWrapper(&TShown::StaticClassInfo(), &TShownWrapper::StaticClassInfo());
  Registry::RegisterWrapper(&TShownSpecial::StaticClassInfo(), &TSpecialWrapper::StaticClassInfo());
  // TShown already has a wrapper class and the first one stays. If this one took its place, the
  // child below would be served by TSpecialWrapper.
  Registry::RegisterWrapper(&TShown::StaticClassInfo(), &TSpecialWrapper::StaticClassInfo()); // ignored
  auto child = std::make_shared<TShownChild>();
  child->Tag = "child";
  // TShownChild has no wrapper class of its own, so the one registered for its ancestor TShown is
  // used. Its tag was changed to "child" to show that Kind reads this very object.
  auto w = Registry::GetDispatchWrapper(child, false);
  EXPECT_EQ(DispatchCall(*w, "Kind").AsString(), "general child");
  EXPECT_FALSE(Knows(*w, "Tag")) << "a wrapper class shows its own members";
  auto made = std::make_shared<TShownSpecial>();
  std::weak_ptr<TShownSpecial> kept = made;
  auto special = Registry::GetDispatchWrapper(std::move(made), false);
  EXPECT_FALSE(kept.expired()) << "a wrapper class holds what it wraps";
  // Tag is inherited and untouched here, so it still holds "base".
  EXPECT_EQ(DispatchCall(*special, "Special").AsString(), "special base");
  EXPECT_EQ(DispatchCall(*special, "Kind").AsString(), "general base") << "inherited through its attribute";
  // The way back ends at the wrapper object, not at the TShownSpecial inside it, unlike a plain
  // bridge wrapper, which gives the object it shows. The dynamic cast finds the TObject part, so
  // that like addresses are compared.
  EXPECT_EQ(Registry::ObjectFromVar(Variant(std::static_pointer_cast<IInterface>(special))).get(),
            dynamic_cast<TObject*>(special.get()))
      << "a wrapper class shows itself";
}

// ---- Invocation -------------------------------------------------------------------------------

TEST(BridgeInvokeTest, ArgumentTypesAgainstParameterTypes) {
  // The cases below show that arguments are matched by type with little conversion: a Boolean
  // passes for an integer, but the text "3" does not, nor does an integer for a double.
  auto w = WrapCalc(std::make_shared<TCalc>());
  struct TCase {
    const char* method;
    Variant arg;
    HRESULT expected;
    const char* what;
  } cases[] = {
      {"Big", Variant::FromInteger(21, VT_I2), S_OK, "a 16-bit integer for a 64-bit parameter"},
      {"Small", Variant(true), S_OK, "a Boolean for an integer"},
      {"Small", Variant(2.5), DISP_E_TYPEMISMATCH, "a double for an integer"},
      {"Small", Variant::FromInteger(3, VT_UI4), DISP_E_TYPEMISMATCH, "an unsigned integer"},
      {"Small", Variant("3"), DISP_E_TYPEMISMATCH, "a text for an integer"},
      {"Small", Variant::Null(), DISP_E_TYPEMISMATCH, "Null"},
      {"Half", Variant::FromDate(3.0), S_OK, "a date for a double"},
      {"Half", Variant(3), DISP_E_TYPEMISMATCH, "an integer for a double"},
      {"Echo", Variant("a"), S_OK, "a text for a text"},
      {"Echo", Variant(5), DISP_E_TYPEMISMATCH, "a number for a text"},
  };
  for (const auto& c : cases) {
    Variant result;
    EXPECT_EQ(Call(*w, c.method, {c.arg}, result), c.expected) << c.what;
  }
  Variant result;
  ASSERT_EQ(Call(*w, "Big", {Variant::FromInteger(21, VT_I2)}, result), S_OK);
  // The result follows the declared 64-bit return type, not the 16-bit argument: 21 comes back as
  // 42 in a VT_I8.
  EXPECT_EQ(result.VarType(), VT_I8);
  EXPECT_EQ(result.AsInt64(), 42);
}

TEST(BridgeInvokeTest, CountsNamedArgumentsAndPuts) {
  auto calc = std::make_shared<TCalc>();
  auto w = WrapCalc(calc);
  Variant result;
  // Small takes one parameter, so two arguments are refused before the call. None at all gets past
  // that check and fails only inside the call, hence the different code below.
  EXPECT_EQ(Call(*w, "Small", {Variant(1), Variant(2)}, result), DISP_E_BADPARAMCOUNT);
  TExcepInfo info;
  EXPECT_EQ(Call(*w, "Small", {}, result, &info), DISP_E_EXCEPTION) << "no arguments pass the count check";
  TDispParams named = DispParamsOf({Variant(1)});
  // One named argument is enough for a refusal, even though the value itself would fit.
  named.NamedArgs.push_back(0);
  EXPECT_EQ(w->Invoke(IdOf(*w, "Small"), DISPATCH_METHOD, named, &result, nullptr), DISP_E_NONAMEDARGS);

  // Puts convert where method arguments do not: 42 becomes the text "42", yet Echo refuses a
  // number. A text that cannot become a number, as for "Level" next, ends as an exception and not
  // as a type mismatch.
  EXPECT_EQ(Put(*w, "Name", Variant(42)), S_OK) << "a number put into a text property";
  EXPECT_EQ(calc->Name, "42");
  EXPECT_EQ(Put(*w, "Level", Variant("x")), DISP_E_EXCEPTION);
  EXPECT_EQ(Put(*w, "Count", Variant(1)), DISP_E_TYPEMISMATCH) << "read only";
  EXPECT_EQ(Put(*w, "Level", Variant()), DISP_E_TYPEMISMATCH) << "nothing to set";
  EXPECT_EQ(Put(*w, "Echo", Variant(1)), E_FAIL) << "a method";
  TDispParams put = PutDispParamsOf(Variant(1));
  // An unknown identifier gives E_FAIL for a put but DISP_E_MEMBERNOTFOUND for a call, so the two
  // paths are checked apart.
  EXPECT_EQ(w->Invoke(777, DISPATCH_PROPERTYPUT, put, nullptr, nullptr), E_FAIL);
  TDispParams none;
  EXPECT_EQ(w->Invoke(777, DISPATCH_METHOD, none, &result, nullptr), DISP_E_MEMBERNOTFOUND);
  // Level can be read and can be written, but a request for both at once is refused.
  EXPECT_EQ(w->Invoke(IdOf(*w, "Level"), DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, put, &result, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST(BridgeInvokeTest, ResultsByDeclaredType) {
  auto w = WrapCalc(std::make_shared<TCalc>());
  Variant result;
  ASSERT_EQ(Call(*w, "Stamp", {}, result), S_OK);
  // The value could pass for a date with a time, but the declared type is double, so it stays a
  // plain number.
  EXPECT_EQ(result.VarType(), VT_R8);
  ASSERT_EQ(Call(*w, "Tints", {}, result), S_OK);
  // A set has no automation type. The call still succeeds, and the caller gets Null in its place.
  EXPECT_TRUE(result.IsNull()) << "a set";
  ASSERT_EQ(Call(*w, "Flag", {}, result), S_OK);
  EXPECT_EQ(result.VarType(), VT_BOOL);
  ASSERT_EQ(Call(*w, "Child", {}, result), S_OK);
  auto child = std::dynamic_pointer_cast<IDispatch>(result.AsInterface());
  ASSERT_TRUE(child) << "an object comes back wrapped";
  // Reads through the returned wrapper, which shows that the new object is still alive after Child
  // has returned.
  EXPECT_EQ(DispatchGet(*child, "Name").AsString(), "child");
  ASSERT_EQ(Call(*w, "Gather", {Variant(1), Variant("a"), Variant(2.5)}, result), S_OK);
  EXPECT_EQ(result.AsInteger(), 3) << "a script function takes the arguments as they are";
  ASSERT_EQ(Call(*w, "Level", {}, result), S_OK);
  EXPECT_EQ(result.VarType(), VT_I4);
}

TEST(BridgeInvokeTest, SetParametersShortenTheCheckedListScriptProceduresTakeAll) {
  Registry::RegisterMethod(&TSetTaker::StaticClassInfo(), "Take", "");
  Registry::RegisterScriptProc(&TSetTaker::StaticClassInfo(), "Note", "");
  auto taker = std::make_shared<TSetTaker>();
  auto w = Registry::GetDispatchWrapper(taker, false);
  Variant result;
  // Take declares two parameters, but the set is left out of the checked list, so only one
  // argument is allowed and two are too many. A single one passes the check and then fails because
  // the method needs both.
  EXPECT_EQ(Call(*w, "Take", {Variant(1), Variant(2)}, result), DISP_E_BADPARAMCOUNT) << "every argument";
  TExcepInfo info;
  EXPECT_EQ(Call(*w, "Take", {Variant(1)}, result, &info), DISP_E_EXCEPTION) << "one fewer fails in the call";
  // Three arguments of mixed kinds, Null among them: nothing is checked or converted, and Seen
  // counts them all.
  ASSERT_EQ(Call(*w, "Note", {Variant(1), Variant("two"), Variant::Null()}, result), S_OK);
  EXPECT_EQ(taker->Seen, 3);
  EXPECT_TRUE(result.IsNull()) << "a script procedure gives no value";
}

TEST(BridgeInvokeTest, NativeErrorsFillTheExceptionRecord) {
  auto w = WrapCalc(std::make_shared<TCalc>());
  Variant result;
  TExcepInfo info;
  ASSERT_EQ(Call(*w, "Fail", {}, result, &info), DISP_E_EXCEPTION);
  // The code is the same fixed number whatever was thrown; the message goes to the description and
  // the name of the exception class to the source.
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_EQ(info.Description, "bad input");
  EXPECT_EQ(info.Source, "EConvertError");
}

TEST(BridgeInvokeTest, WrappedObjectsArriveNativeAndVarParametersWriteBack) {
  auto calc = std::make_shared<TCalc>();
  auto w = WrapCalc(calc);
  auto other = std::make_shared<TCalc>();
  other->Name = "other";
  Variant result;
  // The argument is a wrapper, but NameOf expects a TCalc, so the bridge has to unwrap it before
  // the call.
  ASSERT_EQ(Call(*w, "NameOf", {Variant(std::static_pointer_cast<IInterface>(Registry::GetDispatchWrapper(other, false)))}, result), S_OK);
  EXPECT_EQ(result.AsString(), "other");
  // The wrapper is passed to a method of the object it shows. IsSelf compares addresses, so a copy
  // with equal fields would give false.
  ASSERT_EQ(Call(*w, "IsSelf", {Variant(std::static_pointer_cast<IInterface>(w))}, result), S_OK);
  EXPECT_TRUE(result.AsBoolean()) << "the native object itself, not a copy";

  Variant n(21);
  // Passed by reference, so the doubled value lands in n itself: 21 becomes 42. Twice returns
  // nothing, which leaves n as the only place to look.
  ASSERT_EQ(Call(*w, "Twice", {Variant::ByRef(n)}, result), S_OK);
  EXPECT_EQ(n.AsInteger(), 42);
}
