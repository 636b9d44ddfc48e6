// The pages of the variable actions: Save and Load Variables, Log Variable Values, Replace
// Variables.
#include "KWFilePagesFixture.h"

namespace {

// Fixture for the variable pages. It adds three known string variables and offers lookups by row
// name, because the lists also hold variables the test did not add and row numbers are therefore
// not fixed.
class KWFilePagesVariablesTest : public KWFilePagesTest {
protected:
  void SetUp() override {
    KWFilePagesTest::SetUp();
    for (const char* name : {"ALPHA", "BETA", "GAMMA"}) NS->AddVariable(name, "Test", btString, "", "", false, false, false, "", "");
  }
  // Gives the index of the row whose text equals the name exactly, or -1. Names stored in another
  // case, such as beta, have to be looked up as the list shows them, here BETA.
  static int Row(TKWControlModel& m, const std::string& control, const std::string& name) {
    const auto& items = m.Items(control);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == name) return int(i);
    return -1;
  }
  // A string-list property as the stored text.
  static std::string Lines(const TObject& o, const char* property) {
    // The property has to exist on the object, since the result of the lookup is dereferenced.
    // Each entry ends in CR LF, so a list with BETA alone reads "BETA\r\n" and an empty list reads
    // "".
    return TValueUtils::ValueToString(TValue::Of(o, *FindPropInfo(o, property)));
  }
  // A name without a row counts as not ticked, so a false answer alone does not prove that the row
  // is there. The row test comes first to keep -1 from being used as an index.
  static bool Ticked(TKWControlModel& m, const std::string& control, const std::string& name) {
    const int row = Row(m, control, name);
    return row >= 0 && m.Control(control).ItemChecked[size_t(row)];
  }
};

TEST_F(KWFilePagesVariablesTest, LoadGridKeepsTypesByNameAndDropsVariablesThatAreGone) {
  auto load = Make("action.variables.loadfromini", {{"INIFile", "/tmp/v.ini"}});
  // Types belong to names by position: beta has Integer, MISSING has Boolean and GAMMA has none.
  // When MISSING is dropped, its Boolean must not slide down to GAMMA, which falls back to String.
  SetPropAsString(*load, "Variables", "beta\r\nMISSING\r\nGAMMA\r\n");
  SetPropAsString(*load, "VariableTypes", "Integer\r\nBoolean\r\n"); // GAMMA has no type entry
  auto page = Open(load);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Details");
  EXPECT_TRUE(m.Visible("colType"));
  EXPECT_FALSE(m.Visible("chkSaveAll"));
  EXPECT_EQ(m.Text("lblCount"), "3 variables selected") << "the stored count, the missing one included";
  EXPECT_LT(Row(m, "grdVariables", "MISSING"), 0);
  EXPECT_TRUE(Ticked(m, "grdVariables", "BETA"));
  EXPECT_TRUE(Ticked(m, "grdVariables", "GAMMA"));
  EXPECT_FALSE(Ticked(m, "grdVariables", "ALPHA"));
  EXPECT_EQ(m.Items("colType")[size_t(Row(m, "grdVariables", "BETA"))], "Integer");
  EXPECT_EQ(m.Items("colType")[size_t(Row(m, "grdVariables", "GAMMA"))], "String");

  const int alpha = Row(m, "grdVariables", "ALPHA");
  // The count was 3 with beta, MISSING and GAMMA. After this tick it is 3 again, now for ALPHA,
  // BETA and GAMMA, so the same text stands for a different set.
  m.CheckItem("grdVariables", alpha, true);
  EXPECT_EQ(m.Text("lblCount"), "3 variables selected") << "recounted from the ticks";
  // The type box acts on the selected grid row, so the row has to be selected before the type is
  // chosen. Entry 2 is Boolean, which the last check looks for.
  m.Select("grdVariables", {alpha});
  m.Select("cboType", {2});
  Page(page).WriteActionData(load);
  // Written in grid order with the type of each row.
  std::string expectedNames, expectedTypes;
  const auto& rows = m.Items("grdVariables");
  // The expected texts are built from the grid's own order, so the test does not depend on how the
  // variables are sorted. Appending the name and the type in one pass keeps the two lists
  // parallel, which is how they are paired when read again.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!m.Control("grdVariables").ItemChecked[i]) continue;
    expectedNames += rows[i] + "\r\n";
    expectedTypes += m.Items("colType")[i] + "\r\n";
  }
  EXPECT_EQ(Lines(*load, "Variables"), expectedNames);
  EXPECT_EQ(Lines(*load, "VariableTypes"), expectedTypes);
  EXPECT_EQ(expectedNames.find("MISSING"), std::string::npos);
  EXPECT_NE(expectedTypes.find("Boolean"), std::string::npos) << "ALPHA's chosen type";
}

