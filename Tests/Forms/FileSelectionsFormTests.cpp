/*
 * Drives the file selection dialog without a screen, through clicks, edits and named commands, and
 * checks its rows, fields and enabled commands. A scripted runner is given the expected message
 * boxes, file pickers and modal dialogs beforehand and answers them in turn. The fixture supplies
 * a temporary directory that also holds the registry store, so the last folder remembered by one
 * dialog reaches the next one in the same test but not other tests.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Forms/FileSelectionsForm.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using namespace Orvel::KWForms;
using KWTest::TScriptedUIRunner;
namespace fs = std::filesystem;

namespace {

class SelectionDialogTest : public testing::Test {
protected:
  void SetUp() override {
    // Must be a writable array and not a pointer to a literal, because mkdtemp writes the final
    // name over the X characters.
    char tmpl[] = "/tmp/kw-seldialog-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    Dir = tmpl;
    // The registry store of this test only.
    ::setenv("KW_REGISTRY_HOME", (Dir + "/registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KW_REGISTRY_HOME");
    fs::remove_all(Dir);
  }
  using Dialog = TFrmFileSelections;
  std::string Dir;
};

TEST_F(SelectionDialogTest, DestinationsAreCheckedBeforeAddingOrUpdating) {
  const std::string refused = "Unable to add/modify selection: \n\n";
  TScriptedUIRunner ui;
  // Three refusals are expected: a missing backslash on Add, a forbidden colon on Add, and a
  // missing backslash on Update. The accepted Add between them shows no message.
  ui.Message(refused + "The destination must start with a \"\\\"", mrOK, TMsgDlgType::mtError)
      .Message(refused + "The destination directory can't contain the following characters:  / : * ? \" < > |", mrOK,
               TMsgDlgType::mtError)
      .Message(refused + "The destination must start with a \"\\\"");
  Dialog dialog;
  dialog.ClickTreeFolder("/data/src");
  EXPECT_EQ(dialog.Text("FileSpec"), "*.*");
  EXPECT_EQ(dialog.Text("Destination"), "\\");
  dialog.Edit("Destination", "Docs");
  // True means that the command ran, not that a row was added; the refusal is seen in the message
  // and in the rows, which are still empty below.
  EXPECT_TRUE(dialog.Execute("Add"));
  dialog.Edit("Destination", "\\Do:cs");
  EXPECT_TRUE(dialog.Execute("Add"));
  EXPECT_TRUE(dialog.Rows().empty()) << "a refused destination adds nothing";

  dialog.Edit("Destination", "");
  EXPECT_TRUE(dialog.Execute("Add"));
  ASSERT_EQ(dialog.Rows().size(), 1u);
  EXPECT_EQ(dialog.Rows()[0].Destination, "\\") << "an empty destination is the root";
  EXPECT_EQ(dialog.Rows()[0].Selection, "/data/src <*.*>");
  EXPECT_EQ(dialog.Rows()[0].Recurse, "No");

  dialog.ClickRow(0);
  dialog.Edit("Destination", "Other");
  EXPECT_TRUE(dialog.Execute("Update"));
  EXPECT_EQ(dialog.Rows()[0].Destination, "\\") << "a refused update changes nothing";
  // The view and the list behind it are checked separately, as a refused update must leave both
  // alone.
  EXPECT_EQ(dialog.GetFileSelections()->GetSelectionAtIndex(0).Destination, "\\");
}

TEST_F(SelectionDialogTest, AddUpdateAndRemoveAreEnabledAsTheFieldsAndFocusSay) {
  Dialog dialog;
  // Packs four enabled states into one text with fixed places for Add, Update, Remove and Save, so
  // "-U-S" means that Update and Save can be used.
  auto state = [&] {
    return std::string(dialog.CommandEnabled("Add") ? "A" : "-") + (dialog.CommandEnabled("Update") ? "U" : "-") +
           (dialog.CommandEnabled("Remove") ? "R" : "-") + (dialog.CommandEnabled("Save") ? "S" : "-");
  };
  EXPECT_EQ(state(), "----") << "nothing in the fields";
  dialog.ClickFileListEntry({"/data/a.txt", false, "3 KB"});
  EXPECT_EQ(dialog.Text("Destination"), "\\");
  // A single file needs neither a pattern nor a search through subfolders, so both fields are
  // disabled; a click on a folder enables the options again.
  EXPECT_FALSE(dialog.Enabled("FileSpec"));
  EXPECT_FALSE(dialog.Enabled("Recurse"));
  EXPECT_EQ(state(), "A---");
  dialog.ClickFileListEntry({"/data/docs", true, ""});
  EXPECT_EQ(dialog.Text("Destination"), "\\data\\docs") << "the folder's path without its drive part";
  EXPECT_TRUE(dialog.Checked("Recurse"));
  EXPECT_TRUE(dialog.Enabled("RegularExpression"));
  ASSERT_TRUE(dialog.Execute("Add"));
  ASSERT_EQ(dialog.Rows().size(), 1u) << "the file list had the focus: its selected entry is added";
  EXPECT_EQ(dialog.Rows()[0].Recurse, "Yes");

  // The focus is moved on purpose: the same fields and rows enable different commands depending on
  // which control has it.
  dialog.SetFocus("FolderTree");
  EXPECT_EQ(state(), "---S") << "the fields name a selection the list already has";
  dialog.ClickRow(0);
  EXPECT_EQ(state(), "--RS") << "the view has the focus and the fields name its row";
  dialog.Click("Recurse", false);
  EXPECT_EQ(state(), "-URS") << "a box differs from the row";
  dialog.Click("Recurse", true);
  EXPECT_EQ(state(), "--RS");
  dialog.Edit("FileSpec", "*.md");
  EXPECT_EQ(state(), "-U-S") << "an edited field: update, but the fields no longer name the row";
  dialog.SetFocus("FileList");
  EXPECT_EQ(state(), "A--S") << "with the file list focused neither update nor remove";
  // Update is disabled while the file list has the focus, so the focus moves to a field first. The
  // row clicked earlier is still the one that gets changed.
  dialog.SetFocus("FileFolder");
  ASSERT_TRUE(dialog.Execute("Update"));
  EXPECT_EQ(dialog.Rows()[0].Selection, "/data/docs <*.md>");

  dialog.ClickRow(0);
  ASSERT_TRUE(dialog.Execute("Remove"));
  EXPECT_TRUE(dialog.Rows().empty());
  EXPECT_EQ(dialog.ItemIndex("Selections"), -1);
  EXPECT_EQ(state(), "----");
}

TEST_F(SelectionDialogTest, CtrlAddsTheFilesOfAFolderAndShiftLeavesItsSubfolders) {
  fs::create_directories(Dir + "/in/sub");
  // 5000 bytes are 4.88 KB, and the size below reads "4KB": the fraction is cut off, not rounded.
  std::ofstream(Dir + "/in/big.bin") << std::string(5000, 'x');
  std::ofstream(Dir + "/in/sub/s.txt") << "s";
  // Each pair holds the Shift state and the expected number of files: both files without Shift,
  // and big.bin alone with it, as s.txt lies in the subfolder.
  for (const auto& [shift, count] : {std::pair{false, 2u}, std::pair{true, 1u}}) {
    Dialog dialog;
    dialog.SelectFileListEntries({{Dir + "/in", true, ""}});
    dialog.SetKeys(true, shift);
    ASSERT_TRUE(dialog.Execute("Add"));
    ASSERT_EQ(dialog.Rows().size(), count) << "shift " << shift;
    auto added = dialog.GetFileSelections();
    // Index 0 is big.bin in both rounds, so the folder's own files are listed before those of its
    // subfolder.
    const TFileSelection& big = added->GetSelectionAtIndex(0);
    EXPECT_EQ(big.Size, "4KB");
    EXPECT_FALSE(big.IsFolder);
    std::string destination = Dir + "/in";
    std::replace(destination.begin(), destination.end(), '/', '\\');
    EXPECT_EQ(big.Destination, destination);
  }
}

TEST_F(SelectionDialogTest, OKStoresTheLastFolderAndTheNextDialogOpensThere) {
  auto list = std::make_unique<TFileSelectionList>();
  // A selection is one line of seven quoted strings, and the raw literal keeps its quotes and the
  // lone backslash readable.
  list->AddSelection(R"("FILE","","/kept","","NO","\","NO")");
  {
    TScriptedUIRunner ui;
    ui.Dialog<Dialog>("File Selection", [](Dialog& d) {
      EXPECT_EQ(d.Text("FolderTree"), "") << "nothing stored yet";
      EXPECT_EQ(d.ItemIndex("Selections"), 0) << "the first row is selected on showing";
      d.ClickTreeFolder("/data/cd");
      d.Execute("Add");
      d.Execute("Cancel");
    });
    EXPECT_FALSE(EditFileSelections(list));
  }
  EXPECT_EQ(list->GetSelectionCount(), 1) << "a cancelled dialog leaves the list";
  std::string stored;
  // Cancel must not store the folder either, although one was clicked. The same key is read again
  // after OK, where it has to exist.
  EXPECT_FALSE(RegGetString(HKEY::HKEY_CURRENT_USER, std::string(kFileSelectionsKey) + "\\LastPath", stored));

  {
    TScriptedUIRunner ui;
    ui.Dialog<Dialog>("File Selection", [](Dialog& d) {
      d.ClickTreeFolder("/data/cd");
      d.Execute("Add");
      d.Execute("OK");
    });
    EXPECT_TRUE(EditFileSelections(list));
  }
  EXPECT_EQ(list->GetSelectionCount(), 2);
  EXPECT_TRUE(RegGetString(HKEY::HKEY_CURRENT_USER, std::string(kFileSelectionsKey) + "\\LastPath", stored));
  EXPECT_EQ(stored, "/data/cd");

  TScriptedUIRunner ui;
  ui.Dialog<Dialog>("File Selection", [](Dialog& d) {
    EXPECT_EQ(d.Text("FolderTree"), "/data/cd");
    EXPECT_TRUE(d.ShowHidden()) << "hidden entries are shown at start";
    d.Execute("Cancel");
  });
  EditFileSelections(list);
}

TEST_F(SelectionDialogTest, LoadKeepsTheListWhenTheFileIsBadAndSaveWritesIt) {
  // The line has two strings where seven are needed, so loading fails after the file was opened.
  std::ofstream(Dir + "/bad.txt") << "\"FILE\",\"\"\r\n";
  const std::string good = KW_TEST_FIXTURES_DIR "/Forms/selections.txt";
  TScriptedUIRunner ui;
  // The script follows the three Load commands and the Save below: a bad file with its error, a
  // cancelled pick shown as an empty list of files, the good file, and then the target for saving.
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {Dir + "/bad.txt"},
                [](const TFileDialogRequest& r) { EXPECT_EQ(r.Filter, "Text (*.txt)|*.txt"); })
      .Message("Error loading selections: Invalid data, expecting 7 strings: \"\"FILE\",\"\"\"", mrOK,
               TMsgDlgType::mtError)
      .FileDialog(TFileDialogRequest::dkOpenFile, {})
      .FileDialog(TFileDialogRequest::dkOpenFile, {good})
      .Message("Selections Loaded.", mrOK, TMsgDlgType::mtInformation)
      .FileDialog(TFileDialogRequest::dkSaveFile, {Dir + "/out.txt"},
                  [](const TFileDialogRequest& r) {
                    EXPECT_EQ(r.DefaultExt, "*.txt");
                    EXPECT_TRUE(r.Options.Contains(ofOverwritePrompt));
                  })
      .Message("Selections Saved.");
  Dialog dialog;
  dialog.ClickTreeFolder("/mine");
  dialog.Execute("Add");
  dialog.Execute("Load");
  ASSERT_EQ(dialog.Rows().size(), 1u) << "the previous list and view stay";
  EXPECT_EQ(dialog.Rows()[0].Selection, "/mine <*.*>");
  dialog.Execute("Load");
  EXPECT_EQ(dialog.Rows().size(), 1u) << "a cancelled pick changes nothing";
  dialog.Execute("Load");
  ASSERT_EQ(dialog.Rows().size(), 2u);
  EXPECT_EQ(dialog.Rows()[1].Recurse, "") << "a file row shows no recurse state";
  dialog.Execute("Save");
  // Reads the written file back through the list's own parser, which shows that Save produces what
  // Load accepts.
  TFileSelectionList saved(Dir + "/out.txt");
  EXPECT_EQ(saved.GetSelectionCount(), 2);
}

} // namespace
