// The FxCop pages and option page, driven as a person would: the list editor every list shares,
// the add menus, the culture list and what a write stores as comma text.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWFxCopAction.h"
#include "Packages/KWDotNetFrameWork/KWFxCopFrames.h"
#include "Packages/KWDotNetFrameWork/KWFxCopOptions.h"
#include "Support/ScriptedUIRunner.h"

using KWTest::TScriptedUIRunner;

namespace {

using Items = std::vector<std::string>;

// The fixture adds nothing of its own to DotNetTest and only gives these tests a suite name. A
// test builds an action with Make, hands it to a page through ReadActionData, drives the page by
// control and command names, and then checks the page, or the action after WriteActionData.
class FxCopPageTest : public DotNetTest {};

TEST_F(FxCopPageTest, AnEditedItemMovesLastAndAnEmptiedOneGoes) {
  struct Case {
    const char* Name;
    // No value stands for a cancelled dialog, which differs from entering an empty text:
    // cancelling leaves the list and its selection alone, while the empty text removes the item.
    std::optional<std::string> Entered;
    Items Shown;
    // The edited text is removed from index 1 and put at the end, so b2.dll is selected at 2.
    // Removing the item leaves nothing selected, which is -1, and cancelling keeps 1.
    int Selected;
  } cases[] = {{"edited", std::string("b2.dll"), {"a.dll", "c.dll", "b2.dll"}, 2},
               {"emptied", std::string(""), {"a.dll", "c.dll"}, -1},
               {"cancelled", std::nullopt, {"a.dll", "b.dll", "c.dll"}, 1}};
  for (const auto& c : cases) {
    auto fxcop = Make<TKWFxCopAction>({{"Targets", "a.dll,b.dll,c.dll"}});
    TFrameFxCopTargets page;
    page.ReadActionData(fxcop);
    page.Select("lbTargets", {1});
    TScriptedUIRunner ui;
    // The answer must be scripted before Execute, because the command opens the input box while it
    // runs.
    ui.Input("Edit value", c.Entered, [](const TInputBoxRequest& r) {
      EXPECT_EQ(r.Prompt, "New value:");
      EXPECT_EQ(r.Value, "b.dll");
    });
    ASSERT_TRUE(page.Execute("lbTargets.&Edit..."));
    EXPECT_EQ(page.Items("lbTargets"), c.Shown) << c.Name;
    EXPECT_EQ(page.ItemIndex("lbTargets"), c.Selected) << c.Name;
  }
}

TEST_F(FxCopPageTest, AddingKeepsEachTextOnceWhateverItsCase) {
  auto fxcop = Make<TKWFxCopAction>({{"Rules", "/r/A.dll"}});
  TFrameFxCopRules page;
  page.ReadActionData(fxcop);
  ASSERT_TRUE(page.Execute("lbRules.Default Rules Folder"));
  // Running the same command again must add nothing: the expected list below holds the default
  // folder once.
  ASSERT_TRUE(page.Execute("lbRules.Default Rules Folder"));
  TScriptedUIRunner ui;
  // "/r/a.dll" differs from the stored "/r/A.dll" in case alone, so it is dropped and the first
  // spelling stays. "/r/b.dll" is new and is added.
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/r/a.dll", "/r/b.dll"});
  ASSERT_TRUE(page.Execute("lbRules.Files..."));
  ui.Input("Other rule", std::string("*.Rules.dll"),
           [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "*.*"); });
  ASSERT_TRUE(page.Execute("lbRules.Other..."));
  EXPECT_EQ(page.Items("lbRules"), (Items{"/r/A.dll", "$(FxCopDir)\\Rules", "/r/b.dll", "*.Rules.dll"}));
  // Deleting a selection with a gap catches a loop whose indexes shift as it removes: after 0 and
  // 2 go, the old items 1 and 3 must remain in their order.
  page.Select("lbRules", {0, 2});
  ASSERT_TRUE(page.Execute("lbRules.&Delete"));
  EXPECT_EQ(page.Items("lbRules"), (Items{"$(FxCopDir)\\Rules", "*.Rules.dll"}));
}

TEST_F(FxCopPageTest, ListsAndExcludedRulesRoundTripThroughCommaText) {
  // A quoted entry of comma text may hold blanks and commas, so "/b,c/d.dll" is one target and not
  // two. The property is spelled ExludeRules, like its field, and is found under that name.
  auto fxcop = Make<TKWFxCopAction>({{"Targets", "\"/my dir/a.dll\",\"/b,c/d.dll\""}, {"ExludeRules", "R1,\"R 2\""}});
  TFrameFxCopTargets targets;
  targets.ReadActionData(fxcop);
  EXPECT_EQ(targets.Items("lbTargets"), (Items{"/my dir/a.dll", "/b,c/d.dll"}));
  targets.WriteActionData(fxcop);
  TFrameFxCopTargets again;
  again.ReadActionData(fxcop);
  EXPECT_EQ(again.Items("lbTargets"), (Items{"/my dir/a.dll", "/b,c/d.dll"}));

  TFrameFxCopRules rules;
  rules.ReadActionData(fxcop);
  EXPECT_EQ(rules.Text("edtExcludeRules"), "R1\r\nR 2");
  // The edit shows one rule per line, parted by carriage return and line feed. On writing, just
  // the rule with a blank gets quotes, which gives R1,"R 2",R3.
  rules.Edit("edtExcludeRules", "R1\r\nR 2\r\nR3");
  rules.WriteActionData(fxcop);
  EXPECT_EQ(fxcop->FExludeRules, "R1,\"R 2\",R3");
}

