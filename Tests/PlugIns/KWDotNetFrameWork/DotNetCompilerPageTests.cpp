// The page models of the compilers, the project compilers, the COM reference fix and the ASP.NET
// compiler, and the code-page and resource-list dialogs, driven as a person would.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWASPNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetComRefAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetCompilerFrames.h"
#include "Packages/KWDotNetFrameWork/KWDotNetProjectCompilers.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"
#include "Support/ScriptedUIRunner.h"

using KWTest::TScriptedUIRunner;

namespace {

// Drives the page models by control name: an action is read into a page, controls are edited,
// clicked or executed, and the page is written back into the action, whose fields are then
// checked. Values therefore make a round trip, and enabled or checked states are read in between.
// Commands that open a dialog are answered by a scripted runner, which has to be given its answers
// before the command is executed. The two dialogs are also tested directly, without a page around
// them.
class CompilerPageTest : public DotNetTest {};

TEST_F(CompilerPageTest, TheTargetComboShowsAndWritesEveryKind) {
  struct Case {
    TDotNetTarget Target;
    const char* Shown;
  } cases[] = {{Exe, "Executable"}, {Lib, "Library"}, {Module, "Module"}, {WindowsExe, "Windows Executable"}};
  for (const auto& c : cases) {
    auto a = Make<TKWCSharpCompilerAction>({});
    a->FTarget = c.Target;
    TCSharpCompilerMainFrame page;
    page.ReadActionData(a);
    EXPECT_EQ(page.Text("Target"), c.Shown);
    // The action gets another kind between reading and writing, so the check below passes only if
    // the page really writes its own. Exe is swapped for Lib, and the others for Exe.
    a->FTarget = c.Target == Exe ? Lib : Exe;
    page.WriteActionData(a);
    EXPECT_EQ(a->FTarget, c.Target) << c.Shown;
  }
  // A text that is no kind leaves the target alone.
  auto a = Make<TKWCSharpCompilerAction>({});
  a->FTarget = Module;
  TCSharpCompilerMainFrame page;
  page.ReadActionData(a);
  page.Edit("Target", "Something");
  page.WriteActionData(a);
  EXPECT_EQ(a->FTarget, Module);
}

TEST_F(CompilerPageTest, TheCodePageNameFollowsTheNumberAndThePickerWritesIt) {
  auto a = Make<TKWCSharpCompilerAction>({{"CodePage", "1252"}});
  a->FFileAlign = fa2048;
  TCSharpCompilerOptionsFrame page;
  page.ReadActionData(a);
  EXPECT_EQ(page.Text("FileAlign"), "2048");
  EXPECT_EQ(page.Text("CodePageName"), TUnicodeUtils::CodePageToString(1252));
  EXPECT_NE(page.Text("CodePageName"), "");
  // The name follows the edit at once, before anything is written to the action; an empty number
  // gives an empty name.
  page.Edit("CodePage", "");
  EXPECT_EQ(page.Text("CodePageName"), "");
  TScriptedUIRunner ui;
  // The answer is set up before ChooseCodePage opens the form. A failed ASSERT inside leaves only
  // the lambda, so the page checks after it still run.
  ui.Dialog<TCodePageForm>("Choose a Code page", [](TCodePageForm& form) {
    const auto& items = form.Items("CodePages");
    // The entry is found by its leading number, as the length and order of the list are not fixed
    // here.
    const auto utf8 = std::find_if(items.begin(), items.end(), [](const std::string& s) { return s.rfind("65001 - ", 0) == 0; });
    ASSERT_NE(utf8, items.end());
    form.Select("CodePages", {static_cast<int>(utf8 - items.begin())});
    ASSERT_TRUE(form.Execute("OK"));
  });
  ASSERT_TRUE(page.Execute("ChooseCodePage"));
  EXPECT_EQ(page.Text("CodePage"), "65001");
  page.Edit("FileAlign", "default");
  page.WriteActionData(a);
  EXPECT_EQ(a->FCodePage, "65001");
  EXPECT_EQ(a->FFileAlign, faDefault);
}

TEST_F(CompilerPageTest, TheDebugAndWarningCombosStandForTheirValuesByPosition) {
  auto a = Make<TKWCSharpCompilerAction>({});
  a->FDebug = DebugPDBOnly;
  a->FWarningLevel = WarnLevel2;
  TCSharpCompilerDebuggingFrame page;
  page.ReadActionData(a);
  EXPECT_EQ(page.Text("Debug"), "Debug PDB Only");
  // rfind with position 0 tests for a prefix, so only the number is pinned and the wording after
  // it may change.
  EXPECT_EQ(page.Text("WarningLevel").rfind("2 - ", 0), 0u);
  // The texts are taken from the lists themselves, so only the position counts: entry 0 has to
  // give DebugOff and entry 4 WarnLevel4. Reordering either list would change what is saved.
  page.Edit("Debug", page.Items("Debug")[0]);
  page.Edit("WarningLevel", page.Items("WarningLevel")[4]);
  page.WriteActionData(a);
  EXPECT_EQ(a->FDebug, DebugOff);
  EXPECT_EQ(a->FWarningLevel, WarnLevel4);
}

TEST_F(CompilerPageTest, AResourceListGivesOneRowAnEntryAndTheSameTextBack) {
  TScriptedUIRunner ui;
  // A comma parts the entries and an equals sign parts the file from its identifier. The first
  // entry has no identifier, so its second column is empty and no equals sign may appear when the
  // text is put together again.
  std::string list = "Images/Logo.png,Strings.resources=App.Strings";
  ui.Dialog<TDotNetResourceListEditForm>("Resource Files", [](TDotNetResourceListEditForm& form) {
    EXPECT_EQ(form.Items("Files"), (std::vector<std::string>{"Images/Logo.png", "Strings.resources"}));
    EXPECT_EQ(form.Items("Identifiers"), (std::vector<std::string>{"", "App.Strings"}));
    ASSERT_TRUE(form.Execute("OK"));
  });
  ASSERT_TRUE(EditResourceList("Resource Files", "All Files (*.*)|*.*", list));
  EXPECT_EQ(list, "Images/Logo.png,Strings.resources=App.Strings");
}

TEST_F(CompilerPageTest, TheResourceListAddsAfterAFilledRowAndClearsItsLastRow) {
  // An empty text still gives one blank row. It can be neither deleted nor followed by another row
  // until it is filled.
  TDotNetResourceListEditForm form("Resource Files", "", "");
  EXPECT_EQ(form.RowCount(), 1);
  EXPECT_FALSE(form.CommandEnabled("&Add"));
  EXPECT_FALSE(form.CommandEnabled("&Delete"));
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/res/a.resources"});
  // Browsing fills the current row, which is what allows Add; the added row then becomes the
  // selected one, at index 1.
  ASSERT_TRUE(form.Execute("BrowseFile"));
  ASSERT_TRUE(form.Execute("&Add"));
  EXPECT_EQ(form.RowCount(), 2);
  EXPECT_EQ(form.ItemIndex("Files"), 1);
  // Two deletes on two rows still leave one: the first takes a row away, the second only empties
  // the row that remains.
  ASSERT_TRUE(form.Execute("&Delete"));
  ASSERT_TRUE(form.Execute("&Delete"));
  EXPECT_EQ(form.RowCount(), 1);
  EXPECT_EQ(form.ListText(), "");
}

TEST_F(CompilerPageTest, TheCodePagePickerNeedsAChoice) {
  TScriptedUIRunner ui;
  // Pressing OK without a choice shows this message, so the answer has to be waiting before the
  // first Execute.
  ui.Message("Please select a code page.");
  TCodePageForm form;
  ASSERT_FALSE(form.Items("CodePages").empty());
  const auto& items = form.Items("CodePages");
  const auto latin = std::find_if(items.begin(), items.end(), [](const std::string& s) { return s.rfind("1252 - ", 0) == 0; });
  ASSERT_NE(latin, items.end());
  // Execute reports true here as well, because the command did run; the refusal shows only in
  // ModalResult, which stays mrNone and keeps the form open.
  ASSERT_TRUE(form.Execute("OK"));
  EXPECT_EQ(form.ModalResult(), mrNone);
  form.Select("CodePages", {static_cast<int>(latin - items.begin())});
  ASSERT_TRUE(form.Execute("OK"));
  EXPECT_EQ(form.ModalResult(), mrOK);
  EXPECT_EQ(form.GetCodePage(), 1252);
}

TEST_F(CompilerPageTest, ChoosingAnotherProjectKeepsAConfigurationItAlsoHas) {
  // Writes a project that holds nothing but its configurations and returns its path. The combo is
  // expected to list them in file order.
  auto project = [&](const std::string& name, const std::string& configs) {
    const std::string file = (Dir / name).string();
    WriteFile(file, "<VisualStudioProject><CSHARP SchemaVersion=\"2.0\"><Build><Settings>" + configs +
                        "</Settings></Build></CSHARP></VisualStudioProject>");
    return file;
  };
  const std::string first = project("a.csproj", "<Config Name=\"Debug\"/><Config Name=\"Release\"/>");
  const std::string second = project("b.csproj", "<Config Name=\"Release\"/><Config Name=\"Test\"/>");
  const std::string third = project("c.csproj", "<Config Name=\"Debug\"/>");
  auto a = Make<TKWCSProjCompilerAction>({{"ProjectFile", first}, {"ConfigName", "Release"}});
  TProjectCompilerFrame page;
  page.ReadActionData(a);
  EXPECT_EQ(page.Items("ConfigName"), (std::vector<std::string>{"Debug", "Release"}));
  EXPECT_EQ(page.Text("ConfigName"), "Release");
  TScriptedUIRunner ui;
  // The two dialogs are answered in the order given here: the first browse gets b.csproj, the
  // second c.csproj. The first also checks that the dialog opens on the current file with the
  // action's own filter.
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {second}, [&](const TFileDialogRequest& r) {
    EXPECT_EQ(r.Filter, a->GetProjectFilter());
    EXPECT_EQ(r.FileName, first);
  });
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {third});
  ASSERT_TRUE(page.Execute("BrowseProject"));
  EXPECT_EQ(page.Items("ConfigName"), (std::vector<std::string>{"Release", "Test"}));
  EXPECT_EQ(page.Text("ConfigName"), "Release");
  // Release is kept by its name and not by its place: it was the second entry in a.csproj and is
  // the first in b.csproj.
  EXPECT_EQ(page.ItemIndex("ConfigName"), 0);
  ASSERT_TRUE(page.Execute("BrowseProject"));
  // c.csproj has only Debug, so the choice is emptied. Falling back to the first entry would build
  // a configuration nobody picked.
  EXPECT_EQ(page.Text("ConfigName"), "");
  EXPECT_EQ(page.ItemIndex("ConfigName"), -1);
}

