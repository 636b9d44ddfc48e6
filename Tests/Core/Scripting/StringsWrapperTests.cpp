// String lists as scripts see them: a fixed set of members, the default indexed member, and
// lists that scripts create through the class-level wrapper.
#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Classes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"

using namespace Orvel;

namespace StringsFixture {

// A native object with a string list of its own.
class THolder : public TWeakReferencedObject {
  ORVEL_CLASS(THolder, TObject)
public:
  // The list is a plain member, so it lives exactly as long as its holder. Whoever hands it out
  // must keep the holder alive, not just the list.
  TStringList Lines;
};

} // namespace StringsFixture

using StringsFixture::THolder;

// Publishes the member under the name "Lines", by which the last test reads it through the
// holder's wrapper.
ORVEL_DEFINE_CLASS(THolder, b) { b.Strings("Lines", &THolder::Lines); }

namespace {

// Tests change the list through W and check it through List, or the other way round. Both reach
// the same object.
class StringsWrapperTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterWrappers();
    // Two name=value lines and one without a separator, so names, values and whole lines can be
    // told apart; "c" is at index 2.
    List = std::make_shared<TStringList>(std::initializer_list<std::string_view>{"a=1", "b=2", "c"});
    W = TDispatchWrapperRegistry::GetDispatchWrapper(List, false);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use W without
    // checking it.
    ASSERT_TRUE(W);
  }

  TDispID Id(const std::string& name) {
    std::vector<TDispID> ids;
    EXPECT_EQ(W->GetIDsOfNames({name}, ids), S_OK) << name;
    return ids.empty() ? DISPID_UNKNOWN : ids[0];
  }
  // Both flags are passed because script syntax such as list(2) does not tell a call from an
  // indexed read.
  HRESULT Get(TDispID id, std::vector<Variant> args, Variant& result, TExcepInfo* info = nullptr) {
    TDispParams p = DispParamsOf(std::move(args));
    return W->Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, p, &result, info);
  }
  HRESULT Put(TDispID id, const Variant& value, std::vector<Variant> index) {
    TDispParams p = PutDispParamsOf(value, std::move(index));
    return W->Invoke(id, DISPATCH_PROPERTYPUT, p, nullptr, nullptr);
  }

  std::shared_ptr<TStringList> List;
  std::shared_ptr<IDispatch> W;
};

} // namespace

TEST_F(StringsWrapperTest, DefaultMemberAndIndexedProperties) {
  Variant result;
  ASSERT_EQ(Get(DISPID_VALUE, {Variant(2)}, result), S_OK) << "list(2)";
  EXPECT_EQ(result.AsString(), "c");
  // The name and the default member share one identifier, so list(2) and list.Strings(2) are the
  // same access.
  EXPECT_EQ(Id("Strings"), DISPID_VALUE);
  EXPECT_EQ(Put(Id("Strings"), Variant("z"), {Variant(2)}), S_OK);
  EXPECT_EQ(List->Get(2), "z");

  ASSERT_EQ(Get(Id("Values"), {Variant("b")}, result), S_OK);
  EXPECT_EQ(result.AsString(), "2");
  // The lower-case name finds the same member. Only the part after the separator changes, so "b=2"
  // becomes "b=9".
  EXPECT_EQ(Put(Id("values"), Variant("9"), {Variant("b")}), S_OK);
  EXPECT_EQ(List->Get(1), "b=9");

  ASSERT_EQ(Get(Id("Names"), {Variant(0)}, result), S_OK);
  EXPECT_EQ(result.AsString(), "a");
  EXPECT_EQ(Put(Id("Names"), Variant("q"), {Variant(0)}), S_OK);
  EXPECT_EQ(List->Get(0), "a=1") << "setting a name changes nothing";

  // Index 0 holds "a=1"; the name stays and the value is replaced.
  EXPECT_EQ(Put(Id("ValueFromIndex"), Variant("7"), {Variant(0)}), S_OK);
  EXPECT_EQ(List->Get(0), "a=7");
  EXPECT_EQ(W->GetMemberKind(Id("Values")), TDispMemberKind::dmkIndexedProperty);
}

TEST_F(StringsWrapperTest, FailuresOfIndexedAndReadOnlyMembers) {
  Variant result;
  EXPECT_EQ(Get(Id("Values"), {}, result), DISP_E_MEMBERNOTFOUND) << "a read without index";
  // Built by hand with the value as its only argument, so there is no index to say which line is
  // meant.
  TDispParams plain{{Variant("x")}, {}};
  EXPECT_EQ(W->Invoke(Id("Strings"), DISPATCH_PROPERTYPUT, plain, nullptr, nullptr), E_FAIL) << "a write without index";
  EXPECT_EQ(Put(Id("Count"), Variant(5), {}), DISP_E_TYPEMISMATCH);
  TExcepInfo info;
  EXPECT_EQ(Get(DISPID_VALUE, {Variant(10)}, result, &info), DISP_E_EXCEPTION) << "outside the list";
  EXPECT_EQ(info.wCode, 9999);
  EXPECT_FALSE(info.Description.empty());
  EXPECT_EQ(Get(DISPID_VALUE, {Variant("two")}, result, &info), DISP_E_EXCEPTION) << "an index that is no number";
}

