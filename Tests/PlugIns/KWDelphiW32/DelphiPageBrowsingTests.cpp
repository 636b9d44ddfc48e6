// The browse buttons of the package's pages and option pages: each asks the host for the Part's
// dialog, writes back what the user picked and changes nothing on a cancel.
#include "DelphiActionSupport.h"
#include "Forms/KWPathEditor.h"
#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"
#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Packages/KWDelphiW32/KWDelphiActionFrames.h"
#include "Packages/KWDelphiW32/KWDelphiFrames.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiOptionsFrame.h"
#include "Packages/KWDelphiW32/KWPALAction.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"
#include "Packages/KWDelphiW32/Orvel.Actions.DUnit.h"
#include "Packages/KWDelphiW32/uKWBPGFileIterator.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using KWTest::TScriptedUIRunner;

namespace {

using TMakePage = std::function<std::shared_ptr<TKWControlModel>()>;

class DelphiPageBrowsing : public KWTest::TDelphiActionTest {
protected:
  // A compile-action page that has read an action of the version and platform, `setup` applied.
  template <class TPage>
  TMakePage CompilePage(TCompilerVersion v, TPlatform p = Win32,
                        std::function<void(TDelphiCompilerAction&)> setup = {}) {
    return [this, v, p, setup] {
      auto a = Make<TDelphiCompilerAction>();
      a->SetDelphiVersion(v);
      a->SetPlatform(p);
      if (setup) setup(*a);
      auto page = MakeObject<TPage>();
      page->ReadActionData(a);
      return std::static_pointer_cast<TKWControlModel>(page);
    };
  }
  template <class TPage, class TAction>
  TMakePage ActionPage() {
    return [this] {
      auto page = MakeObject<TPage>();
      page->ReadActionData(Make<TAction>());
      return std::static_pointer_cast<TKWControlModel>(page);
    };
  }
  template <class TPage, class TOptions>
  static TMakePage OptionPage(std::function<void(TOptions&)> setup = {}) {
    return [setup] {
      auto options = MakeObject<TOptions>();
      if (setup) setup(*options);
      auto page = MakeObject<TPage>();
      page->InitPage(nullptr);
      page->ReadOptions(options.get());
      return std::static_pointer_cast<TKWControlModel>(page);
    };
  }
  template <class TPage>
  static TMakePage LibraryPage() {
    return OptionPage<TPage, TKWDelphiOptions>([](TKWDelphiOptions& o) { o.SetUseReg(false); });
  }
};

TEST_F(DelphiPageBrowsing, FileAndFolderButtonsWriteBackThePick) {
  using K = TFileDialogRequest;
  const struct {
    const char* Name;
    TMakePage Make;
    const char* Command;
    const char* Edit;
    K::TKind Kind;
    const char* Title;
    const char* Filter;
  } cases[] = {
      {"start dir", CompilePage<TDelphiProjectPage>(Delphi11), "BrowseStartDir", "txtStartDir", K::dkPickFolder,
       "Select Starting Directory", ""},
      {"output dir", CompilePage<TDelphiDirFrame>(Delphi11), "BrowseOutputDir", "txtOutputDir", K::dkPickFolder,
       "Select Directory", ""},
      {"dcp dir", CompilePage<TDelphiDirFrame>(Delphi11), "BrowseDCPOutputDir", "txtDCPOutputDir", K::dkPickFolder,
       "Select Directory", ""},
      {"compiler location",
       CompilePage<TDelphiResourceCompilerFrame>(Delphi11, Win32,
                                                 [](TDelphiCompilerAction& a) { a.SetResourceCompilerType(rcMicrosoft); }),
       "BrowseCompilerLocation", "txtCompilerLocation", K::dkOpenFile, "Select resource compiler",
       "Executable(*.exe)|*.exe"},
      {"manifest", CompilePage<TDelphiResourceCompilerFrame>(Delphi11), "BrowseManifest", "txtManifestFile",
       K::dkOpenFile, "Select Manifest File", "Manifest Files (*.xml)|*.xml|All Files (*.*)|*.*"},
      {"sdk file",
       CompilePage<TPlatformSDKFrame>(Delphi11, Linux64, [](TDelphiCompilerAction& a) { a.FPlatformSDKType = FileSDK; }),
       "BrowseSDKFile", "txtSDKFile", K::dkOpenFile, "Select SDK Settings File", "SDK files (*.sdk)|*.sdk"},
      {"sys root",
       CompilePage<TPlatformSDKFrame>(Delphi11, Linux64, [](TDelphiCompilerAction& a) { a.FPlatformSDKType = CustomSDK; }),
       "BrowseSysRoot", "txtSysRoot", K::dkPickFolder, "Select Sys Root Folder", ""},
      {"hpp dir", CompilePage<TCBuilderOutputFrame>(Delphi11), "BrowseHPPDir", "txtHPPDir", K::dkPickFolder,
       "Select Directory", ""},
      {"resource script", ActionPage<TResourceCompilerFrame, TBorlandResourceCompilerAction>(), "BrowseResourceScript",
       "txtResourceScript", K::dkOpenFile, "Select REsource Script", "Resource Scripts (*.rc)|*.rc"},
      {"test executable", ActionPage<TDUnitFrame, TDUnitAction>(), "BrowseTestExecutable", "txtTestExecutable",
       K::dkOpenFile, "Select File", "Exe Files(*.exe)|*.exe"},
      {"vantrel report", ActionPage<TVantrelFrame, TVantrelAction>(), "BrowseReportFile", "txtReportFile", K::dkOpenFile,
       "Select File", "Report Files(*.xml)|*.xml"},
      {"bpg", ActionPage<TBPGFileIteratorFrame, TBPGFileIterator>(), "BrowseBPG", "edtBPG", K::dkOpenFile, "Select File",
       "BPG Files(*.bpg)|*.bpg"},
      {"pal project", ActionPage<TPALActionFrame, TKWPALAction>(), "BrowseProjectFile", "edtProjectFile", K::dkOpenFile,
       "Select Pascal Analyzer Project/Delphi Source File",
       "Pascal Analyzer Projects (*.pap)|*.pap|Embarcadero Source Files (*.dpr,*.dpk,*.pas)|*.dpr;*.dpk;*.pas|"
       "All Files (*.*)|*.*"},
      {"pal limits", ActionPage<TPALActionFrame, TKWPALAction>(), "BrowseLimits", "txtLimits", K::dkOpenFile,
       "Limits File", "All Files (*.*)|*.*"},
      {"pal location", OptionPage<TPALOptionsFrame, TPALOptions>(), "BrowseBinaryLocation", "edtBinaryLocation",
       K::dkPickFolder, "Select Pascal Analyzer Location", ""},
      {"options rc.exe", OptionPage<TKWDelphiOptFrame, TKWDelphiOptions>(), "BrowseResourceCompiler",
       "txtResourceCompiler", K::dkOpenFile, "Select File", "MS Resource Compiler (rc.exe)|rc.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto page = c.Make();
    const std::string start = "/work/old/start.x";
    page->SetText(c.Edit, start);
    auto expected = [&](const TFileDialogRequest& r) {
      EXPECT_EQ(r.Title, c.Title);
      EXPECT_EQ(r.Filter, c.Filter);
      EXPECT_EQ(c.Kind == K::dkPickFolder ? r.InitialDir : r.InitialDir + r.FileName, start) << "starts at the current text";
    };
    {
      TScriptedUIRunner ui;
      ui.FileDialog(c.Kind, {}, expected);
      EXPECT_TRUE(page->Execute(c.Command));
    }
    EXPECT_EQ(page->Text(c.Edit), start) << "a cancel changes nothing";
    const std::string picked = c.Kind == K::dkPickFolder ? "/picked/it" : "/picked/it.txt";
    {
      TScriptedUIRunner ui;
      ui.FileDialog(c.Kind, {picked}, expected);
      EXPECT_TRUE(page->Execute(c.Command));
    }
    EXPECT_EQ(page->Text(c.Edit), picked);
  }
}

TEST_F(DelphiPageBrowsing, PathListButtonsEditTheirList) {
  const struct {
    const char* Name;
    TMakePage Make;
    std::string Command;
    std::string Edit;
    const char* Caption;
    const char* ListCaption;
    bool BrowseShown;
  } cases[] = {
      {"library path", CompilePage<TDelphiDirFrame>(Delphi11), "BrowseLibraryPath", "txtLibraryPath", "Library Paths",
       "Library Paths", true},
      {"search path", CompilePage<TDelphiDirFrame>(Delphi11), "BrowseSearchPath", "txtSearchPath", "Search Paths",
       "Search Paths", true},
      {"unit aliases", CompilePage<TDelphiDirFrame>(Delphi11), "BrowseUnitAliases", "txtUnitAliases", "Unit Aliases",
       "Unit Aliases", false},
      {"vcl styles", CompilePage<TDelphiResourceCompilerFrame>(Delphi11), "BrowseVCLStyles", "txtVCLStyles",
       "Custom VCL Styles", "Custom VCL Styles", true},
      {"sdk libraries",
       CompilePage<TPlatformSDKFrame>(Delphi11, Linux64, [](TDelphiCompilerAction& a) { a.FPlatformSDKType = CustomSDK; }),
       "BrowseLibPaths", "txtLibPaths", "Library Paths", "SDK Library Paths", true},
      {"pal excluded", ActionPage<TPALActionFrame, TKWPALAction>(), "BrowseExcludeFolders", "txtExcludeFolders",
       "Exclude Folders", "Exclude Folders", true},
      {"options page 1", LibraryPage<TKWDelphiLibPathOptFrame1>(),
       TKWDelphiLibPathOptFrame::BrowseName(Delphi13, OSXARM64), TKWDelphiLibPathOptFrame::EditName(Delphi13, OSXARM64),
       "Library Path", "Library Paths", true},
      {"options page 5", LibraryPage<TKWDelphiLibPathOptFrame5>(),
       TKWDelphiLibPathOptFrame::BrowseName(DelphiXE, Win32), TKWDelphiLibPathOptFrame::EditName(DelphiXE, Win32),
       "Library Path", "Library Paths", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto page = c.Make();
    page->SetText(c.Edit, "/a;/b");
    {
      TScriptedUIRunner ui;
      ui.Dialog<KWForms::TKWPathEdit>(c.Caption, [&](KWForms::TKWPathEdit& d) {
        EXPECT_EQ(d.Text("grpPath"), c.ListCaption);
        EXPECT_EQ(d.Items("lstSPath"), (std::vector<std::string>{"/a", "/b"}));
        EXPECT_EQ(d.Visible("btnBrowse"), c.BrowseShown);
        d.Edit("txtEditPath", "/c");
        d.Execute("Add");
        d.Execute("Cancel");
      });
      EXPECT_TRUE(page->Execute(c.Command));
    }
    EXPECT_EQ(page->Text(c.Edit), "/a;/b") << "a cancel changes nothing";
    {
      TScriptedUIRunner ui;
      ui.Dialog<KWForms::TKWPathEdit>(c.Caption, [](KWForms::TKWPathEdit& d) {
        d.Edit("txtEditPath", "/c");
        d.Execute("Add");
        d.Execute("OK");
      });
      EXPECT_TRUE(page->Execute(c.Command));
    }
    EXPECT_EQ(page->Text(c.Edit), "/a;/b;/c");
  }
}

// A button belongs to its edit: while the page's rules or the settings source disable the edit,
// nothing can be browsed into it.
TEST_F(DelphiPageBrowsing, AButtonIsOffWhileItsEditIs) {
  auto rc = CompilePage<TDelphiResourceCompilerFrame>(Delphi11)();
  EXPECT_FALSE(rc->Enabled("txtCompilerLocation")) << "the Embarcadero compiler has no location";
  EXPECT_FALSE(rc->CommandEnabled("BrowseCompilerLocation"));
  rc->Select("cboCompiler", {2});
  EXPECT_TRUE(rc->CommandEnabled("BrowseCompilerLocation"));

  auto page = MakeObject<TDelphiDirFrame>();
  auto a = Make<TDelphiCompilerAction>();
  page->ReadActionData(a);
  EXPECT_TRUE(page->CommandEnabled("BrowseOutputDir"));
  page->SettingsSourceChanged(SettingBit(usDirectories));
  EXPECT_FALSE(page->CommandEnabled("BrowseOutputDir"));
  EXPECT_FALSE(page->Execute("BrowseOutputDir")) << "no dialog is asked for";

  auto options = MakeObject<TKWDelphiOptions>();
  options->SetUseReg(true);
  auto libPage = MakeObject<TKWDelphiLibPathOptFrame1>();
  libPage->ReadOptions(options.get());
  EXPECT_FALSE(libPage->CommandEnabled(TKWDelphiLibPathOptFrame::BrowseName(Delphi12, Win64)));
  EXPECT_FALSE(MakeObject<TKWDelphiLibPathOptFrame6>()->HasCommand(TKWDelphiLibPathOptFrame::BrowseName(Delphi7, Win32)))
      << "the last page's edits have no button";
}

} // namespace

namespace {

// The preview holds the images of the icon file it shows; a file that does not load is reported
// with its reason and leaves the preview empty, the chosen name standing in the field.
TEST_F(DelphiPageBrowsing, TheIconPreviewShowsWhatLoadsAndReportsWhatDoesNot) {
  const std::string good = Ide.WriteFile("icons/good.ico", KWTest::TinyIcon());
  auto page = std::static_pointer_cast<TDelphiProjectPage>(CompilePage<TDelphiProjectPage>(Delphi11)());
  {
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {good}, [](const TFileDialogRequest& r) {
      EXPECT_EQ(r.Filter, "Icon Files (*.ico)|*.ico");
      EXPECT_EQ(r.DefaultExt, ".ico");
    });
    EXPECT_TRUE(page->Execute("BrowseIcon"));
  }
  EXPECT_EQ(page->Text("txtIconFile"), good);
  EXPECT_EQ(page->Text("IconDisplay"), good);
  EXPECT_TRUE(page->Visible("IconDisplay"));
  ASSERT_EQ(page->IconPicture().size(), 1u);
  EXPECT_EQ(page->IconPicture()[0].Width, 1);
  EXPECT_EQ(page->IconPicture()[0].BitCount, 32);
  {
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {});
    page->Execute("BrowseIcon");
  }
  EXPECT_EQ(page->Text("txtIconFile"), good) << "a cancel changes nothing";

  const struct {
    const char* Name;
    std::string Content;
    const char* Reason;
  } broken[] = {
      {"empty", "", "Invalid icon file"},
      {"a bitmap", "BM" + std::string(60, '\0'), "Invalid icon file"},
      {"short directory", KWTest::TinyIcon().substr(0, 12), "The icon file ends inside its directory"},
      {"image cut off", KWTest::TinyIcon().substr(0, 40), "An image of the icon lies outside the file"},
  };
  for (const auto& b : broken) {
    SCOPED_TRACE(b.Name);
    const std::string file = Ide.WriteFile(std::string("icons/") + b.Name + ".ico", b.Content);
    {
      TScriptedUIRunner ui;
      ui.FileDialog(TFileDialogRequest::dkOpenFile, {file})
          .Message(std::string("Warning: Unable to load icon (possibly corrupt) : ") + b.Reason, mrOK,
                   TMsgDlgType::mtError);
      page->Execute("BrowseIcon");
    }
    EXPECT_EQ(page->Text("txtIconFile"), file);
    EXPECT_TRUE(page->IconPicture().empty());
    EXPECT_EQ(page->Text("IconDisplay"), "");
    EXPECT_FALSE(page->Visible("IconDisplay"));
  }

  page->Execute("ClearIcon");
  EXPECT_EQ(page->Text("txtIconFile"), "");
  EXPECT_TRUE(page->IconPicture().empty());
}

TEST_F(DelphiPageBrowsing, ABrokenIconBesideTheProjectIsReportedOnlyWhenTheProjectLoads) {
  const std::string dir = Ide / "src";
  Ide.WriteFile("src/mainicon.ico", "not an icon");
  Ide.WriteFile("src/App.res", std::string(32, '\0'));
  const std::string project = Ide.WriteFile("src/App.dpr", "program App;\n");
  auto read = CompilePage<TDelphiProjectPage>(Delphi11, Win32,
                                              [&](TDelphiCompilerAction& a) { a.FIconFile = dir + "/mainicon.ico"; });
  auto page = std::static_pointer_cast<TDelphiProjectPage>(read());
  EXPECT_FALSE(page->Visible("IconDisplay")) << "reading the action hides it without a word";
  {
    TScriptedUIRunner ui;
    ui.Message("Unable to load icon (probably corrupt) : Invalid icon file", mrOK, TMsgDlgType::mtError);
    page->Edit("txtProjectFile", project);
    page->FireProjectLoadTimer();
  }
  EXPECT_EQ(page->Text("txtIconFile"), dir + "/mainicon.ico");
  EXPECT_TRUE(page->IconPicture().empty());
}

} // namespace

namespace {

TEST_F(DelphiPageBrowsing, TheDialogStartsAtTheTextTheActionExpands) {
  Define("RCDIR", "/opt/rc");
  auto page = CompilePage<TDelphiResourceCompilerFrame>(
      Delphi11, Win32, [](TDelphiCompilerAction& a) { a.SetResourceCompilerType(rcOther); })();
  const struct {
    const char* Text;
    const char* Start;
  } cases[] = {{"%RCDIR%/rc.exe", "/opt/rc/rc.exe"}, {"%NO_SUCH_VARIABLE%/rc.exe", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    page->SetText("txtCompilerLocation", c.Text);
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {},
                  [&](const TFileDialogRequest& r) { EXPECT_EQ(r.InitialDir + r.FileName, c.Start); });
    page->Execute("BrowseCompilerLocation");
  }
}

} // namespace