TEST_F(FxCopPageTest, ACultureOutsideTheListShowsNoneAndIsWrittenEmpty) {
  struct Case {
    const char* Stored;
    const char* Written;
  } cases[] = {{"de", "de"}, {"zh-CHT", "zh-CHT"}, {"xx", ""}};
  for (const auto& c : cases) {
    auto fxcop = Make<TKWFxCopAction>({{"Culture", c.Stored}});
    TFrameFxCopOptions page;
    page.ReadActionData(fxcop);
    // The right side is true when the expected text is not empty, so "de" and "zh-CHT" must select
    // an entry and "xx" must leave the index below 0.
    EXPECT_EQ(page.ItemIndex("ComboBoxCulture") >= 0, *c.Written != 0) << c.Stored;
    page.WriteActionData(fxcop);
    EXPECT_EQ(fxcop->FCulture, c.Written) << c.Stored;
  }
}

TEST_F(FxCopPageTest, ThePlatformFolderBrowsesOnlyWhileEmpty) {
  auto fxcop = Make<TKWFxCopAction>({});
  TFrameFxCopOptions page;
  page.ReadActionData(fxcop);
  {
    // The block ends this runner before the next one is created, so its folder answer cannot serve
    // the second Browse.
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkPickFolder, {"/fw"});
    ASSERT_TRUE(page.Execute("edPlatform.Browse"));
  }
  EXPECT_EQ(page.Text("edPlatform"), "/fw");
  TScriptedUIRunner none; // any dialog now fails the test
  // The field now holds "/fw", so the command still reports success but opens no dialog.
  ASSERT_TRUE(page.Execute("edPlatform.Browse"));
}

TEST_F(FxCopPageTest, TypesAndDirectoriesAddThroughTheirOwnDialogs) {
  auto fxcop = Make<TKWFxCopAction>({{"Directories", "/lib"}});
  TFrameFxCopTypesAndMembers types;
  types.ReadActionData(fxcop);
  TFrameFxCopAdditional additional;
  additional.ReadActionData(fxcop);
  // With entry 0 selected first, the index check below shows that the selection moves to the added
  // folder at 1.
  additional.Select("lbDirectories", {0});
  TScriptedUIRunner ui;
  ui.Input("Add type or member to check", std::string("App.Main"),
           [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "*"); });
  ASSERT_TRUE(types.Execute("lbTypes.&Add..."));
  ui.FileDialog(TFileDialogRequest::dkPickFolder, {"/lib2"});
  ASSERT_TRUE(additional.Execute("lbDirectories.&Add..."));
  EXPECT_EQ(additional.ItemIndex("lbDirectories"), 1);
  // Both pages write into the same action, so "App.Main" must still be there after the second page
  // has written.
  types.WriteActionData(fxcop);
  additional.WriteActionData(fxcop);
  EXPECT_EQ(fxcop->FAnalyzeTypes, "App.Main");
  EXPECT_EQ(fxcop->FDirectories, "/lib,/lib2");
  EXPECT_TRUE(additional.HasCommand("lbImports.Edit..."));
  EXPECT_TRUE(additional.HasCommand("lbImports.Delete"));
}

TEST_F(FxCopPageTest, TheOptionPageShowsAndWritesTheFxCopProgram) {
  TKWFxCopOptions options;
  options.SetFxCopExe("/fx/FxCopCmd.exe");
  TFxCopOptionsFrame page;
  EXPECT_EQ(page.GetPageName(), "FxCop");
  page.ReadOptions(&options);
  EXPECT_EQ(page.Text("edtFxCopExe"), "/fx/FxCopCmd.exe");
  TScriptedUIRunner ui;
  // The dialog starts in the folder of the current program, with its closing slash:
  // "/fx/FxCopCmd.exe" gives "/fx/".
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/fx2/FxCopCmd.exe"},
                [](const TFileDialogRequest& r) { EXPECT_EQ(r.InitialDir, "/fx/"); });
  ASSERT_TRUE(page.Execute("edtFxCopExe.Browse"));
  page.WriteOptions(&options);
  EXPECT_EQ(options.GetFxCopExe(), "/fx2/FxCopCmd.exe");
}

} // namespace
