// The compile action's pages, the warnings dialog, the option pages and the wizard, driven as a
// user would through the page kit; requests to the person go through a scripted runner.
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/DesignSupport/Orvel.Core.WizardService.h"
#include "DelphiActionSupport.h"
#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"
#include "Packages/KWDelphiW32/KWDelphiActionFrames.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"
#include "Packages/KWDelphiW32/Orvel.Actions.DUnit.h"
#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Packages/KWDelphiW32/KWDelphiFrames.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiOptionsFrame.h"
#include "Packages/KWDelphiW32/KWDelphiPropertyEditors.h"
#include "Packages/KWDelphiW32/KWDelphiWizard.h"
#include "Forms/KWCheckListForm.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "Support/ScriptedUIRunner.h"
#include "Support/TestProject.h"

using namespace Orvel;
using KWTest::TDelphiActionTest;
using KWTest::TDelphiIDEFixture;
using KWTest::TScriptedUIRunner;
namespace fs = std::filesystem;

namespace {

// The editor of one action: its pages in order.
class TPageOwner : public IPropertyPageOwner {
public:
  // The index runs from 0 to GetPageCount() - 1.
  std::shared_ptr<IPropertyPage> GetPage(int index) override { return Pages[static_cast<size_t>(index)]; }
  int GetPageCount() override { return static_cast<int>(Pages.size()); }
  // The pages here get their action through ReadActionData, so the owner has none to hand out.
  std::shared_ptr<IKWAction> GetAction() override { return nullptr; }
  void SetModified() override {}
  void ActivatePage(int) override {}
  // Filled by Page<T>(), or by a test that adds a page of its own. The order of the pushes is the
  // page index.
  std::vector<std::shared_ptr<IPropertyPage>> Pages;
};

// Fixture with one page owner per test. Pages made with Page<T>() share that owner and can affect
// one another; pages made with a plain MakeObject stand alone, which suits tests of a single page.
class DelphiPages : public TDelphiActionTest {
protected:
  void SetUp() override {
    TDelphiActionTest::SetUp();
    // The warnings come from a fixture file, so the rows the tests name, such as UNSAFE_CODE and
    // SYMBOL_PLATFORM, do not depend on an installed compiler. The base class sets up first.
    SetCompilerWarningsFile(std::string(KW_TEST_FIXTURES_DIR) + "/KWDelphiW32/DelphiCompilerWarnings.txt");
  }
  // Makes a compile action for one compiler version. Tests that depend on a version pass it; the
  // others run with Delphi 11.
  std::shared_ptr<TDelphiCompilerAction> Action(TCompilerVersion v = Delphi11) {
    auto a = Make<TDelphiCompilerAction>();
    a->SetDelphiVersion(v);
    return a;
  }
  // The page joins the owner's list before it is told its owner. It has read no action yet: each
  // test calls ReadActionData itself, because the order in which the pages read is part of what
  // some tests check.
  template <class T>
  std::shared_ptr<T> Page() {
    auto page = MakeObject<T>();
    Owner->Pages.push_back(page);
    page->SetPageOwner(Owner);
    return page;
  }
  // GoogleTest builds a new fixture object for each test, so no page carries over from one test to
  // the next.
  std::shared_ptr<TPageOwner> Owner = std::make_shared<TPageOwner>();
};

// The project page decides which settings come from the project, and the compiler page has to
// follow: first through the status timer, later straight from a click.
TEST_F(DelphiPages, TheSettingsSourceDisablesAndRestoresTheCompilerPage) {
  auto a = Action();
  a->SetUseProjectSettings(SettingBit(usCompiler) | SettingBit(usVersionInfo));
  // This gives chkDefinitionsOnly a reason to be disabled that has nothing to do with the settings
  // source. Restoring the page must leave it disabled, which tells a true restore from simply
  // enabling everything.
  a->Options()->SetReferenceInfo(false);
  auto project = Page<TDelphiProjectPage>();
  auto compiler = Page<TDelphiCompilerFrame>();
  // The compiler page reads first, so it already shows its own state when the project page
  // announces the settings source.
  compiler->ReadActionData(a);
  project->ReadActionData(a);
  ASSERT_FALSE(compiler->Enabled("chkDefinitionsOnly")) << "disabled by its own rule before";
  EXPECT_TRUE(compiler->Enabled("chkOptimization")) << "the settings source is sent by the timer";
  ASSERT_TRUE(project->StatusTimerPending());
  // Reading only starts the timer. Firing it by hand delivers the announcement without a real
  // wait, so the state before and after can both be checked.
  project->FireStatusTimer();
  EXPECT_FALSE(compiler->Enabled("chkOptimization"));
  EXPECT_FALSE(compiler->CommandEnabled("Warnings"));
  EXPECT_TRUE(compiler->Visible("lblDisabled"));

  // Clearing the main box has to clear each dependent box and bring the mask to 0. No timer is
  // fired after this, so the compiler page must be released within the click itself.
  project->Click("chkUseProjectSettings", false);
  for (const char* box : {"chkUsePackageSettingsFromProject", "chkUseCompilerSettingsFromProject",
                          "chkUseLinkerSettingsFromProject", "chkUseDirectorySettingsFromProject",
                          "chkUseVersionInfoSettingsFromProject", "chkUpdateDOF"})
    EXPECT_FALSE(project->Checked(box)) << box;
  EXPECT_EQ(project->UseProjectSettings(), 0);
  EXPECT_TRUE(compiler->Enabled("chkOptimization"));
  EXPECT_TRUE(compiler->CommandEnabled("Warnings"));
  EXPECT_FALSE(compiler->Enabled("chkDefinitionsOnly")) << "what the page did not disable stays as it was";
  EXPECT_FALSE(compiler->Visible("lblDisabled"));
  project->WriteActionData(a);
  EXPECT_EQ(a->GetUseProjectSettings(), 0);
}

TEST_F(DelphiPages, VersionInfoFromTheProjectForcesTheResource) {
  auto a = Action();
  // Starts as false, so the true value at the end can only come from the page forcing it.
  a->FRegenerateResource = false;
  auto project = Page<TDelphiProjectPage>();
  project->ReadActionData(a);
  // Delivers the update that reading left pending, so that what follows is the effect of the
  // clicks alone.
  project->FireStatusTimer();
  project->Click("chkUseProjectSettings", true);
  EXPECT_TRUE(project->Enabled("chkUseVersionInfoSettingsFromProject"));
  project->Click("chkUseVersionInfoSettingsFromProject", true);
  // Version info from the project needs the resource to be regenerated, so the page ticks
  // chkRegenRes and locks it; the user cannot untick it while the setting is on.
  EXPECT_TRUE(project->Checked("chkRegenRes"));
  EXPECT_FALSE(project->Enabled("chkRegenRes"));
  EXPECT_TRUE(project->Enabled("chkUpdateDOF"));
  project->WriteActionData(a);
  EXPECT_TRUE(a->FRegenerateResource);
  // Just the one bit is set: the main box chkUseProjectSettings adds no bit of its own to the
  // mask.
  EXPECT_EQ(a->GetUseProjectSettings(), SettingBit(usVersionInfo));
}

// An icon goes through the resource compiler into App.res, and the page has to get it back out
// when the project file is entered.
TEST_F(DelphiPages, TheProjectsResourceGivesTheMainIcon) {
  const std::string dir = Ide / "src";
  fs::create_directories(dir);
  Ide.WriteFile("src/app.ico", KWTest::TinyIcon());
  // App.res will share its base name and directory with App.dpr. The page is given nothing but the
  // project's path, so this is what lets it find the resource.
  Ide.WriteFile("src/App.rc", "MAINICON ICON \"app.ico\"\r\n");
  ASSERT_TRUE(KWTest::CompileRC(dir, "App.rc", "App.res")) << TDelphiIDEFixture::ReadFile(dir + "/rc.log");
  const std::string project = Ide.WriteFile("src/App.dpr", "program App;\n");
  auto a = Action();
  auto page = Page<TDelphiProjectPage>();
  page->ReadActionData(a);
  // Editing the path only schedules the load. The icon and the start directory are checked after
  // the load timer has been fired.
  page->Edit("txtProjectFile", project);
  ASSERT_TRUE(page->ProjectLoadTimerPending());
  page->FireProjectLoadTimer();
  EXPECT_TRUE(fs::exists(dir + "/App.rsb"));
  EXPECT_EQ(page->Text("txtIconFile"), dir + "/mainicon.ico");
  // The extracted icon has to equal the source byte for byte, so rebuilding the .ico from the
  // resource must lose nothing.
  EXPECT_EQ(TDelphiIDEFixture::ReadFile(dir + "/mainicon.ico"), KWTest::TinyIcon());
  EXPECT_EQ(page->IconPicture().size(), 1u) << "the saved icon is shown";
  EXPECT_EQ(page->Text("txtStartDir"), dir);
}

// The dialog takes the changed lines in and hands the new set back in the same list. A line has
// the form -w, a sign, the name, then = and a number: + with 1 for True, - with 0 for False, ^
// with 2 for Error.
TEST_F(DelphiPages, TheWarningsDialogReturnsOnlyChangesInTheLoadersForm) {
  TStringList warnings, changed;
  warnings.SetText(TDelphiIDEFixture::ReadFile(CompilerWarningsFile()));
  changed.Add("-w+UNSAFE_TYPE=1");
  // No line for this name is in the result below, so an incoming entry that the dialog cannot
  // place is dropped and not passed through.
  changed.Add("-w-NOT_LISTED=0");
  {
    // Each runner has its own block, so the script for one dialog is over before the next one is
    // made.
    TScriptedUIRunner ui;
    ui.Dialog<TDelphiCompilerWarningsForm>("Compiler Warnings", [](TDelphiCompilerWarningsForm& f) {
      EXPECT_EQ(f.Value(f.RowOf("UNSAFE_TYPE")), "True") << "a loaded line matches without its prefix";
      EXPECT_TRUE(f.IsChanged(f.RowOf("UNSAFE_TYPE")));
      f.SetValue(f.RowOf("UNSAFE_CODE"), "Error");
      f.SetValue(f.RowOf("SYMBOL_PLATFORM"), "False");
      // Only the letter case differs from the value the row starts with, so the row must not count
      // as changed and no GARBAGE line may be written.
      f.SetValue(f.RowOf("GARBAGE"), "error");
      EXPECT_FALSE(f.IsChanged(f.RowOf("GARBAGE"))) << "values compare without regard to case";
      // UNSAFE_TYPE came in as a change to True. Setting it to False returns it to its default, so
      // its line has to disappear from the result.
      f.SetValue(f.RowOf("UNSAFE_TYPE"), "False");
      f.Execute("OK");
    });
    ASSERT_TRUE(DisplayWarningsForm("Compiler Warnings", 650, changed, warnings));
  }
  // Of the rows touched above, two differ from their defaults: UNSAFE_CODE set to Error gives ^
  // and 2, SYMBOL_PLATFORM set to False gives - and 0. UNSAFE_TYPE and GARBAGE are back at their
  // defaults and leave no line.
  EXPECT_EQ(changed.Text(), "-w^UNSAFE_CODE=2\r\n-w-SYMBOL_PLATFORM=0\r\n");

  // The lines reach the configuration file with their whole names.
  auto a = Action(Delphi10_4);
  a->Options()->SetCompilerWarnings(changed);
  TStringList cfg;
  GenerateCFG(*a->Options(), *a, *a, Ide / "App.dpr", Ide / "App.dproj", cfg, Delphi10_4, Win32, "Release");
  // The configuration file takes the switch without the number: -w^UNSAFE_CODE=2 is written as
  // -w^UNSAFE_CODE. IndexOf returns -1 for a missing line, hence the comparison with 0.
  EXPECT_GE(cfg.IndexOf("-w^UNSAFE_CODE"), 0) << cfg.Text();
  EXPECT_GE(cfg.IndexOf("-w-SYMBOL_PLATFORM"), 0) << cfg.Text();

  TScriptedUIRunner ui;
  ui.Dialog<TDelphiCompilerWarningsForm>("Compiler Warnings", [](TDelphiCompilerWarningsForm& f) {
    // Defaults resets the rows inside the dialog only. The Cancel that follows must throw that
    // away and leave the two lines in changed as they were.
    f.Execute("Defaults");
    EXPECT_FALSE(f.IsChanged(f.RowOf("UNSAFE_CODE")));
    f.Execute("Cancel");
  });
  EXPECT_FALSE(DisplayWarningsForm("Compiler Warnings", 650, changed, warnings));
  EXPECT_EQ(changed.Count(), 2) << "a cancelled dialog changes nothing";
}

TEST_F(DelphiPages, TheRecordAlignmentFollowsTheVersion) {
  struct TCase {
    TCompilerVersion Version;
    // True where the version offers just an on/off check box for record alignment, false where it
    // offers the list of sizes. One of the two controls is visible, never both.
    bool CheckBox;
  } cases[] = {{Delphi5, true}, {Delphi6, false}, {BCB5, true}, {Delphi11, false}};
  for (const auto& c : cases) {
    auto a = Action(c.Version);
    // The starting value differs from fa1, so the check at the end shows whether the click below
    // had an effect.
    a->Options()->SetRecordFieldAlign(fa4);
    auto page = MakeObject<TDelphiCompilerFrame>();
    page->ReadActionData(a);
    EXPECT_EQ(page->Visible("chkAlignRecords"), c.CheckBox) << EnumName(c.Version);
    EXPECT_EQ(page->Visible("cboRecordAlignment"), !c.CheckBox) << EnumName(c.Version);
    // The click is made for each version, even where the box is hidden. With Delphi5 and BCB5 it
    // turns fa4 into fa1; with Delphi6 and Delphi11 the hidden box must not count and fa4 stays.
    page->Click("chkAlignRecords", false);
    page->WriteActionData(a);
    EXPECT_EQ(a->Options()->GetRecordFieldAlign(), c.CheckBox ? fa1 : fa4) << EnumName(c.Version);
  }
}

TEST_F(DelphiPages, TheVersionInfoPageKeepsTheFileVersionInStep) {
  auto a = Action();
  a->SetVIIncludeVerInfo(true);
  a->SetVIAutoUpdateFileVersion(true);
  std::string keys;
  // 23 filler keys and the two below make 25 lines. The page has to keep all of them, in their
  // order, while it changes one.
  for (int i = 0; i < 23; ++i) keys += "Key" + std::to_string(i) + "=v\r\n";
  // Two keys that differ only in case. The update has to hit FileVersion and leave
  // fileversion=keep alone, so it is still the last line, at index 24.
  keys += "FileVersion=0.0.0.0\r\nfileversion=keep\r\n";
  a->SetVersionInfoKeys(keys);
  a->SetVILocale(1033);
  auto page = Page<TDelphiVersionInfoFrame>();
  page->ReadActionData(a);
  // The label shows the locale as four hex digits: 1033 is 4 * 256 + 9, or $0409.
  EXPECT_EQ(page->Text("lblLocaleID"), "$0409");
  page->EditNumber("spMajorVer", 1);
  page->EditNumber("spMinorVer", 2);
  page->EditNumber("spReleaseVer", 3);
  page->EditNumber("spBuildNo", 7);
  page->WriteActionData(a);
  // The four numbers are joined with dots in the order major, minor, release, build. The automatic
  // update was switched on in the action, which is why the key follows them.
  EXPECT_EQ(a->GetVersionInfoKey("FileVersion"), "1.2.3.7");
  TStringList written;
  written.SetText(a->GetVersionInfoKeys());
  EXPECT_EQ(written.Count(), 25);
  EXPECT_EQ(written[24], "fileversion=keep");
  EXPECT_EQ(a->GetVIBuildVersion(), 7);

  // An empty selection clears the list. Writing still has to store a definite locale, not the 1033
  // the action held before.
  page->Select("cbLocale", {});
  page->WriteActionData(a);
  EXPECT_EQ(a->GetVILocale(), 3081) << "no locale selected";
}

// Regenerating first moves the existing manifest to .bak and then extracts the one in the .res.
// The two halves cover a resource without a manifest and one with it.
TEST_F(DelphiPages, ARegeneratedManifestKeepsTheOldOneAsBak) {
  const std::string dir = Ide / "src";
  fs::create_directories(dir);
  const std::string project = Ide.WriteFile("src/App.dpr", "program App;\n");
  const std::string manifest = Ide.WriteFile("src/AppManifest.xml", "<old/>");
  auto page = Page<TDelphiResourceCompilerFrame>();
  page->ReadActionData(Action());

  // A .res without a manifest leaves the old one only as the backup.
  Ide.WriteFile("src/App.rc", "1 RCDATA { 1 }\r\n");
  ASSERT_TRUE(KWTest::CompileRC(dir, "App.rc", "App.res"));
  {
    TScriptedUIRunner ui;
    // The message must come exactly as written here, with its line break and the full path of the
    // .res in brackets.
    ui.Message("The projects res file does not contain any manifest information. Unable to create manifest file. \r\n[" +
               dir + "/App.res]");
    page->RegenerateManifestFile(project);
  }
  // Even when nothing can be extracted the old manifest has been moved away, so its text is then
  // found only in the .bak.
  EXPECT_FALSE(fs::exists(manifest));
  EXPECT_EQ(TDelphiIDEFixture::ReadFile(manifest + ".bak"), "<old/>");

  Ide.WriteFile("src/new.manifest", "<assembly>new</assembly>");
  // 24 is the Windows resource type for manifests, so this .res does hold one.
  Ide.WriteFile("src/App.rc", "1 24 \"new.manifest\"\r\n");
  ASSERT_TRUE(KWTest::CompileRC(dir, "App.rc", "App.res"));
  // The text differs from the first old manifest, so the check below proves that an existing .bak
  // is replaced by the newer backup.
  Ide.WriteFile("src/AppManifest.xml", "<older/>");
  page->RegenerateManifestFile(project);
  EXPECT_EQ(TDelphiIDEFixture::ReadFile(manifest), "<assembly>new</assembly>");
  EXPECT_EQ(TDelphiIDEFixture::ReadFile(manifest + ".bak"), "<older/>");
  // A successful run also fills in the manifest's path and ticks the include box, so the user need
  // not choose the new file.
  EXPECT_EQ(page->Text("txtManifestFile"), manifest);
  EXPECT_TRUE(page->Checked("chkIncludeManifest"));
}

// ---- Option pages ------------------------------------------------------------------------------------------

class TOptionsDialog : public IKWOptionPageOwner, public IKWOptionPageList {
public:
  void PageModified(const std::shared_ptr<IKWOptionPage>&) override {}
  void ActivatePage(const std::string&) override {}
  // Through this list a page reaches its siblings, which is how one check box can switch the
  // fields on the other pages.
  std::vector<std::shared_ptr<IKWOptionPage>> GetOptionPages() override { return Pages; }
  // Needs to hold all the pages before a click is sent, or those missing from it would not be
  // told.
  std::vector<std::shared_ptr<IKWOptionPage>> Pages;
};

// The library paths are spread over six pages, but the check box that hands them to the registry
// is worked on the first page and has to act on all six.
TEST_F(DelphiPages, UseRegistryDisablesEveryLibraryPage) {
  auto options = MakeObject<TKWDelphiOptions>();
  // The paths start as the user's own, so the fields are enabled before the first click.
  options->SetUseReg(false);
  options->SetLibraryPath(Delphi12, Win64, "/lib12");
  auto dialog = std::make_shared<TOptionsDialog>();
  std::vector<std::shared_ptr<TKWDelphiLibPathOptFrame>> pages = {
      MakeObject<TKWDelphiLibPathOptFrame1>(), MakeObject<TKWDelphiLibPathOptFrame2>(),
      MakeObject<TKWDelphiLibPathOptFrame3>(), MakeObject<TKWDelphiLibPathOptFrame4>(),
      MakeObject<TKWDelphiLibPathOptFrame5>(), MakeObject<TKWDelphiLibPathOptFrame6>()};
  for (auto& p : pages) {
    dialog->Pages.push_back(p);
    // InitPage gives the page the dialog, and with it the list of siblings; the options are read
    // after that.
    p->InitPage(dialog);
    p->ReadOptions(options.get());
  }
  // One edit field for each page, in the same order as pages: edits[i] has to be on pages[i],
  // since the loops below use one index for both. A new page needs its entry at the same place in
  // both lists.
  const std::string edits[] = {TKWDelphiLibPathOptFrame::EditName(Delphi12, Win64),
                               TKWDelphiLibPathOptFrame::EditName(Delphi11, OSXARM64),
                               TKWDelphiLibPathOptFrame::EditName(Delphi10Tokyo, Linux64),
                               TKWDelphiLibPathOptFrame::EditName(DelphiXE7, OSX32),
                               TKWDelphiLibPathOptFrame::EditName(DelphiXE, Win32),
                               TKWDelphiLibPathOptFrame::EditName(BCB6, Win32)};
  EXPECT_EQ(pages[0]->Text(edits[0]), "/lib12");
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i]->Enabled(edits[i])) << i;
  pages[0]->Click("chkUseRegistry", true);
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_FALSE(pages[i]->Enabled(edits[i])) << i;
    EXPECT_FALSE(pages[i]->Enabled("pnlPaths")) << i;
  }
  pages[0]->Click("chkUseRegistry", false);
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(pages[i]->Enabled(edits[i])) << i;
  pages[0]->Edit(edits[0], "/other");
  // Each page writes to the same options object, in turn. The value changed on the first page has
  // to survive the writes of the other five.
  for (auto& p : pages) p->WriteOptions(options.get());
  EXPECT_EQ(options->GetLibraryPath(Delphi12, Win64), "/other");
}

