// The pages of the registry actions and of If COM Class Registered.
#include "KWFilePagesFixture.h"

namespace {

// The registry actions share control names such as chkKey, whose caption and visibility depend on
// the action that the page was opened for.
class KWFilePagesRegistryTest : public KWFilePagesTest {};

TEST_F(KWFilePagesRegistryTest, RootOutsideTheFiveShowsTheFirstAndIsWrittenAsIt) {
  struct Case {
    const char* stored;
    int index;
    const char* written;
  };
  // The list index does not follow the number: 2147483653 sits at index 4, while 2147483652 is
  // absent. That one shows index 0 and is written as 2147483648, so saving the page changes the
  // stored root.
  const Case cases[] = {{"2147483651", 3, "2147483651"},
                        {"2147483653", 4, "2147483653"},
                        {"2147483652", 0, "2147483648"}}; // performance data has no entry
  for (const auto& c : cases) {
    auto reg = Make("action.registry.read", {{"RegRoot", c.stored}});
    auto page = Open(reg);
    ASSERT_TRUE(page);
    EXPECT_EQ(Page(page).PageName(), "Registry");
    EXPECT_EQ(Model(page).ItemIndex("cboRoot"), c.index) << c.stored;
    Page(page).WriteActionData(reg);
    EXPECT_EQ(GetPropAsString(*reg, "RegRoot"), c.written) << c.stored;
  }
}

TEST_F(KWFilePagesRegistryTest, DeleteKeyTakesTheValueNameAwayAndOffersRecursion) {
  // The action starts in key deletion with a value name still stored. The name box is disabled,
  // but its text must survive until the key box is cleared.
  auto del = Make("action.registry.delete", {{"DeleteKey", "True"}, {"RegValueName", "kept"}, {"RegValType", "rtDWord"}});
  auto page = Open(del);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(m.Text("chkKey"), "Delete Key");
  EXPECT_FALSE(m.Visible("cboValueType"));
  EXPECT_FALSE(m.Visible("edtValue"));
  EXPECT_FALSE(m.Enabled("edtValueName"));
  EXPECT_TRUE(m.Enabled("chkRecursive"));
  // Recursion is ticked first, while its box is enabled. Clearing the key box then disables it
  // with the tick set, which is the state whose writing is checked below.
  m.Click("chkRecursive", true);
  m.Click("chkKey", false);
  EXPECT_TRUE(m.Enabled("edtValueName"));
  EXPECT_FALSE(m.Enabled("chkRecursive"));
  Page(page).WriteActionData(del);
  EXPECT_EQ(GetPropAsString(*del, "DeleteKey"), "False");
  EXPECT_EQ(GetPropAsString(*del, "Recursive"), "True") << "a disabled box still writes its tick";
  EXPECT_EQ(GetPropAsString(*del, "RegValType"), "rtDWord") << "the hidden type list writes what it read";
  EXPECT_EQ(GetPropAsString(*del, "RegValueName"), "kept");
}

TEST_F(KWFilePagesRegistryTest, ReadListHasNoEmptyEntryAndFallsBackToTheFirst) {
  // This variable guarantees that the list has at least one entry. MISSING is not among the
  // variables added here, so the page shows entry 0, and writing replaces the stored name with
  // that entry.
  NS->AddVariable("REGOUT", "Test", btString, "", "", false, false, false, "", "");
  auto read = Make("action.registry.read", {{"KWVariable", "MISSING"}});
  auto page = Open(read);
  auto& m = Model(page);
  ASSERT_FALSE(m.Items("cboVariable").empty());
  EXPECT_NE(m.Items("cboVariable")[0], "");
  EXPECT_EQ(m.ItemIndex("cboVariable"), 0);
  EXPECT_FALSE(m.Visible("chkKey"));
  Page(page).WriteActionData(read);
  EXPECT_EQ(GetPropAsString(*read, "KWVariable"), m.Items("cboVariable")[0]);

  // The box that reads "Delete Key" on the delete page and is hidden on the read page stands for
  // AllowCreateKey here.
  auto set = Make("action.registry.write", {{"RegValue", "v1"}, {"AllowCreateKey", "True"}});
  auto setPage = Open(set);
  EXPECT_EQ(Model(setPage).Text("chkKey"), "Allow create key");
  EXPECT_TRUE(Model(setPage).Checked("chkKey"));
  EXPECT_EQ(Model(setPage).Text("edtValue"), "v1");
  EXPECT_FALSE(Model(setPage).Visible("cboVariable"));
}

} // namespace

