// The disc-burning pages as page models: the alias option page and its dialog, the burner combo
// of the action pages, and the file list of the files page.
#include "KWCDBurnerFixture.h"
#include "Forms/FileSelections.h"
#include "KWCDBurnerPages.h"
#include "Support/ScriptedUIRunner.h"

namespace {

using KWTest::TScriptedUIRunner;

// Checks the burner plug-in's option and action pages by driving their controls by name, with no
// user present. A test stores aliases through the fixture, fills a page from options or an action,
// changes controls, writes the page back and compares what was stored. Dialogs opened on the way
// are answered by a scripted runner, whose handler acts as the user and whose messages are the
// expected ones. The read and write calls form a pair: edits stay in the page model until the
// write call carries them over.
class KWCDPagesTest : public KWCDBurnerTest {};

TEST_F(KWCDPagesTest, TheOptionPageShowsAliasRowsAndWritesThemBackUnchanged) {
  Aliases({{"Main", "/dev/sr0 DRIVE A"}, {"Trailing ", "stdio:/tmp/x.iso WARP DRIVE"}});
  auto options = CDOptions();
  TCDOptionsFrame page;
  page.ReadOptions(options->GetImplementation());
  EXPECT_EQ(page.Items("lstAliases"), (std::vector<std::string>{"Main [/dev/sr0 DRIVE A]", "Trailing  [stdio:/tmp/x.iso WARP DRIVE]"}));
  EXPECT_EQ(page.Text("spnDefaultMaxImageSize"), "640");
  // Edit and Delete follow the selection: reading the options selects nothing, so both start
  // disabled.
  EXPECT_FALSE(page.CommandEnabled("btnEdit"));
  EXPECT_FALSE(page.CommandEnabled("btnDelete"));
  page.Select("lstAliases", {0});
  EXPECT_TRUE(page.CommandEnabled("btnDelete"));
  ASSERT_TRUE(page.Execute("btnDelete"));
  // Deleting the selected row also drops the selection, so a second Delete can't hit the row that
  // moved up.
  EXPECT_FALSE(page.CommandEnabled("btnDelete"));
  page.WriteOptions(options->GetImplementation());
  // Aliases and devices are two parallel lists, so one deletion has to remove the same position
  // from both. The space at the end of "Trailing " is part of the name and must survive the round
  // trip.
  EXPECT_EQ(options->GetBurnerAliases().Text(), "Trailing \r\n");
  EXPECT_EQ(options->GetBurnerList().Text(), "stdio:/tmp/x.iso WARP DRIVE\r\n");
}

TEST_F(KWCDPagesTest, TheAliasDialogListsTheRecordersAndRefusesBadAliases) {
  auto script = Scripted();
  Aliases({});
  auto options = CDOptions();
  TCDOptionsFrame page;
  page.ReadOptions(options->GetImplementation());
  TScriptedUIRunner ui;
  // Three OK clicks, three outcomes: an empty alias gives the first message, brackets give the
  // second, and "Scripted" is accepted. A refused click leaves the form open with its drive still
  // chosen. Brackets enclose the device in a list row, as in "Scripted [/dev/sr9 SCRIPTED DRIVE]".
  ui.Dialog<TDefineAliasForm>("Define Alias for CD Burner", [](TDefineAliasForm& form) {
      EXPECT_EQ(form.Items("cmbBurners"), std::vector<std::string>{"/dev/sr9 SCRIPTED DRIVE"});
      form.SetItemIndex("cmbBurners", 0);
      form.Execute("btnOK");
      form.SetText("txtAlias", "with [bracket]");
      form.Execute("btnOK");
      form.SetText("txtAlias", "Scripted");
      form.Execute("btnOK");
    })
      .Message("Please define an alias for the selected drive.")
      .Message("Please don't use the characters [ or ]");
  ASSERT_TRUE(page.Execute("btnAdd"));
  EXPECT_EQ(page.Items("lstAliases"), std::vector<std::string>{"Scripted [/dev/sr9 SCRIPTED DRIVE]"});

  // A machine without recorders.
  struct TNone : IKWDiscMaster {
    std::vector<std::string> RecorderAddresses(const std::string&) override { return {}; }
    std::unique_ptr<IKWDiscRecorder> OpenRecorder(const std::string&) override { return nullptr; }
  };
  SetDiscMaster(std::make_shared<TNone>());
  TScriptedUIRunner none;
  // An alias is typed but there is no drive to go with it, so the dialog ends through Cancel and
  // the page keeps the one row added above.
  none.Dialog<TDefineAliasForm>("Define Alias for CD Burner", [](TDefineAliasForm& form) {
        form.SetText("txtAlias", "Any");
        form.Execute("btnOK");
        form.Execute("btnCancel");
      })
      .Message("No CD Burners were found on this computer.");
  page.Execute("btnAdd");
  EXPECT_EQ(page.Items("lstAliases").size(), 1u);
}

TEST_F(KWCDPagesTest, TheCheckDiscPageSelectsTheFirstAliasWhenTheActionsAliasIsNotDefined) {
  Aliases({{"First", "/dev/sr0 A"}, {"Second", "/dev/sr1 B"}});
  auto action = Make<TKWCDCheckReadyAction>({{"CDBurner", "Gone"}, {"Action2", "cdatWait10sec"}});
  auto page = MakeObject<TCheckDiscFrame>();
  page->ReadActionData(action);
  EXPECT_EQ(page->Items("cmbBurner"), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(page->Text("cmbBurner"), "First");
  // The combo index is the position of the action type: cdatWait10sec is 4, and an unset action
  // shows entry 0. Going back, 7 becomes cdatCheckDiscReady_Fail, while -1, no selection, becomes
  // cdatNothing.
  EXPECT_EQ(page->ItemIndex("cmbAction2"), 4);
  EXPECT_EQ(page->ItemIndex("cmbAction1"), 0);
  page->SetItemIndex("cmbAction3", 7);
  page->SetItemIndex("cmbAction2", -1);
  page->WriteActionData(action);
  // Reading and writing the page is enough to replace the undefined "Gone" with the alias the page
  // fell back to.
  EXPECT_EQ(action->FCDBurner, "First");
  EXPECT_EQ(action->FAction3, cdatCheckDiscReady_Fail);
  EXPECT_EQ(action->FAction2, cdatNothing);

  // The burn page selects nothing for an undefined alias.
  auto burn = Make<TKWCDBurnCDAction>({{"CDBurner", "Gone"}, {"BurnVerificationLevel", "Full"}});
  auto burnPage = MakeObject<TBurnCDFrame>();
  burnPage->ReadActionData(burn);
  EXPECT_EQ(burnPage->ItemIndex("cmbBurner"), -1);
  EXPECT_EQ(burnPage->Text("cmbVerification"), "Full");
}

TEST_F(KWCDPagesTest, TheFilesPageShowsEachSelectionWithItsDestination) {
  auto action = Make<TKWCDCreateISOAction>({});
  action->FFileListStr.Add(Selection("FOLDER", "/data/src", "*.txt", true, "\\docs"));
  action->FFileListStr.Add(Selection("FILE", "/data/readme.md", "", false, "\\"));
  auto page = MakeObject<TCDFileSelectionFrame>();
  page->ReadActionData(action);
  const auto& rows = page->Items("lstFiles");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], KWForms::TFileSelection::GenerateSelectionString("/data/src", "*.txt") + " -> \\docs");
  EXPECT_EQ(rows[1], "/data/readme.md -> \\");
  page->WriteActionData(action);
  EXPECT_EQ(action->FFileListStr.Count(), 2);
  // The row text shows only path and destination, yet the write must return the whole selection,
  // including its type and flag.
  EXPECT_EQ(action->FFileListStr[1], Selection("FILE", "/data/readme.md", "", false, "\\"));
}

} // namespace