TEST_F(DelphiPages, TheGeneralOptionsPage) {
  auto options = MakeObject<TKWDelphiOptions>();
  options->SetDefaultLocale(1033);
  options->SetDefaultCompilerVersion(Delphi11);
  auto page = MakeObject<TKWDelphiOptFrame>();
  // There is no dialog around this page, and it has to work without one.
  page->InitPage(nullptr);
  page->ReadOptions(options.get());
  EXPECT_EQ(page->Text("lblLocaleID"), "$0409");
  const auto& items = page->Items("cboCompilerVersion");
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(items.end() - 5, items.end()),
            (std::vector<std::string>{TCompilerVersionString[Delphi13], TCompilerVersionString[BCB3],
                                      TCompilerVersionString[BCB4], TCompilerVersionString[BCB5],
                                      TCompilerVersionString[BCB6]}));
  // The selected entry is compared by its text, so the check does not depend on where Delphi 11
  // stands in the list.
  EXPECT_EQ(page->Items("cboCompilerVersion")[static_cast<size_t>(page->ItemIndex("cboCompilerVersion"))],
            TCompilerVersionString[Delphi11]);
  const auto& languages = page->Items("cbLocale");
  // The languages have to be listed in alphabetical order, not in the order of their locale
  // numbers.
  EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
  EXPECT_NE(std::find(languages.begin(), languages.end(), "English (United States)"), languages.end());
}

