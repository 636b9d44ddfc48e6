// The pages of Delete Files, Clean Directory, Move Directory and Rename File or Directory.
#include "KWFilePagesFixture.h"

namespace {

// Checks the delete, clean, directory, rename, concatenate, existence, size and attribute pages by
// opening each on an action, changing controls and reading the properties after a write. Tables of
// cases cover the pages whose controls behave alike, and single tests cover the ones where a radio
// enables or disables other controls. A rule that returns in several tests is that a disabled or
// hidden control still carries its stored value through the write. Dialogs are answered by a
// scripted runner that has to exist before the browse button is executed.
class KWFilePagesDirTest : public KWFilePagesTest {};

// Each page writes back what it read, shown or not; a table of one changed control per page.
TEST_F(KWFilePagesDirTest, EachPageWritesTheControlsItReads) {
  struct Case {
    const char* stored;
    const char* caption;
    const char* control;
    const char* property;
    const char* typed;
  };
  // Each row names the action, the page caption, the control to change and the property that must
  // follow it. For the check box row the last text is not typed anywhere: it is what the property
  // must hold after the click.
  const Case cases[] = {
      {"action.files.delete", "Details", "edtFilePattern", "FileSpec", "/tmp/*.bak"},
      {"action.files.delete", "Details", "chkDeleteHidden", "DeleteHidden", "True"},
      {"action.directory.clean", "Details", "edtDirectory", "Directory", "/tmp/out"},
      {"action.directory.move", "Move Directory", "edtDestination", "DestinationDirectory", "/tmp/to"},
      {"action.directory.rename", "Rename File or Directory", "edtNewName", "NewDirName", "renamed"},
  };
  for (const auto& c : cases) {
    auto action = Make(c.stored, {});
    auto page = Open(action);
    ASSERT_TRUE(page) << c.stored;
    EXPECT_EQ(Page(page).PageName(), c.caption);
    auto& m = Model(page);
    // With a start position of 0, rfind can match only at the front, so this asks whether the name
    // begins with chk. chkDeleteHidden is clicked, while edtDirectory gets the text typed in.
    if (std::string(c.control).rfind("chk", 0) == 0) m.Click(c.control, true);
    else m.Edit(c.control, c.typed);
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, c.property), c.typed) << c.stored << " " << c.control;
  }
}

TEST_F(KWFilePagesDirTest, RenameOverwriteIsOnlyForFilesButAlwaysWritten) {
  auto rename = Make("action.directory.rename", {{"RenameDir", "True"}, {"OverWriteExisting", "True"}});
  auto page = Open(rename);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("rbRenameDir"));
  // Renaming a directory disables the box but neither clears its tick nor keeps it out of the
  // write, so the stored True survives.
  EXPECT_FALSE(m.Enabled("chkOverwrite"));
  EXPECT_TRUE(m.Checked("chkOverwrite"));
  Page(page).WriteActionData(rename);
  EXPECT_EQ(GetPropAsString(*rename, "OverWriteExisting"), "True");
  m.Click("rbRenameFile", true);
  EXPECT_TRUE(m.Enabled("chkOverwrite"));
  Page(page).WriteActionData(rename);
  EXPECT_EQ(GetPropAsString(*rename, "RenameDir"), "False");

  KWTest::TScriptedUIRunner runner;
  // One answer for each of the two buttons below, in the order they are executed. Each button
  // fills its own edit box, so the second pick must not replace the first.
  runner.FileDialog(TFileDialogRequest::dkPickFolder, {"/tmp/a"},
                    [](const TFileDialogRequest& r) { EXPECT_EQ(r.Title, "Select the folder to rename"); })
      .FileDialog(TFileDialogRequest::dkOpenFile, {"/tmp/b.txt"}, [](const TFileDialogRequest& r) {
        EXPECT_EQ(r.Title, "Select File");
        EXPECT_EQ(r.Filter, "");
      });
  EXPECT_TRUE(m.Execute("btnSourceDirectory"));
  EXPECT_TRUE(m.Execute("btnSourceFile"));
  EXPECT_EQ(m.Text("edtSourceDirectory"), "/tmp/a");
  EXPECT_EQ(m.Text("edtSourceFile"), "/tmp/b.txt");
}

} // namespace

