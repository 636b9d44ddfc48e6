/*
 * Checks the string list in its main roles: lines of a text, a sorted set, name and value pairs,
 * delimited text, and items that carry objects. Several tests keep changing one list, so an index
 * expected later depends on the earlier additions, removals and sorts.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

using namespace Orvel;

namespace {
std::vector<std::string> Items(const TStringList& l) { return l.ToVector(); }
using V = std::vector<std::string>;
// Has no content because the tests only compare which object sits at an index.
struct TTag : IInterface {};
} // namespace

TEST(StringListTest, TextEndsEveryLineAndIgnoresAFinalBreak) {
  TStringList l;
  l.SetText("a\r\nb\nc\rd\r\n");
  EXPECT_EQ(Items(l), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  // The second break closes an empty second line and does not open a third, so the result has two
  // items.
  l.SetText("a\r\n\r\n");
  EXPECT_EQ(Items(l), (V{"a", ""}));
  l.SetText("");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Text(), "");
}

TEST(StringListTest, SortedListsAndDuplicates) {
  // With only the sorted flag given, duplicates are ignored and case does not count, which is why
  // "a" meets the stored "A".
  TStringList l(true);
  l.Add("b");
  l.Add("A");
  l.Add("c");
  EXPECT_EQ(Items(l), (V{"A", "b", "c"}));
  EXPECT_EQ(l.Add("a"), 0) << "a duplicate is ignored and its index returned";
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.IndexOf("B"), 1);
  // The sort order decides where an item stands, so writing or inserting at a chosen index is
  // refused.
  EXPECT_THROW(l.Put(0, "x"), EStringListError);
  EXPECT_THROW(l.Insert(0, "x"), EStringListError);

  l.SetDuplicates(TDuplicates::dupError);
  try {
    l.Add("C");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  l.SetDuplicates(TDuplicates::dupAccept);
  l.Add("b");
  EXPECT_EQ(Items(l), (V{"A", "b", "b", "c"}));

  // The third argument makes case count. Order then follows the character codes, B (66), a (97), b
  // (98), and "B" is no duplicate of "b".
  TStringList cs(true, TDuplicates::dupIgnore, true);
  cs.Add("b");
  cs.Add("B");
  cs.Add("a");
  EXPECT_EQ(Items(cs), (V{"B", "a", "b"}));
  int index;
  EXPECT_FALSE(cs.Find("A", index));
  // A failed Find still sets the index to where the text would be inserted: "A" comes before "B",
  // so 0.
  EXPECT_EQ(index, 0);
}

TEST(StringListTest, IndexErrorsNameTheIndex) {
  TStringList l{"a"};
  try {
    l.Get(3);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  EXPECT_THROW(l.Delete(-1), EStringListError);
}

TEST(StringListTest, NameValuePairs) {
  TStringList l;
  l.Add("Name=Value");
  l.Add("Other=x=y");
  l.Add("NoSeparator");
  EXPECT_EQ(l.Values("name"), "Value");
  // Only the first separator splits the line; later ones belong to the value.
  EXPECT_EQ(l.Values("Other"), "x=y");
  EXPECT_EQ(l.Names(2), "");
  EXPECT_EQ(l.IndexOfName("OTHER"), 1);
  l.SetValue("New", "1");
  EXPECT_EQ(l[3], "New=1");
  // An empty value removes the whole line, so "Other" moves up to index 0, where the last check
  // finds it.
  l.SetValue("Name", "");
  EXPECT_EQ(l.IndexOfName("Name"), -1);
  l.SetValue("Other", "z");
  EXPECT_EQ(l[0], "Other=z");
}

TEST(StringListTest, CommaTextQuotesAndReads) {
  TStringList l{"plain", "with space", "with,comma", "say \"hi\"", ""};
  EXPECT_EQ(l.CommaText(), "plain,\"with space\",\"with,comma\",\"say \"\"hi\"\"\",");
  TStringList r;
  r.SetCommaText(l.CommaText());
  EXPECT_EQ(Items(r), Items(l));

  // Without the strict setting, spaces separate items too, and the spaces around a comma add no
  // empty item.
  r.SetCommaText("a b, c ,\"d e\"");
  EXPECT_EQ(Items(r), (V{"a", "b", "c", "d e"}));
  r.SetCommaText("a,,b,");
  EXPECT_EQ(Items(r), (V{"a", "", "b", ""}));

  // A single empty item has no comma to show it, so it is written as a pair of quotes.
  TStringList one{""};
  EXPECT_EQ(one.CommaText(), "\"\"");

  TStringList strict;
  strict.SetDelimiter(';');
  strict.SetStrictDelimiter(true);
  strict.SetDelimitedText("a b;c");
  EXPECT_EQ(Items(strict), (V{"a b", "c"}));
}

TEST(StringListTest, ObjectsMoveWithTheirItems) {
  auto t1 = std::make_shared<TTag>();
  auto t2 = std::make_shared<TTag>();
  TStringList l;
  l.AddObject("z", t1);
  l.AddObject("a", t2);
  l.Sort();
  EXPECT_EQ(l.GetObject(0), t2);
  EXPECT_EQ(l.IndexOfObject(t1.get()), 1);
  l.Exchange(0, 1);
  EXPECT_EQ(l[0], "z");
  l.Move(0, 1);
  EXPECT_EQ(Items(l), (V{"a", "z"}));
  // The comparer receives indexes, not texts, and negating its result gives descending order.
  l.CustomSort([](const TStringList& s, int a, int b) { return -s.CompareStrings(s[a], s[b]); });
  EXPECT_EQ(Items(l), (V{"z", "a"}));
  EXPECT_EQ(l.GetObject(0), t1);
}