// ---- The wizard ------------------------------------------------------------------------------------------------

class TWizardHost : public IWizardService {
public:
  const TClassInfo* GetActionClass(const std::string&) override { return nullptr; }
  int InsertActionsInCurrentList(const std::vector<std::shared_ptr<IKWAction>>&, int) override { return 0; }
  void DefineProjectVariable(const std::string&, const std::string&, const std::string&) override {}
  void RegisterWizardClass(const TClassInfo*, const std::string&, const std::string&, const std::string&, bool) override {}
  // Any class other than the compile action gets the resource compiler actions. That is enough
  // here, because the wizard asks about those two kinds.
  std::vector<std::shared_ptr<IKWAction>> GetActionsOfType(const TClassInfo* actionClass) override {
    return actionClass == &TDelphiCompilerAction::StaticClassInfo() ? Delphi : Resources;
  }
  void MarkSelectedProjectAsModified() override { Modified = true; }
  std::vector<std::shared_ptr<IKWAction>> Delphi, Resources;
  // Records that the wizard reported a change to the project.
  bool Modified = false;
};

// The wizard finds the actions through the global wizard service, lets the user choose one version
// and puts it into every action found. The second half runs it with nothing to change.
TEST_F(DelphiPages, TheWizardSetsEveryAction) {
  auto host = std::make_shared<TWizardHost>();
  auto d1 = Action(Delphi7), d2 = Action(DelphiXE);
  // Resource compiler actions keep their version in a field of their own, so they are checked
  // separately from the compile actions.
  auto r = Make<TBorlandResourceCompilerAction>();
  host->Delphi = {d1, d2};
  host->Resources = {r};
  TWizardServiceImpl::SetService(host);
  {
    TScriptedUIRunner ui;
    ui.Dialog<TChangeDelphiVersionForm>("Change Delphi Compiler Version", [](TChangeDelphiVersionForm& f) {
      EXPECT_EQ(f.Text("lblDelphiCount"), "Delphi actions found : 2");
      EXPECT_EQ(f.Text("lblResourceCount"), "Resource  Compiler actions found : 1");
      EXPECT_EQ(f.Items("cboVersion").back(), TCompilerVersionString[Delphi13]) << "the last entry is selected";
      const auto& v = f.Versions();
      // The index is looked up in the form's own list of versions, so a new compiler version can
      // be added without breaking the test.
      f.Select("cboVersion", {static_cast<int>(std::find(v.begin(), v.end(), Delphi10_4) - v.begin())});
      EXPECT_TRUE(f.Execute("Ok"));
    });
    // The script has to be ready before this call, since the wizard opens the dialog during
    // Execute.
    TDelphiChangeCompilerVersionWizard().Execute();
  }
  EXPECT_EQ(d1->GetDelphiVersion(), Delphi10_4);
  EXPECT_EQ(d2->GetDelphiVersion(), Delphi10_4);
  EXPECT_EQ(r->FCompilerVersion, Delphi10_4);
  EXPECT_TRUE(host->Modified);

  // With no action of either kind, the dialog still opens, but choosing a version and confirming
  // are both blocked and Cancel is the only way out.
  host->Delphi.clear();
  host->Resources.clear();
  {
    TScriptedUIRunner ui;
    ui.Dialog<TChangeDelphiVersionForm>("Change Delphi Compiler Version", [](TChangeDelphiVersionForm& f) {
      EXPECT_FALSE(f.CommandEnabled("Ok"));
      EXPECT_FALSE(f.Enabled("cboVersion"));
      f.Execute("Cancel");
    });
    TDelphiChangeCompilerVersionWizard().Execute();
  }
  // The service is global and would outlive this test, so it is taken out again before the next
  // one runs.
  TWizardServiceImpl::SetService(nullptr);
}

} // namespace

