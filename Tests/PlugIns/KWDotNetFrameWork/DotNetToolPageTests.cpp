// The pages of the manifest, resource, NGen, serviced-component, MSIL and Sandcastle actions,
// driven as a person would: what a read shows, which controls a choice enables, what a write stores.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWDotNetMageAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetRegSvcsAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"
#include "Packages/KWDotNetFrameWork/KWMSILAssembler.h"
#include "Packages/KWDotNetFrameWork/KWNGen20Actions.h"
#include "Packages/KWDotNetFrameWork/KWResgenAction.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleActions.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"
#include "Support/ScriptedUIRunner.h"

using KWTest::TScriptedUIRunner;

namespace {

using Items = std::vector<std::string>;

class ToolPageTest : public DotNetTest {};

// A stored value is shown only if the list has it: "x86" sits at index 1 and "amd64" at 3. "arm64"
// is not in the list, so nothing is selected and a write replaces it with an empty string, even
// though the user touched nothing.
TEST_F(ToolPageTest, TheMageListsWriteBackOnlyTheirOwnEntries) {
  struct Case {
    const char* Stored;
    int Selected;
    const char* Written;
  } cases[] = {{"x86", 1, "x86"}, {"amd64", 3, "amd64"}, {"arm64", -1, ""}, {"", -1, ""}};
  for (const auto& c : cases) {
    auto mage = Make<TKWMageAction>({});
    mage->FTargetProcessor = c.Stored;
    TKWMageActionFrame page;
    page.ReadActionData(mage);
    EXPECT_EQ(page.ItemIndex("cbTargetProcessor"), c.Selected) << c.Stored;
    page.WriteActionData(mage);
    EXPECT_EQ(mage->FTargetProcessor, c.Written) << c.Stored;
  }
}

// The mask has one asterisk per character, six for "s3cret" and five for "other". The secret must
// not leak through the hint either, which OnShowHint rewrites in place.
TEST_F(ToolPageTest, TheCertificatePasswordShowsOnlyItsMask) {
  auto mage = Make<TKWMageAction>({});
  mage->FCertPassword = "s3cret";
  TKWMageActionFrame page;
  page.ReadActionData(mage);
  EXPECT_EQ(page.Text("edtCertPassword"), "******");
  page.SetFocus("edtCertPassword");
  std::string hint = "password s3cret";
  page.OnShowHint(hint);
  EXPECT_EQ(hint, "password ******");

  // The mask typed back keeps the secret; a new text replaces it and is masked at once.
  page.Edit("edtCertPassword", "******");
  // Text equal to the mask counts as unchanged, so writing leaves the real password in the action
  // instead of storing asterisks.
  page.WriteActionData(mage);
  EXPECT_EQ(mage->FCertPassword, "s3cret");
  page.Edit("edtCertPassword", "other");
  EXPECT_EQ(page.Text("edtCertPassword"), "*****");
  page.WriteActionData(mage);
  EXPECT_EQ(mage->FCertPassword, "other");
}

TEST_F(ToolPageTest, TheManifestModeEnablesOnlyItsOwnBoxes) {
  // The three groups together are the boxes that depend on the mode. A case points to the group
  // its radio should enable.
  const Items application{"edtApplicationFiles", "edtAppToFile"};
  const Items deployment{"edtDeployToFile", "edtAppManifestPath", "edtProviderUrl", "chkInstallLocal"};
  const Items update{"edtUpdateTarget"};
  struct Case {
    const char* Radio;
    TKWDotNetManifestMode Mode;
    const Items* Enabled;
  } cases[] = {{"rbApplication", mmApplication, &application},
               {"rbDeployment", mmDeployment, &deployment},
               {"rbUpdate", mmUpdate, &update}};
  for (const auto& c : cases) {
    auto mage = Make<TKWMageAction>({});
    TKWMageModeFrame page;
    page.ReadActionData(mage);
    page.Click(c.Radio, true);
    // Compares addresses, not contents: a control is expected to be enabled only while the loop is
    // on the very group the case points to. Checking all three groups also proves that the boxes
    // of the other two modes are off.
    for (const Items* group : {&application, &deployment, &update})
      for (const auto& control : *group) EXPECT_EQ(page.Enabled(control), group == c.Enabled) << c.Radio << " " << control;
    page.WriteActionData(mage);
    EXPECT_EQ(mage->FManifestType, c.Mode) << c.Radio;
  }
}

TEST_F(ToolPageTest, TheResGenClassOptionsFollowTheirCheckAndTheLanguageIsAlwaysWritten) {
  auto resgen = Make<TKWResGenAction>({});
  TResGenFrame page;
  page.ReadActionData(resgen);
  for (const char* control : {"cbLanguage", "chkPublicClass", "edtNamespace", "edtClass", "edtClassFile"})
    EXPECT_FALSE(page.Enabled(control)) << control;
  // The class file check is off here, yet the write fills in the language with "C#", the list's
  // choice when the action had none.
  page.WriteActionData(resgen);
  EXPECT_EQ(resgen->FClassLanguage, "C#");

  resgen->FClassLanguage = "VisualBasic";
  // The same page is read a second time, so the list has to follow the new stored value and not
  // keep its earlier selection.
  page.ReadActionData(resgen);
  EXPECT_EQ(page.ItemIndex("cbLanguage"), 1);
  page.Click("chkCreateClassFile", true);
  EXPECT_TRUE(page.Enabled("edtClassFile"));
}

TEST_F(ToolPageTest, TheResGenInputListAddsRemovesAndTakesALeftOverEntry) {
  auto resgen = Make<TKWResGenAction>({});
  resgen->FInputFiles.Add("a.resx");
  TResGenInputFrame page;
  page.ReadActionData(resgen);
  {
    // The runner answers the file dialog with the given path and hands the request to the check.
    // Its scope ends after Add, as the later steps open no dialog.
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/r/b.txt"}, [](const TFileDialogRequest& r) {
      EXPECT_EQ(r.FileName, "");
      EXPECT_EQ(r.Filter, "Compatible Files (*.txt *.resources *.resx)|*.txt;*.resources;*.resx|All Files|*.*");
    });
    ASSERT_TRUE(page.Execute("Add"));
  }
  EXPECT_EQ(page.Items("lstInputFiles"), (Items{"a.resx", "/r/b.txt"}));
  // With nothing selected, Remove still runs but must leave both entries in place.
  page.Select("lstInputFiles", {});
  ASSERT_TRUE(page.Execute("Remove"));
  EXPECT_EQ(page.Items("lstInputFiles"), (Items{"a.resx", "/r/b.txt"}));
  page.Select("lstInputFiles", {0});
  ASSERT_TRUE(page.Execute("Remove"));
  // This text is never added with the Add command. The write takes it as a last entry and empties
  // the box, so a file name typed and forgotten is not lost; "a.resx" is gone because index 0 was
  // removed before.
  page.Edit("edtInputFile", "c.resources");
  page.WriteActionData(resgen);
  EXPECT_EQ(resgen->FInputFiles.CommaText(), "/r/b.txt,c.resources");
  EXPECT_EQ(page.Text("edtInputFile"), "");
}