TEST_F(KWFilePagesVariablesTest, SaveGridHasNoTypesAndKeepsSaveAll) {
  auto save = Make("action.variables.savetoini", {{"SaveAll", "True"}});
  SetPropAsString(*save, "Variables", "ALPHA\r\n");
  auto page = Open(save);
  auto& m = Model(page);
  EXPECT_FALSE(m.Visible("colType"));
  EXPECT_TRUE(m.Visible("chkSaveAll"));
  EXPECT_TRUE(m.Checked("chkSaveAll"));
  // DOSCMD is not one of the variables added in SetUp, so finding it shows that the list is not
  // limited to those.
  EXPECT_GE(Row(m, "grdVariables", "DOSCMD"), 0) << "Save offers every visible variable";
  m.Click("chkSaveAll", false);
  // ALPHA was the only name stored, so unticking it has to write an empty list and not leave the
  // old one in place.
  m.CheckItem("grdVariables", Row(m, "grdVariables", "ALPHA"), false);
  Page(page).WriteActionData(save);
  EXPECT_EQ(GetPropAsString(*save, "SaveAll"), "False");
  EXPECT_EQ(Lines(*save, "Variables"), "");
}

TEST_F(KWFilePagesVariablesTest, LoadOptionRadiosPreferFailingOverWriting) {
  struct Case {
    const char* fail;
    const char* create;
    const char* shown;
    const char* failWritten;
    const char* createWritten;
  };
  // Two stored flags share three radios, and failing wins when both are set. Writing the page back
  // then clears the other flag, so True/True becomes True/False even though nobody touched the
  // page.
  const Case cases[] = {{"True", "True", "rbFail", "True", "False"},
                        {"False", "True", "rbWrite", "False", "True"},
                        {"False", "False", "rbIgnore", "False", "False"}};
  for (const auto& c : cases) {
    auto load = Make("action.variables.loadfromini", {{"FailIfVariableNotInIniFile", c.fail}, {"CreateVarInINIifNotExists", c.create},
                                                      {"IgnoreFileNotFound", "True"}});
    auto page = Open(load, 1);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_EQ(Page(page).PageName(), "Load Options");
    // Checking all three radios against the one expected name proves that exactly one is on.
    for (const char* radio : {"rbIgnore", "rbFail", "rbWrite"}) EXPECT_EQ(m.Checked(radio), std::string(radio) == c.shown) << radio;
    // The box shows the opposite of the stored property: IgnoreFileNotFound is True, so the box is
    // off, and the untouched page has to write True again.
    EXPECT_FALSE(m.Checked("chkFailIfFileNotFound"));
    Page(page).WriteActionData(load);
    EXPECT_EQ(GetPropAsString(*load, "FailIfVariableNotInIniFile"), c.failWritten) << c.shown;
    EXPECT_EQ(GetPropAsString(*load, "CreateVarInINIifNotExists"), c.createWritten) << c.shown;
    EXPECT_EQ(GetPropAsString(*load, "IgnoreFileNotFound"), "True");
  }
}

// The key is a secret: no text the page offers carries it, yet it is written as typed.
TEST_F(KWFilePagesVariablesTest, KeyBoxesShowOnlyTheMask) {
  struct Case {
    const char* stored;
    size_t page;
  };
  for (const Case& c : {Case{"action.variables.savetoini", 1}, Case{"action.variables.loadfromini", 1}}) {
    auto action = Make(c.stored, {{"EncryptionKey", "s3cret"}});
    auto page = Open(action, c.page);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    // Gathers the text and the list items of the page's controls at the moment of the call. It is
    // called again after the edit, so a key that leaked into a label or a list would be found as
    // well as one in its own box.
    auto texts = [&m] {
      std::string all;
      for (const auto& name : m.ControlNames()) {
        all += m.Text(name) + "\n";
        for (const auto& item : m.Items(name)) all += item + "\n";
      }
      return all;
    };
    // One star stands for each character: six for s3cret here and three for n3w below.
    EXPECT_EQ(m.Text("edtEncryptionKey"), "******");
    EXPECT_EQ(texts().find("s3cret"), std::string::npos) << c.stored;
    // The hint is asked for with the key box focused and already contains the key, so the page has
    // to replace or strip the incoming text. Leaving it unchanged would fail.
    m.SetFocus("edtEncryptionKey");
    std::string hint = "key s3cret";
    dynamic_cast<IPropertyPageGetHint&>(*page).OnShowHint(hint);
    EXPECT_EQ(hint.find("s3cret"), std::string::npos);
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, "EncryptionKey"), "s3cret") << "the mask never replaces the key";

    m.Edit("edtEncryptionKey", "n3w");
    EXPECT_EQ(m.Text("edtEncryptionKey"), "***");
    EXPECT_EQ(texts().find("n3w"), std::string::npos);
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, "EncryptionKey"), "n3w");
    m.Edit("edtEncryptionKey", "");
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, "EncryptionKey"), "") << "an emptied box saves unencrypted";
  }
}