// ---- The pages of the other actions --------------------------------------------------------------------------

namespace {

TEST_F(DelphiPages, TheResourceCompilerPage) {
  auto a = Make<TBorlandResourceCompilerAction>();
  a->FCompilerVersion = Delphi2009;
  // A number that stands for no known tool, as a stored project might contain. The page must fall
  // back to the first entry and not leave the list without a selection.
  a->FResCompiler = static_cast<TResCompiler>(7);
  auto page = MakeObject<TResourceCompilerFrame>();
  page->ReadActionData(a);
  const auto& v = page->Versions();
  // The entries at 4 and 5 show that Delphi 2005 follows straight after Delphi 7 in the list.
  EXPECT_EQ(std::vector<int>(v.begin() + 4, v.begin() + 6), (std::vector<int>{Delphi7, Delphi2005}));
  EXPECT_EQ(v.back(), BCB6);
  EXPECT_EQ(page->ItemIndex("cboResCompiler"), 0) << "an unknown tool shows brcc32.exe";
  // The choice of tool depends on the version: the panel is hidden for Delphi 2009 and appears for
  // Delphi 2010, which is selected next.
  EXPECT_FALSE(page->Visible("PanelResCompiler"));
  page->Select("cboCompilerVersion", {static_cast<int>(std::find(v.begin(), v.end(), Delphi2010) - v.begin())});
  EXPECT_TRUE(page->Visible("PanelResCompiler"));
  // The position in the list gives the stored tool, and index 3 is resinator.
  page->Select("cboResCompiler", {3});
  page->WriteActionData(a);
  EXPECT_EQ(a->FCompilerVersion, Delphi2010);
  EXPECT_EQ(a->FResCompiler, resinator);
}

TEST_F(DelphiPages, TheTestRunnerPageEnablesTheCIOptionsWithTheirSwitch) {
  auto a = Make<TDUnitAction>();
  // Set before reading, so the page has to show the stored logger type even while its list is
  // disabled.
  a->FXMLLoggerType = "junit";
  auto page = MakeObject<TDUnitFrame>();
  page->ReadActionData(a);
  EXPECT_EQ(page->Text("cboXMLLoggerType"), "junit");
  for (const char* name : {"chkCIFailIfTestsFail", "chkCIQuiet", "cboXMLLoggerType"}) EXPECT_FALSE(page->Enabled(name)) << name;
  // The three controls above are usable only while this box is ticked. Ticking it has to enable
  // them at once, without reading the action again.
  page->Click("chkRegWithTidewell", true);
  for (const char* name : {"chkCIFailIfTestsFail", "chkCIQuiet", "cboXMLLoggerType"}) EXPECT_TRUE(page->Enabled(name)) << name;
  page->Click("chkCIVerbose", true);
  // Index 0 is stored as its text, nunit, not as a number.
  page->Select("cboXMLLoggerType", {0});
  page->WriteActionData(a);
  EXPECT_TRUE(a->FTidewellRegisterResults && a->FTidewellVerbose);
  EXPECT_EQ(a->FXMLLoggerType, "nunit");
}

TEST_F(DelphiPages, ThePascalAnalyserOptionPage) {
  auto options = MakeObject<TPALOptions>();
  // The list has no entry for version 9. The page then shows no selection, and does not pretend
  // that another version was stored.
  options->SetPALVersion(9);
  auto page = MakeObject<TPALOptionsFrame>();
  page->ReadOptions(options.get());
  EXPECT_EQ(page->ItemIndex("cboPALVersion"), -1) << "a version the list cannot show";
  EXPECT_EQ(page->Items("cboCompiler").size(), static_cast<size_t>(kPALCompilerCount));
  EXPECT_EQ(page->Items("cboCompiler")[static_cast<size_t>(page->ItemIndex("cboCompiler"))], "Delphi 11 for Win32");
  // Now neither list has a selection. Writing must not store -1: the version becomes 3 and the
  // compiler cvD7.
  page->Select("cboCompiler", {});
  page->WriteOptions(options.get());
  EXPECT_EQ(options->GetPALVersion(), 3);
  EXPECT_EQ(options->GetDefaultCompiler(), cvD7);
  // Version 2 is the first entry, so the index in the list is not the version number itself.
  options->SetPALVersion(2);
  page->ReadOptions(options.get());
  EXPECT_EQ(page->ItemIndex("cboPALVersion"), 0);
}

} // namespace