// The list counts from 0 and the stored priority from 1: priority 2 shows as index 1, and choosing
// index 2 stores 3.
TEST_F(ToolPageTest, TheNGenPriorityBelongsToTheInstallCommandOnly) {
  auto install = Make<TKWNGen20InstallAction>({});
  install->FQueuePriority = 2;
  TNGen20OptionsFrame page;
  page.ReadActionData(install);
  EXPECT_TRUE(page.Visible("cbPriority"));
  EXPECT_EQ(page.ItemIndex("cbPriority"), 1);
  page.Select("cbPriority", {2});
  page.WriteActionData(install);
  EXPECT_EQ(install->FQueuePriority, 3);

  auto uninstall = Make<TKWNGen20UninstallAction>({});
  uninstall->FQueuePriority = 2;
  TNGen20OptionsFrame other;
  other.ReadActionData(uninstall);
  for (const char* hidden : {"lblPriority", "cbPriority"}) EXPECT_FALSE(other.Visible(hidden)) << hidden;
  // Index 0 would store priority 1 if it were written. The value staying at 2 shows that a hidden
  // list is ignored on write.
  other.Select("cbPriority", {0});
  other.WriteActionData(uninstall);
  EXPECT_EQ(uninstall->FQueuePriority, 2);
}

TEST_F(ToolPageTest, ChoosingANGenConfigurationTicksItAndClearsTheOther) {
  auto ngen = Make<TKWNGen20InstallAction>({});
  // Starts with the other configuration ticked, so that the browse below has something to clear.
  ngen->FUseAppBase = true;
  TNGen20OptionsFrame page;
  page.ReadActionData(ngen);
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/app/run.exe"},
                [](const TFileDialogRequest& r) { EXPECT_EQ(r.Title, "Select Executable"); });
  // Choosing a file in the dialog both fills the path and ticks its check box; the two
  // configurations exclude each other.
  ASSERT_TRUE(page.Execute("edtExeConfigPath.Browse"));
  EXPECT_TRUE(page.Checked("chkUseExecConfig"));
  EXPECT_FALSE(page.Checked("chkUseAppBase"));
  page.WriteActionData(ngen);
  EXPECT_EQ(ngen->FExeConfigPath, "/app/run.exe");
  EXPECT_FALSE(ngen->FUseAppBase);
}

