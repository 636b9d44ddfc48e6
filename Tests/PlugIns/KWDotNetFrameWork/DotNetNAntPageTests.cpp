// The NAnt page and option page as an editor shows them: the name/value grid that always keeps
// one empty row, the combos that stand for ordinals, the browse dialogs' presets, and the option
// page over the registered options.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWNAnt.h"
#include "Packages/KWDotNetFrameWork/KWNAntFrames.h"
#include "Packages/KWDotNetFrameWork/KWNAntOptions.h"
#include "Support/ScriptedUIRunner.h"

namespace {

using Items = std::vector<std::string>;

// Adds no state of its own; deriving gives these tests their own suite name while they keep the
// set-up of DotNetTest.
class DotNetNAntPageTest : public DotNetTest {};

// Each case reads an action into the page and writes it back without an edit, so the stored list
// must come back exactly. The row "b=" has a name but no value and still counts as data; only the
// trailing "=" row belongs to the grid alone.
TEST_F(DotNetNAntPageTest, TheGridShowsOneEmptyRowAfterTheLinesAndStoresNoEmptyRow) {
  const struct {
    const char* Name;
    Items Stored;
    Items Shown;
  } cases[] = {
      {"no properties", {}, {"="}},
      {"two properties", {"a=1", "b="}, {"a=1", "b=", "="}},
  };
  for (const auto& c : cases) {
    auto action = Made<TNAntAction>({});
    for (const auto& line : c.Stored) action->FProperties.Add(line);
    TNAntFrame page;
    page.ReadActionData(action);
    EXPECT_EQ(page.Items("veProps"), c.Shown) << c.Name;
    page.WriteActionData(action);
    EXPECT_EQ(action->FProperties.ToVector(), c.Stored) << c.Name << ": the empty row is not stored";
  }

  auto action = Made<TNAntAction>({});
  TNAntFrame page;
  page.ReadActionData(action);
  // Replaces all rows at once. "=" is dropped on write, while "=only a value" is stored although
  // it has no name, so a row counts as empty only when both halves are empty.
  page.SetItems("veProps", {"=", "=only a value"});
  page.WriteActionData(action);
  EXPECT_EQ(action->FProperties.ToVector(), Items{"=only a value"}) << "only entirely empty rows are dropped";
}

TEST_F(DotNetNAntPageTest, AddAndDeleteKeepOneDataRow) {
  auto action = Made<TNAntAction>({});
  TNAntFrame page;
  page.ReadActionData(action);
  // Reading an action without properties leaves one row, "=", and this selects it. Add is refused
  // while the last row is unnamed, which prevents a pile of empty rows, and Delete must leave a
  // row to type into.
  page.Select("veProps", {0});
  EXPECT_FALSE(page.CommandEnabled("&Add")) << "the last row has no name";
  ASSERT_TRUE(page.Execute("&Delete"));
  EXPECT_EQ(page.Items("veProps"), Items{"="}) << "the only data row is cleared, not removed";

  // The rows set here have no trailing empty row, so the last one is named and Add is allowed. Add
  // appends "=", moves the cursor to the name column of the new row 1 and focuses the grid, ready
  // for typing.
  page.SetItems("veProps", {"a=1"});
  ASSERT_TRUE(page.Execute("&Add"));
  EXPECT_EQ(page.Items("veProps"), (Items{"a=1", "="}));
  EXPECT_EQ(page.ItemIndex("veProps"), 1);
  EXPECT_EQ(page.GridColumn(), 0);
  EXPECT_EQ(page.Focused(), "veProps");

  // Selected and Column give the cursor after the delete. Only the case that deletes row 0 while
  // another row follows ends in column 1, the value; the other cases end in column 0.
  const struct {
    const char* Name;
    Items Rows;
    int Row;
    Items After;
    int Selected, Column;
  } deletes[] = {
      {"first of two: deleted, the cursor on the name row's value", {"=", "b=2"}, 0, {"b=2"}, 0, 1},
      {"only row with a name: cleared", {"a=1"}, 0, {"="}, 0, 0},
      {"last row: the row before is selected", {"a=1", "b=2", "c=3"}, 2, {"a=1", "b=2"}, 1, 0},
      {"middle row", {"a=1", "b=2", "c=3"}, 1, {"a=1", "c=3"}, 1, 0},
  };
  // One page serves all cases, so SetItems and Select must set both rows and cursor again before
  // each delete. Deleting row 2 of three moves the selection to 1, the new last row; deleting row
  // 1 keeps index 1, which now shows "c=3".
  for (const auto& d : deletes) {
    page.SetItems("veProps", d.Rows);
    page.Select("veProps", {d.Row});
    ASSERT_TRUE(page.Execute("&Delete")) << d.Name;
    EXPECT_EQ(page.Items("veProps"), d.After) << d.Name;
    EXPECT_EQ(page.ItemIndex("veProps"), d.Selected) << d.Name;
    EXPECT_EQ(page.GridColumn(), d.Column) << d.Name;
  }
}

TEST_F(DotNetNAntPageTest, TheCombosStandForOrdinalsAndEveryControlIsWrittenBack) {
  // The level and indentation are given by their enum names, while the combos show their own
  // texts: llDebug appears as "Debug" and i2 as "2".
  auto action = Made<TNAntAction>({{"LogLevel", "llDebug"}, {"IndentLevel", "i2"}, {"LogFile", "out.log"}});
  TNAntFrame page;
  page.ReadActionData(action);
  EXPECT_EQ(page.PageName(), "NAnt");
  EXPECT_EQ(page.Text("cbLogLevel"), "Debug");
  EXPECT_EQ(page.Text("cbIndent"), "2");
  // Position 0 in each list must be written back as llQuiet and iDefault. The entry's position
  // carries the meaning, so reordering a combo's entries would store a different value without any
  // error.
  page.Select("cbLogLevel", {0});
  page.Select("cbIndent", {0});
  page.Edit("txtTargets", "clean build");
  page.Edit("txtFramework", "net-4.0");
  page.Click("chkLogFile", true);
  page.WriteActionData(action);
  EXPECT_EQ(action->FLogLevel, NAnt::llQuiet);
  EXPECT_EQ(action->FIndentLevel, NAnt::iDefault);
  EXPECT_EQ(action->FTargets, "clean build");
  EXPECT_EQ(action->FFramework, "net-4.0");
  EXPECT_TRUE(action->FOutputToLog);
  // The log file box was never edited here, so this shows that a write carries over untouched
  // controls unchanged.
  EXPECT_EQ(action->FLogFile, "out.log");
}

TEST_F(DotNetNAntPageTest, TheBrowseDialogsArePresetWithTheExpandedText) {
  auto action = Made<TNAntAction>({{"BuildFile", "%UNDEFINED_NANT_VAR%/x.build"}, {"LogFile", "/logs/nant.log"}});
  TNAntFrame page;
  page.ReadActionData(action);
  KWTest::TScriptedUIRunner ui;
  // Answers are scripted before the command that opens the dialog, because the dialog is answered
  // while Execute runs. The callback checks the request the page made, and the listed file is the
  // user's choice.
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/src/default.build"}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.FileName, "") << "a reference that does not expand presets nothing";
    EXPECT_EQ(r.Filter, "Build Files (*.build)|*.build|XML Files (*.xml)|*.xml|Text Files (*.txt)|*.txt|All files|*.*");
  });
  // An empty file list plays the part of a cancelled dialog.
  ui.FileDialog(TFileDialogRequest::dkSaveFile, {}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.FileName, "/logs/nant.log");
    EXPECT_EQ(r.Filter, "");
  });
  ASSERT_TRUE(page.Execute("txtBuildFile.Browse"));
  ASSERT_TRUE(page.Execute("txtLogFile.Browse"));
  EXPECT_EQ(page.Text("txtBuildFile"), "/src/default.build");
  EXPECT_EQ(page.Text("txtLogFile"), "/logs/nant.log") << "a cancelled dialog keeps the text";
}