// ---- Property editors ------------------------------------------------------------------------------------------

namespace {

TEST(DelphiPropertyEditors, ValueListsAndTheirTexts) {
  std::string stored;
  // The property reads and writes one string. All the editors below share it, so each block sets
  // the string again before it relies on it.
  TEditedProperty property{[&] { return stored; }, [&](const std::string& v) { stored = v; }, nullptr};

  TDelphiCompilerVersionEditor version(property);
  std::vector<std::string> versions;
  version.GetValues(versions);
  EXPECT_EQ(versions.size(), static_cast<size_t>(kCompilerVersionCount - 1)) << "no C++ Builder 7";
  // The text is matched without regard to case. What is stored is the identifier Delphi7; GetValue
  // turns it back into the display text with its space.
  version.SetValue("delphi 7");
  EXPECT_EQ(stored, "Delphi7");
  EXPECT_EQ(version.GetValue(), "Delphi 7");
  // A text that matches no version is stored as Delphi13 and does not keep the previous value.
  version.SetValue("Delphi 99");
  EXPECT_EQ(stored, "Delphi13");

  TDelphiCompilerLocaleEditor locale(property);
  // The property holds the decimal number and the editor shows it in hex with the language: 1033
  // is $0409.
  stored = "1033";
  EXPECT_EQ(locale.GetValue(), "[$0409] English (United States)");
  // The way back reads the hex number between the brackets: $0407 is 4 * 256 + 7, or 1031. A text
  // without such a number gives 0.
  locale.SetValue("[$0407] German (Germany)");
  EXPECT_EQ(stored, "1031");
  locale.SetValue("nonsense");
  EXPECT_EQ(stored, "0");

  TDelphiMapFileEditor map(property);
  // The stored value is the position in the list Off, Segments, Public, Detailed, counted from 0,
  // so Detailed gives 3. An unknown text gives 0, the same as Off.
  map.SetValue("Detailed");
  EXPECT_EQ(stored, "3");
  map.SetValue("Everything");
  EXPECT_EQ(stored, "0");
  TDelphiLinkerOutputEditor linker(property);
  stored = "2";
  EXPECT_EQ(linker.GetValue(), "Generate C++ Object Files");
}

// An editor host is handed the compile action's editors by class, in their order; a console host
// none.
TEST_F(DelphiPages, AnEditorHostGetsTheCompileActionsEditorsInOrder) {
  struct TRecorder : IKWPropertyEditorFramework {
    void RegisterPropertyEditor(const std::type_info*, const TClassInfo* component, const std::string& property,
                                const TClassInfo* editor) override {
      // Editors of other actions are registered through the same call. They are skipped, so the
      // expected list does not change when another action gets an editor.
      if (component == &TDelphiCompilerAction::StaticClassInfo())
        Calls.push_back(property + "=" + std::string(editor->Name()));
    }
    std::vector<std::string> Calls;
  };
  auto recorder = std::make_shared<TRecorder>();
  // The framework is global. The one in place before is kept and put back after the registrations,
  // so later tests do not write to this recorder.
  auto previous = SetPropertyEditorFramework(recorder);
  // The argument says whether the host is an editor: false for the console, true for the editor.
  // The console comes first, so an empty recorder proves that it registered nothing.
  TPackageLoadContext console(false), editor(true);
  KWDelphi::RegisterActions(&console);
  EXPECT_TRUE(recorder->Calls.empty());
  KWDelphi::RegisterActions(&editor);
  SetPropertyEditorFramework(previous);
  const std::vector<std::string> expected = {
      "StartingDir=TSelectDirectoryEditor",      "ProjectFile=TDelphiFileNameEdit",
      "IconFile=TDelphiProjectIconEdit",         "DelphiVersion=TDelphiCompilerVersionEditor",
      "Locale=TDelphiCompilerLocaleEditor",      "LibraryPath=TDelphiSearchPathEditor",
      "SearchPath=TDelphiSearchPathEditor",      "DCPOutputDir=TSelectDirectoryEditor",
      "OutputDir=TSelectDirectoryEditor",        "UnitOutputDir=TSelectDirectoryEditor",
      "BPLOutputDir=TSelectDirectoryEditor",     "MapFile=TDelphiMapFileEditor",
      "LinkerOutput=TDelphiLinkerOutputEditor"};
  // The order counts as well as the content, so a registration that is moved makes this fail.
  EXPECT_EQ(recorder->Calls, expected);
  // A grid makes each from its class; the index lists keep their texts.
  auto map = std::dynamic_pointer_cast<TKWPropertyEditor>(TDelphiMapFileEditor::StaticClassInfo().CreateInstance());
  // The cast gives null if the class does not create a property editor. The test stops here in
  // that case, because the pointer is used next. This editor has no property attached, and its
  // list must be available all the same.
  ASSERT_TRUE(map);
  std::vector<std::string> texts;
  map->GetValues(texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"Off", "Segments", "Public", "Detailed"}));
}

} // namespace