// The path is shortened only below the assembly's own folder, here "/app/bin/".
// "/app/bin2/lib.tlb" shares the letters but not the folder and stays absolute, and
// "/App/bin/lib.tlb" stays too because case counts. A subfolder is kept, giving "tlb/lib.tlb".
TEST_F(ToolPageTest, ATypeLibraryUnderTheAssemblysFolderIsEnteredRelatively) {
  struct Case {
    const char* Chosen;
    const char* Entered;
  } cases[] = {{"/app/bin/lib.tlb", "lib.tlb"},
               {"/app/bin/tlb/lib.tlb", "tlb/lib.tlb"},
               {"/app/bin2/lib.tlb", "/app/bin2/lib.tlb"},
               {"/App/bin/lib.tlb", "/App/bin/lib.tlb"}};
  for (const auto& c : cases) {
    auto regsvcs = Make<TRegsvcsAction>({});
    regsvcs->FAssemblyFile = "/app/bin/svc.dll";
    TRegSvcsFrame page;
    page.ReadActionData(regsvcs);
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {c.Chosen},
                  [](const TFileDialogRequest& r) {
                    // The dialog opens in the assembly's folder with no file name, since the
                    // action has no type library yet.
                    EXPECT_EQ(r.InitialDir, "/app/bin/");
                    EXPECT_EQ(r.FileName, "");
                  });
    ASSERT_TRUE(page.Execute("edtTlbFileName.Browse"));
    EXPECT_EQ(page.Text("edtTlbFileName"), c.Entered) << c.Chosen;
  }
}

// A line break is inserted only where one is needed: none before the first source, one after
// "a.il", and no second one when the memo already ends with a break.
TEST_F(ToolPageTest, TheMSILPageAddsSourcesOnLinesOfTheirOwnAndStoresThemTrimmed) {
  struct Case {
    const char* Memo;
    const char* Shown;
  } cases[] = {{"", "/s/b.il"}, {"a.il", "a.il\r\n/s/b.il"}, {"a.il\r\n", "a.il\r\n/s/b.il"}};
  for (const auto& c : cases) {
    auto ilasm = Make<TKWMSILAssemblerAction>({});
    TMSILAssemblerFrame page;
    page.ReadActionData(ilasm);
    page.Edit("memSourceFile", c.Memo);
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/s/b.il"});
    ASSERT_TRUE(page.Execute("Add file..."));
    EXPECT_EQ(page.Text("memSourceFile"), c.Shown) << c.Memo;
  }
  auto ilasm = Make<TKWMSILAssemblerAction>({});
  TMSILAssemblerFrame page;
  page.ReadActionData(ilasm);
  // Blank space at both ends of the memo is dropped on write, while the break between the two
  // sources stays, as it separates them.
  page.Edit("memSourceFile", "\r\n  a.il\r\nb.il \r\n");
  page.WriteActionData(ilasm);
  EXPECT_EQ(ilasm->FSourceFile, "a.il\r\nb.il");
}

