// The pages of Copy Files, Move Files and FileSet Copy/Move, driven as a person would.
#include "KWFilePagesFixture.h"

namespace {

// Takes the copy, move and file set pages through one round: an action is made from stored
// property texts, its page is opened on it, controls are edited or clicked by name, and the page
// is written back so that the properties can be compared as text. Open has already read the action
// into the page, so no test reads it first. Property checks come after WriteActionData, while
// control checks look at the live page. The pointer from Open owns the page and has to outlive any
// reference taken from Model.
class KWFilePagesCopyTest : public KWFilePagesTest {};

TEST_F(KWFilePagesCopyTest, WildcardAndRecurseTieTheDestinationBoxes) {
  auto copy = Make("action.files.copy", {{"FileSpec", "/src/a.txt"}});
  auto page = Open(copy);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_FALSE(m.Checked("chkTargetIsDir"));
  // The directory box is not clicked here: the change of the source text alone has to tick it.
  m.Edit("edtSource", "/src/*.txt");
  EXPECT_TRUE(m.Checked("chkTargetIsDir"));
  m.Click("chkRecurse", true);
  // Recurse ticks the force box and locks both boxes. Clearing Recurse unlocks them but takes no
  // tick back, which is why Force is written as True below while Recurse is written as False.
  EXPECT_TRUE(m.Checked("chkForce"));
  EXPECT_FALSE(m.Enabled("chkForce"));
  EXPECT_FALSE(m.Enabled("chkTargetIsDir"));
  m.Click("chkRecurse", false);
  EXPECT_TRUE(m.Enabled("chkForce"));
  EXPECT_TRUE(m.Enabled("chkTargetIsDir"));
  EXPECT_TRUE(m.Checked("chkTargetIsDir")) << "the wildcard keeps the tick";
  Page(page).WriteActionData(copy);
  EXPECT_EQ(GetPropAsString(*copy, "TargetIsDir"), "True");
  EXPECT_EQ(GetPropAsString(*copy, "Force"), "True");
  EXPECT_EQ(GetPropAsString(*copy, "Recurse"), "False");
}

TEST_F(KWFilePagesCopyTest, ExistingFileRadiosStandForFailIfExistsAndOverwrite) {
  struct Case {
    const char* fail;
    const char* overwrite;
    const char* radio;
  };
  // Two stored flags give four pairs for three radios. Overwrite wins over FailIfExists, so
  // False/True and True/True both show rbOverwrite.
  const Case cases[] = {{"False", "False", "rbSkip"},
                        {"True", "False", "rbFailIfExists"},
                        {"False", "True", "rbOverwrite"},
                        {"True", "True", "rbOverwrite"}};
  for (const auto& c : cases) {
    auto copy = Make("action.files.copy", {{"FailIfExists", c.fail}, {"Overwrite", c.overwrite}});
    auto page = Open(copy);
    auto& m = Model(page);
    // Checks all three radios, so a second one left checked fails too. The std::string makes the
    // comparison go by text; two plain const char pointers would be compared by address.
    for (const char* radio : {"rbSkip", "rbFailIfExists", "rbOverwrite"})
      EXPECT_EQ(m.Checked(radio), std::string(radio) == c.radio) << c.fail << c.overwrite << radio;
    EXPECT_EQ(m.Enabled("chkOverwriteReadOnly"), std::string(c.radio) == "rbOverwrite");
    // Skip has to clear both flags whichever pair was stored: the last row goes in as True/True
    // and comes out as False/False.
    m.Click("rbSkip", true);
    EXPECT_FALSE(m.Checked("rbOverwrite"));
    EXPECT_FALSE(m.Enabled("chkOverwriteReadOnly"));
    Page(page).WriteActionData(copy);
    EXPECT_EQ(GetPropAsString(*copy, "FailIfExists"), "False");
    EXPECT_EQ(GetPropAsString(*copy, "Overwrite"), "False");
  }
}

TEST_F(KWFilePagesCopyTest, MovePageHasNoRecurseAndNamesItsVerb) {
  auto move = Make("action.files.move", {{"FailIfZeroFiles", "True"}});
  auto page = Open(move);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_FALSE(m.Visible("chkRecurse"));
  // The verb in the captions depends on the action: Moved here, Copied for the copy action at the
  // end of this test.
  EXPECT_EQ(m.Text("chkFailIfZero"), "Fail if zero files Moved");
  EXPECT_EQ(m.Text("chkLogFiles"), "Log files Moved");
  EXPECT_TRUE(m.Checked("chkFailIfZero"));
  Page(page).WriteActionData(move);
  EXPECT_EQ(GetPropAsString(*move, "FailIfZeroFiles"), "True");
  EXPECT_EQ(Model(Open(Make("action.files.copy", {}))).Text("chkLogFiles"), "Log files Copied");
}

TEST_F(KWFilePagesCopyTest, DestinationBrowsesForAFolderOnlyWhenItIsADirectory) {
  using R = TFileDialogRequest;
  auto copy = Make("action.files.copy", {{"Target", "/out/sub/name.txt"}});
  auto page = Open(copy);
  auto& m = Model(page);
  KWTest::TScriptedUIRunner runner;
  // The answers are queued in the order in which the two browse clicks use them: a file dialog
  // while the directory box is clear, a folder dialog once it is ticked.
  runner.FileDialog(R::dkOpenFile, {"/out/other.txt"}, [](const R& r) { EXPECT_EQ(r.Title, "Select File"); })
      .FileDialog(R::dkPickFolder, {"/picked"}, [](const R& r) {
        EXPECT_EQ(r.Title, "Select Destination Directory");
        // Joined, so that the check holds however the page splits the start path between the two
        // fields. The destination is /out/other.txt by then, which leaves /out/ as its directory.
        EXPECT_EQ(r.InitialDir + r.FileName, "/out/");
      });
  EXPECT_TRUE(m.Execute("btnDest"));
  EXPECT_EQ(m.Text("edtDest"), "/out/other.txt");
  m.Click("chkTargetIsDir", true);
  EXPECT_TRUE(m.Execute("btnDest"));
  EXPECT_EQ(m.Text("edtDest"), "/picked");
}

TEST_F(KWFilePagesCopyTest, FileSetOverwriteModeMapsToThreeRadiosAndTheReadOnlyBox) {
  struct Case {
    const char* mode;
    const char* radio;
    bool readOnly;
  };
  // Two modes share rbOverwrite, and only the read-only box tells owOverwrite from owReadOnly.
  const Case cases[] = {{"owFail", "rbFailIfExists", false},
                        {"owIgnore", "rbSkip", false},
                        {"owOverwrite", "rbOverwrite", false},
                        {"owReadOnly", "rbOverwrite", true}};
  for (const auto& c : cases) {
    auto copy = Make("action.fileset.copymove", {{"OverwriteMode", c.mode}});
    auto page = Open(copy);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_TRUE(m.Checked(c.radio)) << c.mode;
    EXPECT_EQ(m.Checked("chkOverwriteReadOnly"), c.readOnly) << c.mode;
    EXPECT_EQ(m.Enabled("chkOverwriteReadOnly"), std::string(c.radio) == "rbOverwrite") << c.mode;
    // Changes the stored mode behind the page's back. Without this the check below would pass even
    // if the page wrote nothing, as the property would still hold c.mode.
    SetPropAsString(*copy, "OverwriteMode", "owFail");
    Page(page).WriteActionData(copy);
    EXPECT_EQ(GetPropAsString(*copy, "OverwriteMode"), c.mode) << "written back as read";
  }
  auto copy = Make("action.fileset.copymove", {{"OverwriteMode", "owReadOnly"}});
  auto page = Open(copy);
  Model(page).Click("rbSkip", true);
  EXPECT_TRUE(Model(page).Checked("chkOverwriteReadOnly")) << "the box keeps its tick";
  Page(page).WriteActionData(copy);
  // The tick counts only together with rbOverwrite, so the result is owIgnore and not owReadOnly.
  EXPECT_EQ(GetPropAsString(*copy, "OverwriteMode"), "owIgnore");
}

TEST_F(KWFilePagesCopyTest, FileSetMissingFromTheProjectShowsNoSelectionAndWritesNoName) {
  auto copy = Make("action.fileset.copymove", {{"FileSetName", "Vanished"}, {"Move", "True"}});
  auto page = Open(copy);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "FileSet Copy");
  // The name Vanished matches no entry, so nothing is selected and the write replaces the name
  // with an empty one. The Move flag does not depend on the lookup and comes through unchanged.
  EXPECT_EQ(m.ItemIndex("cboFileSet"), -1);
  EXPECT_TRUE(m.Checked("rbMove"));
  EXPECT_FALSE(m.Checked("rbCopy"));
  Page(page).WriteActionData(copy);
  EXPECT_EQ(GetPropAsString(*copy, "FileSetName"), "");
  EXPECT_EQ(GetPropAsString(*copy, "Move"), "True");
}

} // namespace