// ---- Linker, Directories and CBuilder pages --------------------------------------------------------------------

namespace {

TEST_F(DelphiPages, TheLinkerPageShowsAndChecksItsNumbers) {
  auto a = Action();
  a->Options()->SetImageBase(0x00400000);
  auto page = Page<TDelphiLinkerFrame>();
  page->ReadActionData(a);
  // The image base is shown in hex with eight digits, leading zeros included.
  EXPECT_EQ(page->Text("txtImageBase"), "$00400000");
  page->Edit("txtMinStackSize", "32768");
  page->Edit("txtMaxStackSize", "lots");
  page->Edit("txtImageBase", "huge");
  {
    TScriptedUIRunner ui;
    // Both messages are expected from one Validate call, in this order, so checking goes on after
    // the first bad field and the user hears of all of them at once.
    ui.Message("Invalid integer value for Max Stack Size: lots").Message("Invalid integer value for Image Base: huge");
    EXPECT_FALSE(page->Validate());
  }
  // Written although validation failed: the valid minimum stack size is taken over, while the two
  // unreadable fields leave the action's values alone.
  page->WriteActionData(a);
  EXPECT_EQ(a->Options()->GetMinStackSize(), 32768u);
  EXPECT_EQ(a->Options()->GetMaxStackSize(), 1048576u) << "an unreadable number keeps the old value";
  EXPECT_EQ(a->Options()->GetImageBase(), 0x00400000u);
}

TEST_F(DelphiPages, AVersionChangeReplacesAnUnchangedLibraryPath) {
  // Without options of its own the page takes the IDE's paths from the registry.
  ASSERT_FALSE(DelphiOptions());
  // Two different paths, so the text in the field shows which version it was taken from.
  Ide.SetUserValue(LibraryRegistryKey(DelphiXE7, Win32) + "\\Search Path", "/xe7/lib");
  Ide.SetUserValue(LibraryRegistryKey(DelphiXE8, Win32) + "\\Search Path", "/xe8/lib");
  struct TCase {
    // A path equal to the old version's default, without regard to case, counts as unchanged and
    // is replaced. So does an empty one. The user's own path, /mine, has to stay.
    std::string Current, Expected;
  } cases[] = {{"/XE7/LIB", "/xe8/lib"}, {"", "/xe8/lib"}, {"/mine", "/mine"}};
  for (const auto& c : cases) {
    auto a = Action(DelphiXE7);
    a->Options()->SetLibraryPath(c.Current);
    auto page = MakeObject<TDelphiDirFrame>();
    page->ReadActionData(a);
    page->DelphiVersionChange(DelphiXE8, Win32, "", true);
    EXPECT_EQ(page->Text("txtLibraryPath"), c.Expected) << c.Current;
    // The last argument is false this time. The field must then stay as it is, even where it holds
    // the default path of the version being left.
    page->DelphiVersionChange(DelphiXE7, Win32, "", false);
    EXPECT_EQ(page->Text("txtLibraryPath"), c.Expected) << "no reload asked";
  }
}

TEST_F(DelphiPages, TheCBuilderPageFollowsVersionAndPlatform) {
  auto a = Action(Delphi2005);
  // This output kind is not offered for Delphi 2005, so the page has to fall back to plain DCU
  // output.
  a->Options()->SetLinkerOutput(3);
  auto page = MakeObject<TCBuilderOutputFrame>();
  page->ReadActionData(a);
  EXPECT_TRUE(page->Checked("rbDCU")) << "all C++Builder files need Delphi 2006";
  EXPECT_FALSE(page->Enabled("rbAllCBuilder"));
  // The version decides about all C++Builder files, but that alone does not enable the header
  // directory.
  page->DelphiVersionChange(Delphi2007, Win32, "", true);
  EXPECT_TRUE(page->Enabled("rbAllCBuilder"));
  EXPECT_FALSE(page->Enabled("txtHPPDir"));
  // Win64x reverses the picture: the header directory can be set, while plain C++ object files are
  // not offered.
  page->DelphiVersionChange(Delphi12, Win64x, "", true);
  EXPECT_TRUE(page->Enabled("txtHPPDir"));
  EXPECT_FALSE(page->Enabled("rbCppObj"));
  // After this change of platform rbCppObj has to accept the click again, which the checks below
  // depend on.
  page->DelphiPlatformChange(Win64, Win64x, true);
  page->Click("rbCppObj", true);
  EXPECT_TRUE(page->Enabled("chkGenerateHPP"));
  // Headers go with C++ object files, not with C ones, so chkGenerateHPP is disabled. The two
  // buttons form one group: choosing this one releases the other.
  page->Click("rbCObj", true);
  EXPECT_FALSE(page->Enabled("chkGenerateHPP"));
  EXPECT_FALSE(page->Checked("rbCppObj"));
}

} // namespace

// ---- The project page's settings file ---------------------------------------------------------------------------