TEST_F(ToolPageTest, TheMSILNumberBoxesShowThousandsAndKeepANumberOnGarbage) {
  auto ilasm = Make<TKWMSILAssemblerAction>({});
  ilasm->FImageBase = 4194304;
  TMSILAssemblerFrame page;
  page.ReadActionData(ilasm);
  EXPECT_EQ(page.Text("edtImageBase"), "4,194,304");
  // Thousands separators are accepted on the way back as well, so "8,388,608" is stored as
  // 8388608.
  page.Edit("edtImageBase", "8,388,608");
  page.Edit("edtFileAlignment", "abc");
  // Set after the page was read, so the 512 expected below can only come from the action at the
  // time of writing. Text that is no number leaves the stored value as it is.
  ilasm->FFileAlignment = 512;
  page.WriteActionData(ilasm);
  EXPECT_EQ(ilasm->FImageBase, 8388608);
  EXPECT_EQ(ilasm->FFileAlignment, 512);
}

TEST_F(ToolPageTest, TheMRefBuilderSourceRadiosSwitchBetweenListAndFileSet) {
  auto mref = Make<TKWSandCastleMRefBuilderAction>({});
  TSandCastleMRefBuilderFrame page;
  // The doubled ampersand is how a caption writes a literal one; a single ampersand would mark a
  // shortcut key.
  EXPECT_EQ(page.PageName(), "Input && Output");
  page.ReadActionData(mref);
  EXPECT_TRUE(page.Checked("rbAssemblies"));
  EXPECT_FALSE(page.Enabled("cbFileSet"));
  // With no file set defined in reach of the action, the list still has one empty entry.
  EXPECT_EQ(page.Items("cbFileSet"), Items{""});
  page.Edit("edtAssembly", "a.dll");
  // Moves the box's text to the list of assemblies and clears the box, so a second name can be
  // typed straight away.
  ASSERT_TRUE(page.Execute("edtAssembly.Add"));
  page.Edit("edtAssembly", "b.dll");
  ASSERT_TRUE(page.Execute("edtAssembly.Add"));
  EXPECT_EQ(page.Text("edtAssembly"), "");
  page.Click("rbFileSet", true);
  EXPECT_FALSE(page.Checked("rbAssemblies"));
  EXPECT_TRUE(page.Enabled("cbFileSet"));
  EXPECT_FALSE(page.Enabled("memAssemblies"));
  page.WriteActionData(mref);
  EXPECT_TRUE(mref->FUseInputFileSet);
  // The assemblies are stored even though the file set is now the source, so switching the radio
  // back later does not lose them.
  EXPECT_EQ(mref->FAssemblies.CommaText(), "a.dll,b.dll");
}

TEST_F(ToolPageTest, TheXslArgumentsGridWithOneEmptyRowOffersNeitherAddNorDelete) {
  auto xsl = Make<TKWSandCastleXslTransformAction>({});
  TSandCastleXslTransformArgumentsFrame page;
  page.ReadActionData(xsl);
  // An action without arguments shows one blank row, printed as "=" between an empty name and an
  // empty value. While that row is blank there is nothing to delete and no need for another.
  EXPECT_EQ(page.Items("vleArguments"), Items{"="});
  EXPECT_FALSE(page.CommandEnabled("&Add"));
  EXPECT_FALSE(page.CommandEnabled("&Delete"));
}

TEST_F(ToolPageTest, TheSandCastleOptionPageReadsAndWritesTheThreeLocations) {
  TKWSandCastleOptions options;
  options.SetMRefBuilderPath("/t/MRefBuilder.exe");
  TSandCastleOptionsFrame page;
  EXPECT_EQ(page.GetPageName(), "SandCastle Options");
  page.ReadOptions(&options);
  EXPECT_EQ(page.Text("edtMRefBuilder"), "/t/MRefBuilder.exe");
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/t/XslTransform.exe"}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.Filter, "XslTransform.exe|XslTransform.exe|All Files|*.*");
  });
  ASSERT_TRUE(page.Execute("edtXslTransform.Browse"));
  // Only the XslTransform box was changed, so the MRefBuilder path has to come through the write
  // unaltered.
  page.WriteOptions(&options);
  EXPECT_EQ(options.GetXslTransformPath(), "/t/XslTransform.exe");
  EXPECT_EQ(options.GetMRefBuilderPath(), "/t/MRefBuilder.exe");
}

} // namespace