TEST_F(DotNetNAntPageTest, TheOptionPageEditsTheLocationAndStartsInItsFolder) {
  // A local options object is edited, so this test leaves the registered NAnt options alone.
  TKWNAntOptions options;
  options.SetNAntLocation("/opt/nant/bin/nant.exe");
  TNAntOptionsFrame page;
  EXPECT_EQ(page.GetPageName(), "NAnt");
  page.ReadOptions(&options);
  EXPECT_EQ(page.Text("btnedtNAntLocation"), "/opt/nant/bin/nant.exe");
  KWTest::TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/usr/lib/nant/nant.exe"}, [](const TFileDialogRequest& r) {
    // The starting folder is the stored location without its file name but with the closing slash:
    // "/opt/nant/bin/nant.exe" gives "/opt/nant/bin/".
    EXPECT_EQ(r.InitialDir, "/opt/nant/bin/");
    EXPECT_EQ(r.Filter, "NAnt (nant.exe)|nant.exe");
    EXPECT_TRUE(r.Options.Contains(ofFileMustExist));
  });
  ASSERT_TRUE(page.Execute("btnedtNAntLocation.Browse"));
  page.WriteOptions(&options);
  EXPECT_EQ(options.GetNAntLocation(), "/usr/lib/nant/nant.exe");
}

} // namespace