namespace {

// Both prompts below are matched against this text, so it has to agree with the page's message to
// the letter.
const char* const kLoadNote = "Note: This will override any settings you have made in Kilnworth with the values from the "
                              "project's Settings File. \r\n\r\nContinue?";

// The project names its .dpr, but the configurations and settings are in a file beside it: the
// .dproj here, the .dof for Delphi 7. The test covers the list, the load command and both answers
// to its question.
TEST_F(DelphiPages, ConfigurationsAndSettingsComeFromTheProjectsFile) {
  const std::string project = Ide.WriteFile("src/App.dpr", "program App;\n");
  Ide.WriteFile("src/App.dproj",
                "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
                "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Optimize>false</DCC_Optimize></PropertyGroup>"
                "<ItemGroup><BuildConfiguration Include=\"Base\"><Key>Base</Key></BuildConfiguration>"
                "<BuildConfiguration Include=\"Debug\"><Key>Cfg_1</Key><CfgParent>Base</CfgParent></BuildConfiguration>"
                "<BuildConfiguration Include=\"Ship\"><Key>Cfg_2</Key><CfgParent>Base</CfgParent></BuildConfiguration>"
                "</ItemGroup></Project>");
  // This older layout has no BuildConfiguration items. The names have to be taken from the
  // conditions: 'Debug|AnyCPU' gives Debug, the part before the bar.
  Ide.WriteFile("src/Old.dproj", "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
                                 "<PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' \"/>"
                                 "<PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Release|AnyCPU' \"/>"
                                 "</Project>");
  EXPECT_EQ(TDelphiProjectPage::LoadProjectConfigurations(Ide / "src/Old.dproj", Delphi2007),
            (std::vector<std::string>{"Debug", "Release"}));

  auto a = Action(Delphi11);
  a->FProjectFile = project;
  // Ship has no settings of its own in the .dproj. Its parent is Base, so DCC_Optimize=false has
  // to reach it from there.
  a->SetConfigName("Ship");
  auto page = Page<TDelphiProjectPage>();
  auto compiler = Page<TDelphiCompilerFrame>();
  compiler->ReadActionData(a);
  page->ReadActionData(a);
  // Base is only the common parent of the other two and cannot be chosen, so it is missing from
  // the list.
  EXPECT_EQ(page->Items("cboConfigName"), (std::vector<std::string>{"Debug", "Ship"}));
  EXPECT_TRUE(page->CommandEnabled("LoadProjectSettings"));
  EXPECT_TRUE(compiler->Checked("chkOptimization"));
  {
    TScriptedUIRunner ui;
    // Cancelling has to leave the pages as they were. This runs before the Yes case, while the box
    // still shows the action's own value.
    ui.Message(kLoadNote, mrCANCEL);
    page->Execute("LoadProjectSettings");
  }
  EXPECT_TRUE(compiler->Checked("chkOptimization")) << "cancelled";
  {
    TScriptedUIRunner ui;
    ui.Message(kLoadNote, mrYES);
    // The command is given to the project page, but it is the compiler page that has to change:
    // the settings travel to it through the shared owner.
    page->Execute("LoadProjectSettings");
  }
  EXPECT_FALSE(compiler->Checked("chkOptimization")) << "every page shows the project's settings";
  EXPECT_EQ(page->Text("cboConfigName"), "Ship");

  // Delphi 7 has no configurations; the command needs the .dof.
  auto d7 = Action(Delphi7);
  d7->FProjectFile = project;
  auto old = MakeObject<TDelphiProjectPage>();
  old->ReadActionData(d7);
  EXPECT_FALSE(old->Enabled("cboConfigName"));
  EXPECT_FALSE(old->CommandEnabled("LoadProjectSettings"));
  // An empty section is enough, since the command depends on the file being there. The page has to
  // read the action again to notice it.
  Ide.WriteFile("src/App.dof", "[Compiler]\n");
  old->ReadActionData(d7);
  EXPECT_TRUE(old->CommandEnabled("LoadProjectSettings"));
}

} // namespace

namespace {

TEST_F(DelphiPages, BrowsingForTheProjectAndItsPackages) {
  const std::string dproj = Ide.WriteFile("src/App.dproj", "<Project/>");
  const std::string dpr = Ide.WriteFile("src/App.dpr", "program App;\n");
  auto a = Action(Delphi11);
  auto page = Page<TDelphiProjectPage>();
  page->ReadActionData(a);
  // The offered path is the chosen one with .dproj replaced by .dpr. That file was written above,
  // so the offer can be made.
  const std::string offer = "You have selected a project configuration file (.DPROJ), which cannot be built. \r\n\r\n"
                            "Do you want to automatically select " + dpr + "?";
  {
    TScriptedUIRunner ui;
    // The check runs on the request itself, before the scripted choice is returned to the page.
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {dproj},
                  [](const TFileDialogRequest& r) { EXPECT_EQ(r.FilterIndex, 4) << "the default filter"; })
        .Message(offer, mrNO);
    page->Execute("BrowseProject");
  }
  EXPECT_EQ(page->Text("txtProjectFile"), dproj) << "No keeps the chosen file";
  {
    TScriptedUIRunner ui;
    // A project with configurations needs one by name, and a blank one has to stop validation with
    // this message. The .dproj chosen before raises no message of its own.
    ui.Message("Project Config cannot be blank!\r\n", mrOK);
    page->SetText("cboConfigName", "");
    EXPECT_FALSE(page->Validate()) << "a .dproj passes, a blank configuration does not";
  }
  page->SetText("cboConfigName", "Release");
  EXPECT_TRUE(page->Validate());
  {
    // The same choice again, now answered with Yes: the field gets the .dpr and the start
    // directory follows it.
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {dproj}).Message(offer, mrYES);
    page->Execute("BrowseProject");
  }
  EXPECT_EQ(page->Text("txtProjectFile"), dpr);
  EXPECT_EQ(page->Text("txtStartDir"), Ide / "src");

  page->SetText("txtPackages", "vclx");
  // Each chosen file is reduced to its name without directory and extension. The name is then
  // looked for in the text of the field: vcl is found within vclx and not added, rtl is not found
  // and is appended after a semicolon.
  for (const char* chosen : {"/lib/vcl.dcp", "/lib/rtl.dcp"}) {
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {chosen});
    page->Execute("BrowsePackage");
  }
  EXPECT_EQ(page->Text("txtPackages"), "vclx;rtl") << "vcl is inside vclx already";
}

} // namespace

namespace {

// Before Delphi 2009 the two-state check list edits the warnings; the lines keep their prefix.
TEST_F(DelphiPages, TheCheckListKeepsTheLoadersFormToo) {
  auto a = Action(Delphi7);
  TStringList warnings;
  // The stored line has its -w+ prefix and the =1, while the check list shows bare names. The two
  // have to be matched by name.
  warnings.Add("-w+UNSAFE_CODE=1");
  a->Options()->SetCompilerWarnings(warnings);
  auto page = Page<TDelphiCompilerFrame>();
  page->ReadActionData(a);
  {
    TScriptedUIRunner ui;
    ui.Dialog<KWForms::TKWCheckListDialog>("Compiler Warnings", [](KWForms::TKWCheckListDialog& d) {
      EXPECT_TRUE(d.Control("CheckList").ItemChecked[1]) << "UNSAFE_CODE matched without its prefix";
      // Row 2 is SYMBOL_PLATFORM, as the result below shows. Unticking it adds a line with a minus
      // and 0.
      d.CheckItem("CheckList", 2, false);
      d.Execute("OK");
    });
    // Here the dialog is opened by the page's own command, so the result reaches the action only
    // with WriteActionData.
    EXPECT_TRUE(page->Execute("Warnings"));
  }
  page->WriteActionData(a);
  // The line that came in stays unchanged and the new one follows it, both with prefix and number.
  EXPECT_EQ(a->Options()->GetCompilerWarnings().Text(), "-w+UNSAFE_CODE=1\r\n-w-SYMBOL_PLATFORM=0\r\n");
}

} // namespace