namespace {

TEST_F(KWFilePagesDirTest, EnumerationRadiosReadAndWriteTheirValues) {
  struct Case {
    const char* stored;
    const char* property;
    const char* value;
    const char* radio;
    const char* other; // clicked, then its value must be written
    const char* otherValue;
  };
  // The second radio differs from the stored one in each row, so the click always changes the
  // choice. The first row reads AppendIfExists, clicks rbOverwrite and must store
  // OverwriteIfExists.
  const Case cases[] = {
      {"action.files.concat", "DestExistsAction", "AppendIfExists", "rbAppend", "rbOverwrite", "OverwriteIfExists"},
      {"action.files.concat", "DestExistsAction", "FailIfExists", "rbFailIfExists", "rbAppend", "AppendIfExists"},
      {"action.file.exists", "ExistsMode", "feIgnore", "rbIgnore", "rbFailIfExists", "feFailIfExists"},
      {"action.file.exists", "ExistsMode", "feFailIfMissing", "rbFailIfMissing", "rbIgnore", "feIgnore"},
  };
  for (const auto& c : cases) {
    auto action = Make(c.stored, {{c.property, c.value}});
    auto page = Open(action);
    ASSERT_TRUE(page) << c.stored;
    auto& m = Model(page);
    EXPECT_TRUE(m.Checked(c.radio)) << c.value;
    m.Click(c.other, true);
    // The radios exclude each other: choosing one has to clear the one that was read, or the write
    // would have two candidates.
    EXPECT_FALSE(m.Checked(c.radio)) << c.value;
    Page(page).WriteActionData(action);
    EXPECT_EQ(GetPropAsString(*action, c.property), c.otherValue) << c.value;
  }
}

TEST_F(KWFilePagesDirTest, ExistenceAndSizePagesChooseBetweenASpecAndAFileSet) {
  // UseFileSpec decides which of the two source controls is enabled. The set named Gone is not
  // among the entries the page can offer, so its name cannot survive a write.
  auto check = Make("action.file.exists", {{"UseFileSpec", "True"}, {"FileSet", "Gone"}});
  auto page = Open(check);
  auto& m = Model(page);
  EXPECT_TRUE(m.Enabled("edtFileOrDirectory"));
  EXPECT_FALSE(m.Enabled("cboFileSet"));
  EXPECT_EQ(m.Items("cboFileSet"), std::vector<std::string>{""}) << "only the empty entry without a project";
  m.Click("rbFileSet", true);
  EXPECT_FALSE(m.Enabled("edtFileOrDirectory"));
  Page(page).WriteActionData(check);
  EXPECT_EQ(GetPropAsString(*check, "UseFileSpec"), "False");
  EXPECT_EQ(GetPropAsString(*check, "FileSet"), "") << "a file set the project lacks is written empty";

  // No properties are given, so the page shows the action's own defaults.
  auto size = Make("action.file.getsize", {});
  auto sizePage = Open(size);
  EXPECT_EQ(Page(sizePage).PageName(), "Options");
  EXPECT_TRUE(Model(sizePage).Checked("rbFileName")) << "reading follows the stored UseFileSet";
  KWTest::TScriptedUIRunner runner;
  runner.FileDialog(TFileDialogRequest::dkPickFolder, {"/tmp/data"},
                    [](const TFileDialogRequest& r) { EXPECT_EQ(r.Title, "Select Directory"); });
  EXPECT_TRUE(Model(sizePage).Execute("btnFolder"));
  // The picked folder arrives without a closing slash and the page adds one: /tmp/data becomes
  // /tmp/data/.
  EXPECT_EQ(Model(sizePage).Text("edtFileName"), "/tmp/data/");
}

} // namespace

namespace {

TEST_F(KWFilePagesDirTest, DirectoryPagesShowForceOnlyForCreate) {
  auto create = Make("action.directory.create", {{"FileOrDirectory", "/tmp/new"}, {"Force", "True"}});
  auto page = Open(create);
  ASSERT_TRUE(page);
  EXPECT_TRUE(Model(page).Visible("chkForce"));
  EXPECT_EQ(Model(page).Text("lblDirectory"), "New directory name");
  // On the create page the box is visible and decides the value, so the stored True has to turn
  // into False.
  Model(page).Click("chkForce", false);
  Page(page).WriteActionData(create);
  EXPECT_EQ(GetPropAsString(*create, "Force"), "False");

  auto del = Make("action.directory.delete", {{"Force", "True"}, {"DeleteTree", "True"}});
  auto delPage = Open(del);
  ASSERT_TRUE(delPage);
  auto& m = Model(delPage);
  EXPECT_FALSE(m.Visible("chkForce"));
  EXPECT_FALSE(m.Visible("lblDirectory"));
  EXPECT_TRUE(m.Checked("chkDeleteTree"));
  // This is the only control changed on the delete page. Force and DeleteTree must come through
  // the same write with the values they were read with.
  m.Click("chkDeleteHidden", true);
  Page(delPage).WriteActionData(del);
  EXPECT_EQ(GetPropAsString(*del, "Force"), "True") << "the hidden box carries the stored value";
  EXPECT_EQ(GetPropAsString(*del, "DeleteHidden"), "True");
  EXPECT_EQ(GetPropAsString(*del, "DeleteTree"), "True");
}

} // namespace

namespace {

TEST_F(KWFilePagesDirTest, AttributeRowsStandForTheirSettingsAndTheSourceRadioEnablesItsControls) {
  // SystemFile is left out on purpose of the stored values, and its row is still expected to show
  // None. UseFileSet is False, so the recurse box starts enabled and the file set list disabled.
  auto attrib = Make("action.file.setattributes",
                     {{"Archive", "asSet"}, {"Hidden", "asClear"}, {"ReadOnly", "asNone"}, {"UseFileSet", "False"}});
  auto page = Open(attrib);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  // Each attribute has a row of three radios, ending in Set, Clear and None, for the values asSet,
  // asClear and asNone.
  EXPECT_TRUE(m.Checked("rbArchiveSet"));
  EXPECT_TRUE(m.Checked("rbHiddenClear"));
  EXPECT_TRUE(m.Checked("rbReadOnlyNone"));
  EXPECT_TRUE(m.Checked("rbSystemFileNone"));
  EXPECT_TRUE(m.Enabled("chkRecurse"));
  EXPECT_FALSE(m.Enabled("cboFileSet"));
  // The rows are separate groups. Clicks in the Archive and SystemFile rows must leave Hidden at
  // asClear, which is checked after the write.
  m.Click("rbArchiveNone", true);
  m.Click("rbSystemFileSet", true);
  m.Click("rbFileSet", true);
  EXPECT_FALSE(m.Enabled("chkRecurse"));
  EXPECT_TRUE(m.Enabled("cboFileSet"));
  Page(page).WriteActionData(attrib);
  EXPECT_EQ(GetPropAsString(*attrib, "Archive"), "asNone");
  EXPECT_EQ(GetPropAsString(*attrib, "SystemFile"), "asSet");
  EXPECT_EQ(GetPropAsString(*attrib, "Hidden"), "asClear");
  EXPECT_EQ(GetPropAsString(*attrib, "UseFileSet"), "True");
}

} // namespace