TEST_F(CompilerPageTest, TheMetabaseRadioDisablesBothPhysicalRadios) {
  auto a = Make<TASPNetCompilerAction>({});
  // One field covers two groups of radios: apVirtualPhysical is a virtual path with a given
  // physical directory, apVirtual one with the default directory, and apMetabase leaves the
  // physical group without a meaning.
  a->FUsePathSpecifier = apVirtualPhysical;
  TASPNetCompilerFrame page;
  page.ReadActionData(a);
  EXPECT_TRUE(page.Checked("PhysicalRadio"));
  EXPECT_TRUE(page.Enabled("PhysicalDirPath"));
  page.Click("MetabaseRadio", true);
  EXPECT_FALSE(page.Checked("VirtualRadio"));
  for (const char* control : {"DefaultPhysicalRadio", "PhysicalRadio", "PhysicalDirPath", "VirtualDirPath"})
    EXPECT_FALSE(page.Enabled(control)) << control;
  EXPECT_TRUE(page.Enabled("FullMetabasePath"));
  page.WriteActionData(a);
  EXPECT_EQ(a->FUsePathSpecifier, apMetabase);
  // The virtual radio comes first, since the physical ones are still disabled under the metabase
  // choice.
  page.Click("VirtualRadio", true);
  page.Click("DefaultPhysicalRadio", true);
  page.WriteActionData(a);
  EXPECT_EQ(a->FUsePathSpecifier, apVirtual);
}