namespace {

// The Version Info page offers the project's two Win32 version kinds of property set; the kind
// chosen decides what the page leaves to the set.
class DelphiVersionInfoPage : public DelphiPages {
protected:
  // Builds a project with three property sets and makes it the current one for the design
  // services. The .Net set is there to be filtered out, and it stands in the middle on purpose:
  // index 1 of the page's list must then mean Info, not Net.
  void SetUp() override {
    DelphiPages::SetUp();
    auto project = MakeObject<KWTest::TListProject>();
    for (const auto& [name, kind] : {std::pair{"Numbers", "Win32 Version Numbers"}, std::pair{"Net", ".Net Assembly Numbers"},
                                     std::pair{"Info", "Win32 Version Info"}}) {
      auto set = TPropertySetServices::TypeRegistry()->CreatePropertySet(kind);
      set->Set_Name(name);
      project->List->AddObject(set);
    }
    // Registered globally once the list is complete, so the pages find all three sets when they
    // read.
    SetKWProjectObjectDesignServices(MakeObject<TKWProjectObjectDesignServiceImpl>(project));
  }
  void TearDown() override {
    // Taken out before the base class tears down, so no later test sees this project.
    SetKWProjectObjectDesignServices(nullptr);
    DelphiPages::TearDown();
  }
};

TEST_F(DelphiVersionInfoPage, ThePropertySetDecidesWhatThePageLeavesToIt) {
  auto a = Action();
  a->SetVIIncludeVerInfo(true);
  auto page = Page<TDelphiVersionInfoFrame>();
  page->ReadActionData(a);
  EXPECT_EQ(page->Items("cbPropSets"), (std::vector<std::string>{"Numbers", "Info"}));
  EXPECT_TRUE(page->Enabled("spBuildNo"));

  // Both boxes are ticked first, so the checks below can show that choosing a property set clears
  // them.
  page->Click("cbIncBuildNum", true);
  page->Click("chkUseVersionFromDOF", true);
  EXPECT_FALSE(page->Enabled("spBuildNo")) << "numbers from the project's settings file";
  page->Click("chkUsePropSet", true);
  EXPECT_EQ(page->Text("cbPropSets"), "Numbers") << "nothing chosen: the first set";
  EXPECT_FALSE(page->Enabled("spBuildNo"));
  EXPECT_FALSE(page->Checked("cbIncBuildNum"));
  EXPECT_FALSE(page->Checked("chkUseVersionFromDOF"));
  // Controls for things only a version info set can supply. With a numbers set they stay usable;
  // with an info set they are locked.
  const char* fromInfoSet[] = {"VersionKeyGrid", "cbAutoUpdateFileVersion", "cbLinkProductVersion", "chkIncludeDate",
                               "cbLocale", "txtCodePage", "cbDLL", "cbPreRelease"};
  for (const char* name : fromInfoSet) EXPECT_TRUE(page->Enabled(name)) << name << ": a numbers set brings only numbers";

  // Counted in the filtered list, where Info is second.
  page->Select("cbPropSets", {1});
  for (const char* name : fromInfoSet) EXPECT_FALSE(page->Enabled(name)) << name;
  page->WriteActionData(a);
  EXPECT_TRUE(a->FUsePropertySet);
  // The set is stored by its name, not its index, so the choice does not depend on the order of
  // the sets.
  EXPECT_EQ(a->FVersionInfoPropertySetName, "Info");

  // A second page reads what the first one wrote. It has to find the set by name and lock the
  // controls during reading, with no click.
  auto again = Page<TDelphiVersionInfoFrame>();
  again->ReadActionData(a);
  EXPECT_EQ(again->ItemIndex("cbPropSets"), 1);
  EXPECT_FALSE(again->Enabled("VersionKeyGrid"));

  page->Click("chkUsePropSet", false);
  EXPECT_TRUE(page->Enabled("spBuildNo"));
  EXPECT_TRUE(page->Enabled("VersionKeyGrid"));
  // No set in the project has this name. The box can still be ticked, but with no set to supply
  // the numbers the fields must remain open for editing.
  page->SetText("cbPropSets", "Gone");
  page->Click("chkUsePropSet", true);
  EXPECT_TRUE(page->Enabled("spBuildNo")) << "a name the project lacks leaves the page to itself";
}

// Two switches act on the same controls: the include box on this page and the settings source sent
// from the project page. The second one has to win.
TEST_F(DelphiVersionInfoPage, IncludingAndTheSettingsSourceSwitchThePanel) {
  auto a = Action();
  a->SetVIIncludeVerInfo(false);
  auto page = Page<TDelphiVersionInfoFrame>();
  page->ReadActionData(a);
  for (const char* name : {"spMajorVer", "cbDLL", "VersionKeyGrid", "chkUsePropSet", "cbLocale"})
    EXPECT_FALSE(page->Enabled(name)) << name;
  EXPECT_TRUE(page->Enabled("cbIncludeVerInfo")) << "the switch itself stays usable";
  page->Click("cbIncludeVerInfo", true);
  for (const char* name : {"spMajorVer", "cbDLL", "VersionKeyGrid", "chkUsePropSet", "cbLocale"})
    EXPECT_TRUE(page->Enabled(name)) << name;
  EXPECT_FALSE(page->Enabled("cbIncBuildNum")) << "never edited on this page";
  EXPECT_FALSE(page->Enabled("chkUpdateVersionInfoKeys"));
  // Updating the version keys is offered only together with updating the settings file.
  page->Click("chkUpdateDOF", true);
  EXPECT_TRUE(page->Enabled("chkUpdateVersionInfoKeys"));

  // From here on the project supplies the version info. The click and the edit that follow would
  // otherwise refresh the controls, and neither may unlock them.
  page->SettingsSourceChanged(SettingBit(usVersionInfo));
  page->Click("cbIncludeVerInfo", true);
  page->EditNumber("spBuildNo", 4);
  EXPECT_FALSE(page->Enabled("spMajorVer")) << "a later change does not undo the settings source";
  EXPECT_FALSE(page->Enabled("cbDLL"));
  // An empty mask hands the settings back to the page, and the controls return to what the include
  // box allows.
  page->SettingsSourceChanged(0);
  EXPECT_TRUE(page->Enabled("spMajorVer"));
}

} // namespace

namespace {

// A page of the editor that notes what the Project page tells it.
class TVersionRecorder : public TKWDelphiEditFrame {
public:
  TVersionRecorder() : TKWDelphiEditFrame("Recorder") {}
  // 0 means that no settings source concerns this page.
  TKWUseProjectSettings GetFrameSettingType() const override { return 0; }
  void LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions&) override {}
  // Each call becomes one line: version, configuration, and the word reload if a reload is asked,
  // as in "DelphiXE8 Release reload".
  void DelphiVersionChange(TCompilerVersion v, TPlatform, const std::string& config, bool mustReload) override {
    Told.push_back(EnumName(v) + " " + config + (mustReload ? " reload" : ""));
  }
  std::vector<std::string> Told;
};

TEST_F(DelphiPages, AVersionChangeTellsThePagesTheExpandedConfiguration) {
  // The configuration is given as a variable, so the recorder can tell whether it received the
  // variable or its value.
  Define("CFG", "Release");
  auto a = Action(Delphi11);
  a->SetConfigName("%CFG%");
  auto project = Page<TDelphiProjectPage>();
  auto recorder = std::make_shared<TVersionRecorder>();
  // Added by hand, and before the project page reads, because reading already tells the pages the
  // version.
  Owner->Pages.push_back(recorder);
  project->ReadActionData(a);
  const auto& items = project->Items("cboCompilerVersion");
  const int xe8 = static_cast<int>(std::find(items.begin(), items.end(), TCompilerVersionString[DelphiXE8]) - items.begin());
  project->Select("cboCompilerVersion", {xe8});
  // The first line comes from reading and has the raw text and no reload. The second comes from
  // the user's choice: %CFG% is expanded to Release and the pages are asked to reload.
  EXPECT_EQ(recorder->Told, (std::vector<std::string>{"Delphi11 %CFG%", "DelphiXE8 Release reload"}))
      << "reading tells the text as it stands";
  EXPECT_EQ(project->Text("cboConfigName"), "%CFG%") << "the field keeps what the user wrote";
}

} // namespace
