/*
 * Checks the Scripting.Dictionary object the way a script reaches it, by calling members by name
 * or by dispatch number. The tests cover how keys are matched, the order in which they are kept,
 * enumeration, the compare mode and the error numbers of refused calls. Each test creates its own
 * dictionary, and the steps inside a test build on one another. Failures are turned into numbers
 * by ErrorNumber so that they can be compared with what a script would see.
 */
#include "ScriptObjectsTestSupport.h"

using namespace Orvel;
using namespace KWTest;

namespace {

// Turns variants into strings so that a whole list can be compared at once. The kind of a value is
// lost on the way: the number 1 and the text "1" look alike here, so tests about key kinds go
// through Item instead.
std::vector<std::string> Texts(const std::vector<Variant>& items) {
  std::vector<std::string> out;
  for (const auto& v : items) out.push_back(VarToStr(v));
  return out;
}

} // namespace

TEST(ScriptObjectsDictionaryTest, KeysOfDifferentKindsStayApart) {
  auto d = Create("Scripting.Dictionary");
  DispatchCall(*d, "Add", {Variant(1), Variant("number")});
  DispatchCall(*d, "Add", {Variant("1"), Variant("text")});
  DispatchCall(*d, "Add", {Variant("a"), Variant("lower")});
  DispatchCall(*d, "Add", {Variant("A"), Variant("upper")}); // binary compare: another key
  EXPECT_EQ(DispatchGet(*d, "Count").AsInteger(), 4);
  EXPECT_EQ(DispatchGet(*d, "Item", {Variant(1)}).AsString(), "number");
  EXPECT_EQ(DispatchGet(*d, "Item", {Variant("1")}).AsString(), "text");
  // Numbers match by value, whatever their type.
  EXPECT_EQ(DispatchGet(*d, "Item", {Variant(1.0)}).AsString(), "number");
  // A 16-bit integer finds the entry added with a plain integer key.
  EXPECT_EQ(DispatchGet(*d, "Item", {Variant::FromInteger(1, varSmallint)}).AsString(), "number");
  std::string text;
  // 1.0 equals the existing key 1, so this is a duplicate and raises 457.
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*d, "Add", {Variant(1.0), Variant("again")}); }, &text), 457);
  EXPECT_EQ(text, "This key is already associated with an element of this collection");
  EXPECT_EQ(DispatchGet(*d, "Count").AsInteger(), 4) << "a refused Add changes nothing";
}

TEST(ScriptObjectsDictionaryTest, ItemReadsAddPutsReplaceAndTheDefaultMemberIsItem) {
  auto d = Create("Scripting.Dictionary");
  // Reading a missing key adds it with Empty.
  EXPECT_TRUE(DispatchGet(*d, "Item", {Variant("ghost")}).IsEmpty());
  // The read above already inserted the key, which is why Count is 2 after "n" is put, not 1.
  EXPECT_TRUE(DispatchCall(*d, "Exists", {Variant("ghost")}).AsBoolean());
  // The first put adds the key and the second replaces its value, so neither raises the duplicate
  // error that Add would.
  DispatchPut(*d, "Item", Variant(5), {Variant("n")});
  DispatchPut(*d, "Item", Variant(6), {Variant("n")});
  EXPECT_EQ(DispatchGet(*d, "Count").AsInteger(), 2);
  // d("n") and d("n") = 7 call DISPID 0.
  Variant v;
  // In a script, d("n") can be a call or a property read, so both flags are passed together.
  ASSERT_EQ(DispatchInvoke(*d, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant("n")}, &v, nullptr), S_OK);
  EXPECT_EQ(v.AsInteger(), 6);
  // In a raw property put the new value comes last, after the key, whereas DispatchPut takes it
  // before the key.
  ASSERT_EQ(DispatchInvoke(*d, DISPID_VALUE, DISPATCH_PROPERTYPUT, {Variant("n"), Variant(7)}, nullptr, nullptr), S_OK);
  EXPECT_EQ(DispatchGet(*d, "Item", {Variant("n")}).AsInteger(), 7);
}

TEST(ScriptObjectsDictionaryTest, OrderSurvivesRemoveRenameAndReAdd) {
  auto d = Create("Scripting.Dictionary");
  // Each value is its key doubled, so a value that strays to another key would show.
  for (const char* k : {"a", "b", "c", "d"}) DispatchCall(*d, "Add", {Variant(k), Variant(std::string(k) + k)});
  DispatchCall(*d, "Remove", {Variant("b")});
  DispatchCall(*d, "Add", {Variant("b"), Variant("new")});
  DispatchPut(*d, "Key", Variant("C"), {Variant("c")}); // renamed in place
  // Removing b gives up its place, so the re-added b comes last, while the renamed key stays
  // between a and d.
  EXPECT_EQ(Texts(Items(DispatchCall(*d, "Keys"))), (std::vector<std::string>{"a", "C", "d", "b"}));
  EXPECT_EQ(Texts(Items(DispatchCall(*d, "Items"))), (std::vector<std::string>{"aa", "cc", "dd", "new"}));
  EXPECT_FALSE(DispatchCall(*d, "Exists", {Variant("c")}).AsBoolean());
  EXPECT_EQ(DispatchGet(*d, "Item", {Variant("C")}).AsString(), "cc");
  // For Each over the dictionary gives its keys.
  EXPECT_EQ(Texts(Enumerated(*d)), (std::vector<std::string>{"a", "C", "d", "b"}));
  DispatchCall(*d, "RemoveAll");
  EXPECT_EQ(DispatchGet(*d, "Count").AsInteger(), 0);
  EXPECT_TRUE(Enumerated(*d).empty());
}

