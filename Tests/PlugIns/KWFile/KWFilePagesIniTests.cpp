// The INI pages: one value editor per type, the value carried over when the type changes.
#include <map>

#include "KWFilePagesFixture.h"

namespace {

// Exercises the INI pages, where a type radio decides which one of three value editors is visible
// and the write stores the text of the value together with its type. Switching the radio converts
// the current value for the new editor, so a test has to choose the type, enter the value and only
// then switch. The erase page hides the whole value part and must leave the value properties as
// they were.
class KWFilePagesIniTest : public KWFilePagesTest {};

TEST_F(KWFilePagesIniTest, SwitchingTheTypeCarriesTheValueOver) {
  struct Case {
    const char* from;  // radio
    const char* value; // typed into the editor of `from`
    const char* to;
    const char* shown; // the text of the new editor, or the Boolean caption
  };
  // Text that is no number becomes 0. For a Boolean only the word true counts, with case and outer
  // spaces ignored, so " TRUE " gives True but yes gives False. Of the numbers, 7 gives True and
  // -3 gives False.
  const Case cases[] = {
      {"rbString", "42", "rbInteger", "42"},   {"rbString", "abc", "rbInteger", "0"},
      {"rbString", " TRUE ", "rbBoolean", "True"}, {"rbString", "yes", "rbBoolean", "False"},
      {"rbInteger", "-3", "rbBoolean", "False"}, {"rbInteger", "7", "rbBoolean", "True"},
      {"rbInteger", "7", "rbString", "7"},
  };
  // Leads from a type radio to the editor that belongs to it. The map is const, so it is read with
  // at, which throws for a radio that has no entry.
  const std::map<std::string, std::string> editors = {
      {"rbString", "edtValue"}, {"rbBoolean", "chkValue"}, {"rbInteger", "spnValue"}};
  for (const auto& c : cases) {
    auto read = Make("action.ini.read", {});
    auto page = Open(read);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    m.Click(c.from, true);
    // The value must be entered between the two clicks: the first one brings up the editor and the
    // second one converts what it holds. No row starts from rbBoolean, so this always types into a
    // text or number box.
    m.Edit(editors.at(c.from), c.value);
    m.Click(c.to, true);
    EXPECT_TRUE(m.Visible(editors.at(c.to))) << c.from << " " << c.value;
    EXPECT_FALSE(m.Visible(editors.at(c.from))) << c.from << " " << c.value;
    EXPECT_EQ(m.Text(editors.at(c.to)), c.shown) << c.from << " " << c.value << " -> " << c.to;
    EXPECT_EQ(m.Enabled("chkExpandVars"), std::string(c.to) == "rbString");
  }
}

TEST_F(KWFilePagesIniTest, ABooleanDefaultShowsATickedTrueOnlyForTrue) {
  // Reading a stored default follows the same rule as switching: 1 is not taken as true. The
  // caption has to agree with the tick in each case.
  for (const auto& [stored, ticked] : {std::pair{" TRUE ", true}, {"true", true}, {"1", false}, {"", false}}) {
    auto read = Make("action.ini.read", {{"ValueType", "vtBool"}, {"DefaultValue", stored}});
    auto page = Open(read);
    auto& m = Model(page);
    EXPECT_TRUE(m.Checked("rbBoolean"));
    EXPECT_TRUE(m.Visible("chkValue"));
    EXPECT_EQ(m.Checked("chkValue"), ticked) << stored;
    EXPECT_EQ(m.Text("chkValue"), ticked ? "True" : "False") << stored;
  }
}

TEST_F(KWFilePagesIniTest, ReadPageWritesTheValueBeforeItsTypeSoExpansionIsOnlyForStrings) {
  // The action starts as a string with expansion on. After the switch to integer the 5 must be
  // kept, but the expansion flag must end as False although it was read as True.
  auto read = Make("action.ini.read", {{"ExpandVariablesInValue", "True"}, {"DefaultValue", "5"}});
  auto page = Open(read);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("chkExpandVars"));
  m.Click("rbInteger", true);
  Page(page).WriteActionData(read);
  EXPECT_EQ(GetPropAsString(*read, "ValueType"), "vtInteger");
  EXPECT_EQ(GetPropAsString(*read, "DefaultValue"), "5");
  EXPECT_EQ(GetPropAsString(*read, "ExpandVariablesInValue"), "False");
}

TEST_F(KWFilePagesIniTest, WritePageStoresTheTickAndEraseTouchesOnlyFileAndSection) {
  auto write = Make("action.ini.write", {{"IniFile", "/tmp/a.ini"}});
  auto page = Open(write);
  auto& m = Model(page);
  m.Click("rbBoolean", true);
  m.Click("chkValue", true);
  EXPECT_EQ(m.Text("chkValue"), "True");
  Page(page).WriteActionData(write);
  EXPECT_EQ(GetPropAsString(*write, "NewValue"), "True");
  EXPECT_EQ(GetPropAsString(*write, "ValueType"), "vtBool");

  auto erase = Make("action.ini.section.erase", {{"IniFile", "/tmp/b.ini"}, {"Section", "Old"}});
  // The value is taken from the action instead of being spelled out, so the check holds whatever
  // the default is.
  const std::string before = GetPropAsString(*erase, "ValueName");
  auto erasePage = Open(erase);
  EXPECT_FALSE(Model(erasePage).Visible("pnlValue"));
  Model(erasePage).Edit("edtSection", "New");
  Page(erasePage).WriteActionData(erase);
  EXPECT_EQ(GetPropAsString(*erase, "Section"), "New");
  EXPECT_EQ(GetPropAsString(*erase, "IniFile"), "/tmp/b.ini");
  EXPECT_EQ(GetPropAsString(*erase, "ValueName"), before);

  KWTest::TScriptedUIRunner runner;
  runner.FileDialog(TFileDialogRequest::dkOpenFile, {"/tmp/c.ini"}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.Title, "Select Ini File");
    EXPECT_EQ(r.Filter, "Configuration Files(*.ini)|*.ini|All Files|*.*");
  });
  // m still belongs to the write page, which page keeps alive.
  EXPECT_TRUE(m.Execute("btnIniFile"));
  EXPECT_EQ(m.Text("edtIniFile"), "/tmp/c.ini");
}

} // namespace
