// The pages of the text actions, driven as a person would.
#include <climits>

#include "KWFilePagesFixture.h"

namespace {

// Adds one shortcut to the page fixture: the behaviour frame is opened by its class name instead
// of by its position among the action's pages.
class KWFilePagesTextTest : public KWFilePagesTest {
protected:
  std::shared_ptr<TObject> Behaviour(const std::shared_ptr<TKWAction>& find) {
    return OpenPage("TTextFindBehaviourFrame", find);
  }
};

TEST_F(KWFilePagesTextTest, BehaviourCaptionsSpeakOfOneMatchOrMany) {
  // Starting from 1 and 3 shows both caption forms at once: 1 gives "IS" or "match.", 3 gives
  // "ARE" or "matches.".
  auto find = Make("action.text.findreplace", {{"TextFindBehaviour", "tfFailOnLess"}, {"FailMatchCount", "1"},
                                               {"FailOnMoreMatchCount", "3"}});
  auto page = Behaviour(find);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Behaviour");
  EXPECT_EQ(m.Text("rbFailOnLess"), "Fail if there is LESS than");
  EXPECT_EQ(m.Text("lblLess"), "match.");
  EXPECT_EQ(m.Text("rbFailOnMore"), "Fail if there are MORE than");
  EXPECT_EQ(m.Text("lblMore"), "matches.");
  EXPECT_TRUE(m.Enabled("spnLess"));
  EXPECT_FALSE(m.Enabled("spnMore"));
  m.Edit("spnLess", "2");
  EXPECT_EQ(m.Text("rbFailOnLess"), "Fail if there are LESS than");
  // spnMore is disabled at this point, and its caption still has to follow the edited number.
  m.Edit("spnMore", "1");
  EXPECT_EQ(m.Text("lblMore"), "match.");
  m.Click("rbFailOnMore", true);
  EXPECT_FALSE(m.Checked("rbFailOnLess"));
  EXPECT_FALSE(m.Enabled("spnLess"));
  EXPECT_TRUE(m.Enabled("spnMore"));
}

// The boxes reach 1E32 and 1E36; the counts are 32-bit and must never wrap to a negative count.
TEST_F(KWFilePagesTextTest, BehaviourCountsAboveTheIntegerRangeAreCapped) {
  struct Case {
    const char* typed;
    int stored;
  };
  // INT_MAX is 2147483647, so the first row is the last value that fits and the second is one past
  // it. 4294967297 is 2^32 + 1 and would turn into a harmless-looking 1 if it were cut to 32 bits.
  // A number below zero becomes 0, and text that is no number leaves the stored 5.
  const Case cases[] = {{"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"4294967297", INT_MAX},
                        {"1E32", INT_MAX},       {"-4", 0},             {"12", 12},
                        {"many", 5}};
  for (const auto& c : cases) {
    auto find = Make("action.text.findreplace", {{"FailMatchCount", "5"}, {"FailOnMoreMatchCount", "5"}});
    auto page = Behaviour(find);
    ASSERT_TRUE(page);
    // The two radios exclude each other, so at least one of these boxes belongs to an option that
    // is not chosen. Its count has to be written all the same.
    Model(page).Edit("spnLess", c.typed);
    Model(page).Edit("spnMore", c.typed);
    Page(page).WriteActionData(find);
    EXPECT_EQ(GetPropAsString(*find, "FailMatchCount"), std::to_string(c.stored)) << c.typed;
    EXPECT_EQ(GetPropAsString(*find, "FailOnMoreMatchCount"), std::to_string(c.stored)) << c.typed;
  }
}

TEST_F(KWFilePagesTextTest, BehaviourWithoutAFailRadioPutsTheCountIntoTheChosenVariable) {
  NS->AddVariable("HITS", "Test", btString, "", "", false, false, false, "", "");
  // The name is stored in lower case while the variable is HITS. The list finds it regardless of
  // case, and writing the page stores the spelling of the list.
  auto find = Make("action.text.findreplace", {{"TextFindBehaviour", "tfPutIntoVar"}, {"PutCountIntoVar", "hits"},
                                               {"FileSetCountAllMatches", "True"}});
  auto page = Behaviour(find);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("rbPutIntoVar"));
  EXPECT_TRUE(m.Enabled("cboCountVar"));
  // Entry 0 is the blank one, so a variable that was found has index 1 or more. The assertion ends
  // the test before a -1 could be turned into a huge size_t subscript.
  ASSERT_GE(m.ItemIndex("cboCountVar"), 1);
  EXPECT_EQ(m.Items("cboCountVar")[0], "") << "an empty first entry";
  EXPECT_EQ(m.Items("cboCountVar")[size_t(m.ItemIndex("cboCountVar"))], "HITS");
  EXPECT_TRUE(m.Checked("rbCountAll"));
  m.Click("rbCountEach", true);
  Page(page).WriteActionData(find);
  EXPECT_EQ(GetPropAsString(*find, "TextFindBehaviour"), "tfPutIntoVar");
  EXPECT_EQ(GetPropAsString(*find, "PutCountIntoVar"), "HITS");
  EXPECT_EQ(GetPropAsString(*find, "FileSetCountAllMatches"), "False");

  m.Click("rbDontFail", true);
  EXPECT_FALSE(m.Enabled("cboCountVar"));
  Page(page).WriteActionData(find);
  EXPECT_EQ(GetPropAsString(*find, "TextFindBehaviour"), "tfDontFail");
  EXPECT_EQ(GetPropAsString(*find, "PutCountIntoVar"), "HITS") << "a disabled list still writes its entry";
}

} // namespace