TEST_F(StringsWrapperTest, MethodsAndPropertiesReachTheList) {
  // Add returns the new line's index: three lines are there already, so 3.
  EXPECT_EQ(DispatchCall(*W, "Add", {Variant("d")}).AsInteger(), 3);
  EXPECT_EQ(DispatchCall(*W, "IndexOf", {Variant("d")}).AsInteger(), 3);
  EXPECT_EQ(DispatchCall(*W, "IndexOfName", {Variant("b")}).AsInteger(), 1);
  // The lines a=1, b=2, c, d become first, a=1, b=2, c, d. Delete(1) then takes out a=1, which
  // leaves four.
  DispatchCall(*W, "Insert", {Variant(0), Variant("first")});
  DispatchCall(*W, "Delete", {Variant(1)});
  EXPECT_EQ(DispatchGet(*W, "Count").AsInteger(), 4);
  EXPECT_EQ(List->Get(0), "first");
  DispatchPut(*W, "NameValueSeparator", Variant(":"));
  EXPECT_EQ(List->NameValueSeparator(), ':');
  // The line break ends each line, the last one too, hence the closing "|" in the text. The new
  // name separator does not rewrite "b=2".
  DispatchPut(*W, "LineBreak", Variant("|"));
  EXPECT_EQ(DispatchGet(*W, "Text").AsString(), "first|b=2|c|d|");
  // Assigning the comma text replaces the whole content: four lines become two.
  DispatchPut(*W, "CommaText", Variant("x,y"));
  EXPECT_EQ(List->Count(), 2);
  DispatchCall(*W, "Clear");
  EXPECT_EQ(List->Count(), 0);
}

TEST_F(StringsWrapperTest, NoAncestorMembersAreVisible) {
  std::vector<TDispID> ids;
  // Names that a wrapper's own base classes might offer must not resolve for a script.
  for (const char* name : {"CreateWrapper", "GetObject", "Invoke", "GetString", "SetValue", "Free"})
    EXPECT_EQ(W->GetIDsOfNames({name}, ids), DISP_E_UNKNOWNNAME) << name;
}

TEST_F(StringsWrapperTest, AListCreatedByAScriptGoesWithItsLastReference) {
  auto cls = TDispatchWrapperRegistry::GetClassDispatchWrapper(&StringListClassInfo());
  ASSERT_TRUE(cls);
  std::weak_ptr<TStringList> made;
  {
    Variant created = DispatchCall(*cls, "Create");
    auto wrapper = std::dynamic_pointer_cast<TStrings_Wrapper>(created.AsInterface());
    ASSERT_TRUE(wrapper);
    EXPECT_TRUE(wrapper->OwnsObject());
    // A weak pointer watches the list without keeping it alive. The inner block ends the life of
    // both strong references, `created` and `wrapper`, before the check.
    made = wrapper->SharedList();
    DispatchCall(*wrapper, "Add", {Variant("line")});
    EXPECT_EQ(made.lock()->Get(0), "line");
  }
  EXPECT_TRUE(made.expired());
}

TEST_F(StringsWrapperTest, AListInsideAnObjectOutlivesTheObjectsOtherOwners) {
  auto holder = std::make_shared<THolder>();
  holder->Lines.Add("kept");
  std::weak_ptr<THolder> alive = holder;
  auto outer = TDispatchWrapperRegistry::GetDispatchWrapper(holder, false);
  Variant lines = DispatchGet(*outer, "Lines");
  auto list = std::dynamic_pointer_cast<IDispatch>(lines.AsInterface());
  ASSERT_TRUE(list);
  EXPECT_FALSE(std::dynamic_pointer_cast<TStrings_Wrapper>(list)->OwnsObject());
  // From here the list wrapper is the only thing left that can keep the holder alive.
  outer.reset();
  holder.reset();
  EXPECT_FALSE(alive.expired()) << "the list wrapper holds the list's owner";
  EXPECT_EQ(DispatchGet(*list, "Text").AsString(), "kept\r\n");
  // `list` and `lines` refer to the same wrapper, so both must be dropped before the holder can
  // go.
  list.reset();
  lines = Variant();
  EXPECT_TRUE(alive.expired());
}
