// The pages of Delete Files, Clean Directory, Move Directory and Rename File or Directory.
#include "KWFilePagesFixture.h"

namespace {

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
  const Case cases[] = {
      {"action.files.delete", "Details", "edtFileSpec", "FileSpec", "/tmp/*.bak"},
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
  EXPECT_FALSE(m.Enabled("chkOverwrite"));
  EXPECT_TRUE(m.Checked("chkOverwrite"));
  Page(page).WriteActionData(rename);
  EXPECT_EQ(GetPropAsString(*rename, "OverWriteExisting"), "True");
  m.Click("rbRenameFile", true);
  EXPECT_TRUE(m.Enabled("chkOverwrite"));
  Page(page).WriteActionData(rename);
  EXPECT_EQ(GetPropAsString(*rename, "RenameDir"), "False");

  KWTest::TScriptedUIRunner runner;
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