namespace {

// The warning waits for the host's clock: the page arms its timer and the clock runs it.
TEST_F(KWFilePagesRegistryTest, GuidWarningWaitsForTheTimerAndNeverComesForAVariable) {
  struct Case {
    const char* typed;
    bool armed;
  };
  // Braces may be left out but must come in pairs: the third row has an opening one only and arms
  // the timer. Text with a variable cannot be judged yet, and an empty box is no mistake, so
  // neither arms it.
  const Case cases[] = {{"00020906-0000-0000-C000-000000000046", false},
                        {"{00020906-0000-0000-C000-000000000046}", false},
                        {"{00020906-0000-0000-C000-000000000046", true},
                        {"not a guid", true},
                        {"%WORD_CLSID%", false},
                        {"", false}};
  for (const auto& c : cases) {
    auto com = Make("action.comclass.registered", {});
    auto page = Open(com);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    m.Edit("edtCLSID", c.typed);
    EXPECT_FALSE(m.Visible("lblWarning")) << c.typed << ": not before the timer";
    // The timer appears in the model as a command: enabled means armed, and its text is the
    // interval.
    EXPECT_EQ(m.CommandEnabled("tmrWarning"), c.armed) << c.typed;
    EXPECT_EQ(m.Text("tmrWarning"), "500");
    // The timer is run for the unarmed rows too, which shows that it brings up no warning for
    // acceptable text.
    m.Execute("tmrWarning");
    EXPECT_EQ(m.Visible("lblWarning"), c.armed) << c.typed;
  }
  auto com = Make("action.comclass.registered", {});
  auto page = Open(com);
  auto& m = Model(page);
  // The timer is not run between these two edits, so the second one has to cancel a warning that
  // is still pending.
  m.Edit("edtCLSID", "{bad");
  m.Edit("edtCLSID", "{00020906-0000-0000-C000-000000000046}");
  EXPECT_FALSE(m.CommandEnabled("tmrWarning")) << "a valid GUID stops the pending warning";
  m.Edit("edtCLSID", "bad");
  // Running the timer brings the warning up, so the next edit has to hide a visible label without
  // waiting for another run.
  m.Execute("tmrWarning");
  m.Edit("edtCLSID", "%X%");
  EXPECT_FALSE(m.Visible("lblWarning")) << "a variable hides the warning";
}

TEST_F(KWFilePagesRegistryTest, ComPageTypingChoosesTheRadioAndInvertRenamesTheFailBox) {
  // The ProgID text is loaded while UseProgID is False. Filling the box during reading must not
  // count as typing, which would move the choice to rbProgID as the edit below does.
  auto com = Make("action.comclass.registered", {{"UseProgID", "False"}, {"ProgID", "Word.Document"}});
  auto page = Open(com);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "COM Class");
  EXPECT_TRUE(m.Checked("rbCLSID")) << "the stored choice wins over the typed text";
  EXPECT_EQ(m.Text("chkFail"), "Action fails if COM class not registered");
  m.Click("chkInvert", true);
  EXPECT_EQ(m.Text("chkFail"), "Action fails if COM class registered");
  m.Edit("edtProgID", "Excel.Sheet");
  EXPECT_TRUE(m.Checked("rbProgID"));
  EXPECT_FALSE(m.Checked("rbCLSID"));
  Page(page).WriteActionData(com);
  EXPECT_EQ(GetPropAsString(*com, "UseProgID"), "True");
  EXPECT_EQ(GetPropAsString(*com, "ProgID"), "Excel.Sheet");
  EXPECT_EQ(GetPropAsString(*com, "Invert"), "True");
}

} // namespace