TEST_F(CompilerPageTest, ATargetDirectoryChecksAndDisablesFullRebuild) {
  // A new action compiles in place, where a full rebuild is a free choice and the target options
  // are out of reach. The click below turns both round.
  auto a = Make<TASPNetCompilerAction>({});
  TASPNetTargetFrame page;
  page.ReadActionData(a);
  EXPECT_TRUE(page.Checked("InPlaceRadio"));
  EXPECT_TRUE(page.Enabled("FullRebuild"));
  EXPECT_FALSE(page.Enabled("MakeUpdatable"));
  page.Click("TargetDirRadio", true);
  EXPECT_FALSE(page.Checked("InPlaceRadio"));
  EXPECT_TRUE(page.Checked("FullRebuild"));
  EXPECT_FALSE(page.Enabled("FullRebuild"));
  for (const char* control : {"MakeUpdatable", "Overwrite", "Debug", "FixedNames", "TargetDirPath"})
    EXPECT_TRUE(page.Enabled(control)) << control;
  page.WriteActionData(a);
  EXPECT_TRUE(a->FUseTargetDir);
  // Saved as shown: the box stands checked in this mode.
  EXPECT_TRUE(a->FFullRebuild);
}

TEST_F(CompilerPageTest, OnlyAKeyContainerAllowsPartiallyTrustedCallers) {
  struct Case {
    const char* Radio;
    TStrongName Value;
    bool File, Container;
  } cases[] = {{"NoStrongNameRadio", snNone, false, false},
               {"KeyFileRadio", snKeyFile, true, false},
               {"KeyContainerRadio", snKeyContainer, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Radio);
    auto a = Make<TASPNetCompilerAction>({});
    // The start value always differs from the expected one: snKeyFile starts from snKeyContainer,
    // the other two from snKeyFile. The final check thus rests on the click.
    a->FUseStrongName = c.Value == snKeyFile ? snKeyContainer : snKeyFile;
    TASPNetStrongNameFrame page;
    page.ReadActionData(a);
    page.Click(c.Radio, true);
    EXPECT_EQ(page.Enabled("KeyFilePath"), c.File);
    EXPECT_EQ(page.Enabled("KeyContainerName"), c.Container);
    EXPECT_EQ(page.Enabled("AllowPartiallyTrusted"), c.Container);
    page.WriteActionData(a);
    EXPECT_EQ(a->FUseStrongName, c.Value);
  }
}

TEST_F(CompilerPageTest, TheProjectDialogPreselectsTheFilterOfTheExtension) {
  // Filter indexes count from 1, and an empty file name falls back to the first filter.
  struct Case {
    const char* File;
    int Index;
  } cases[] = {{"App.csproj", 1}, {"App.vbproj", 2}, {"App.vjsproj", 3}, {"", 1}};
  for (const auto& c : cases) {
    auto a = Make<TKWDotNetComReferenceFixAction>({{"ProjectFile", c.File}});
    TDotNetComRefFrame page;
    page.ReadActionData(a);
    TScriptedUIRunner ui;
    // The empty list means that no file is picked. The command still counts as executed, and the
    // project file on the page has to stay as it was.
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {}, [&](const TFileDialogRequest& r) {
      EXPECT_EQ(r.FilterIndex, c.Index) << c.File;
      EXPECT_EQ(r.Title, "Select Project File");
    });
    ASSERT_TRUE(page.Execute("BrowseProject"));
    EXPECT_EQ(page.Text("ProjectFile"), c.File);
  }
}

} // namespace