TEST(ScriptObjectsDictionaryTest, EnumeratorIsASnapshotWithSkipAndReset) {
  auto d = Create("Scripting.Dictionary");
  for (int i = 1; i <= 3; ++i) DispatchCall(*d, "Add", {Variant(i), Variant()});
  Variant e;
  // This is the request behind For Each; the result is an interface that must be cast before it
  // can be stepped through.
  ASSERT_EQ(DispatchInvoke(*d, DISPID_NEWENUM, DISPATCH_PROPERTYGET, {}, &e, nullptr), S_OK);
  auto en = std::dynamic_pointer_cast<IEnumVARIANT>(e.AsInterface());
  ASSERT_TRUE(en);
  DispatchCall(*d, "Add", {Variant(4), Variant()}); // later changes do not disturb a running loop
  std::vector<Variant> got;
  EXPECT_EQ(en->Skip(1), S_OK);
  // Five are asked for, but after the skip only 2 and 3 remain, so the call hands those over and
  // returns S_FALSE. Key 4 is absent because it was added after the enumerator was made.
  EXPECT_EQ(en->Next(5, got), S_FALSE);
  EXPECT_EQ(Texts(got), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(en->Skip(1), S_FALSE);
  EXPECT_EQ(en->Reset(), S_OK);
  // Emptied so that the check below sees only what is read after the reset.
  got.clear();
  EXPECT_EQ(en->Next(1, got), S_OK);
  EXPECT_EQ(Texts(got), (std::vector<std::string>{"1"}));
}

TEST(ScriptObjectsDictionaryTest, TextCompareModeFoldsCaseAndIsSetOnlyWhileEmpty) {
  auto d = Create("Scripting.Dictionary");
  // Mode 1 is text comparison. It has to be set before the first Add, since the change attempted
  // at the end of this test raises 5 once a key is stored.
  DispatchPut(*d, "CompareMode", Variant(1));
  EXPECT_EQ(DispatchGet(*d, "CompareMode").AsInteger(), 1);
  DispatchCall(*d, "Add", {Variant("Path"), Variant("/usr")});
  EXPECT_TRUE(DispatchCall(*d, "Exists", {Variant("PATH")}).AsBoolean());
  EXPECT_EQ(ErrorNumber([&] { DispatchCall(*d, "Add", {Variant("path"), Variant("x")}); }), 457);
  EXPECT_EQ(Texts(Items(DispatchCall(*d, "Keys"))), (std::vector<std::string>{"Path"})) << "the key keeps its spelling";
  EXPECT_EQ(ErrorNumber([&] { DispatchPut(*d, "CompareMode", Variant(0)); }), 5);
}

TEST(ScriptObjectsDictionaryTest, FailuresCarryTheirNumbers) {
  auto d = Create("Scripting.Dictionary");
  DispatchCall(*d, "Add", {Variant("a"), Variant(1)});
  DispatchCall(*d, "Add", {Variant("b"), Variant(2)});
  // Each case pairs a call with the number it must raise. All of them work on the same dictionary
  // and must leave it unchanged, which the last check of the test confirms.
  struct TCase {
    const char* What;
    std::function<void()> Call;
    int32_t Number;
  } cases[] = {
      {"Remove of a missing key", [&] { DispatchCall(*d, "Remove", {Variant("zz")}); }, 32811},
      {"Key rename of a missing key", [&] { DispatchPut(*d, "Key", Variant("q"), {Variant("zz")}); }, 32811},
      {"Key rename onto a key there", [&] { DispatchPut(*d, "Key", Variant("b"), {Variant("a")}); }, 457},
      {"Add with one argument", [&] { DispatchCall(*d, "Add", {Variant("c")}); }, 450},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumber(c.Call), c.Number) << c.What;
  std::string text;
  // The returned number is ignored because the table has already checked it; only the text is
  // wanted here.
  ErrorNumber([&] { DispatchCall(*d, "Remove", {Variant("zz")}); }, &text);
  EXPECT_EQ(text, "Element not found");
  EXPECT_EQ(Texts(Items(DispatchCall(*d, "Keys"))), (std::vector<std::string>{"a", "b"})) << "nothing changed";
}