TEST_F(KWFilePagesVariablesTest, LogPageListsVisibleVariablesAndLosesUnknownEntries) {
  auto log = Make("action.variables.logvalues", {{"FailIfNotDefined", "True"}});
  // The lower-case gamma still ticks GAMMA, while NOSUCH has no row to tick and so cannot come
  // back when the page is written.
  SetPropAsString(*log, "VariablesToLog", "gamma\r\nNOSUCH\r\n");
  auto page = Open(log);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Log Variables");
  EXPECT_TRUE(m.Checked("rbSelected"));
  EXPECT_TRUE(Ticked(m, "lstVariables", "GAMMA"));
  EXPECT_FALSE(Ticked(m, "lstVariables", "ALPHA"));
  EXPECT_TRUE(m.Execute("btnCheckAll"));
  EXPECT_TRUE(Ticked(m, "lstVariables", "ALPHA"));
  // This also removes the tick of GAMMA that came from the stored list, so BETA is the only name
  // left to write.
  EXPECT_TRUE(m.Execute("btnUncheckAll"));
  m.CheckItem("lstVariables", Row(m, "lstVariables", "BETA"), true);
  // Choosing all variables disables the list but keeps its ticks. They are written next to
  // LogAllVariables, so the selection is not lost.
  m.Click("rbAll", true);
  for (const char* c : {"lstVariables", "chkFailIfNotDefined"}) EXPECT_FALSE(m.Enabled(c)) << c;
  EXPECT_FALSE(m.CommandEnabled("btnCheckAll"));
  Page(page).WriteActionData(log);
  EXPECT_EQ(Lines(*log, "VariablesToLog"), "BETA\r\n");
  EXPECT_EQ(GetPropAsString(*log, "LogAllVariables"), "True");
}

TEST_F(KWFilePagesVariablesTest, ReplaceVariablesDestinationWaitsForWriteBackToBeCleared) {
  auto replace = Make("action.variable.replace", {{"SourceType", "rfVariable"}, {"WriteBackToSource", "True"},
                                                  {"DestType", "rfFile"}, {"DestFile", "/tmp/out.txt"}});
  auto page = Open(replace);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Replace Variables");
  EXPECT_FALSE(m.Enabled("edtSourceFile"));
  EXPECT_TRUE(m.Enabled("cboSourceVariable"));
  // While write-back is on, the whole destination group is disabled, including the file box that
  // the stored rfFile would otherwise enable.
  for (const char* c : {"pnlDestination", "rbDestFile", "rbDestVariable", "edtDestFile", "cboDestVariable"})
    EXPECT_FALSE(m.Enabled(c)) << c;
  // Clearing write-back enables the destination radios, but only the box of the chosen kind: the
  // file box is on and the variable list stays off.
  m.Click("chkWriteBack", false);
  EXPECT_TRUE(m.Enabled("rbDestVariable"));
  EXPECT_TRUE(m.Enabled("edtDestFile"));
  EXPECT_FALSE(m.Enabled("cboDestVariable"));
  m.Click("rbDestVariable", true);
  // Source and destination radios are separate groups. Choosing a source file must not undo the
  // destination variable chosen just before.
  m.Click("rbSourceFile", true);
  EXPECT_FALSE(m.Enabled("edtDestFile"));
  EXPECT_TRUE(m.Enabled("edtSourceFile"));
  Page(page).WriteActionData(replace);
  EXPECT_EQ(GetPropAsString(*replace, "SourceType"), "rfFile");
  EXPECT_EQ(GetPropAsString(*replace, "DestType"), "rfVariable");
  // The file name survives although the destination is now a variable, so the choice of kind does
  // not erase the other kind's value.
  EXPECT_EQ(GetPropAsString(*replace, "DestFile"), "/tmp/out.txt");
  EXPECT_EQ(GetPropAsString(*replace, "WriteBackToSource"), "False");
}

} // namespace
