// The options, debugging, assemblies and resources pages of the three file compilers, and the
// SDK-version panel that only the first page of each compiler and the project pages carry.
#include "DotNetTestSupport.h"

#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Forms/KWPathEditor.h"
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetLanguagePages.h"
#include "Packages/KWDotNetFrameWork/KWDotNetProjectCompilers.h"
#include "Packages/KWDotNetFrameWork/KWJSharpDotNetCompilerAction.h"
#include "Packages/KWDotNetFrameWork/KWVBDotNetCompilerAction.h"
#include "Support/ScriptedUIRunner.h"

using KWTest::TScriptedUIRunner;

namespace {

using TPageMaker = std::function<std::unique_ptr<TKWPageModel>()>;

// Gives a maker and not a page, so a table can hold pages of different types side by side. The
// page is built when a test calls the maker, and each case starts with a new one.
template <class T>
TPageMaker PageOf() {
  return [] { return std::make_unique<T>(); };
}

class LanguagePageTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    // The CLR options are registered before the next line uses them, and the base class has been
    // set up before both.
    CLROptionsUnit::Register(false);
    CLROptions()->SetHostedFrameworkVersion("v4.0");
    // The order matters: the version list of the pages shows v2.0 at index 0 and v4.0 at index 1,
    // and a test below selects by index.
    Frameworks->Add("v2.0", Folder("fw20"));
    Frameworks->Add("v4.0", Folder("fw40"));
  }
  // Returns a maker for the action that belongs to a table's language name. The maker keeps a
  // pointer to the fixture for Make, so it must not outlive the test.
  std::function<std::shared_ptr<TKWManagedCompilerAction>()> Compiler(const std::string& language) {
    return [this, language]() -> std::shared_ptr<TKWManagedCompilerAction> {
      // The names are compared exactly, and one that matches none of these falls through to the C#
      // Builder project action. A misspelt language in a table therefore gives that action and no
      // error.
      if (language == "C#") return Make<TKWCSharpCompilerAction>({});
      if (language == "VB.NET") return Make<TKWVBDotNetCompilerAction>({});
      if (language == "J#") return Make<TKWJSharpCompilerAction>({});
      if (language == "C# project") return Make<TKWCSProjCompilerAction>({});
      if (language == "VB.NET project") return Make<TKWVBProjCompilerAction>({});
      if (language == "J# project") return Make<TKWJSProjCompilerAction>({});
      return Make<TKWBorlandCSBuilderProjCompilerAction>({});
    };
  }
};

// Several pages write into one action: only the first page may carry the version choice, or a
// later page would put the default back over what the first one wrote.
TEST_F(LanguagePageTest, OnlyTheFirstPageAndTheProjectPagesWriteTheSDKVersion) {
  const struct {
    const char* Language;
    TPageMaker Page;
    // Tells both whether the version panel is visible and whether writing the page may change the
    // version and the architecture of the action.
    bool Panel;
  } cases[] = {
      {"C#", PageOf<TCSharpCompilerMainFrame>(), true},
      {"VB.NET", PageOf<TVBDOTNETCompilerMainFrame>(), true},
      {"J#", PageOf<TJSharpCompilerMainFrame>(), true},
      {"C# project", PageOf<TProjectCompilerFrame>(), true},
      {"VB.NET project", PageOf<TVBProjPropertyPage>(), true},
      {"J# project", PageOf<TJSharpPropertyPage>(), true},
      {"C# Builder project", PageOf<TCSharpBuilderPropertyPage>(), true},
      {"C#", PageOf<TCSharpCompilerOptionsFrame>(), false},
      {"C#", PageOf<TCSharpCompilerDebuggingFrame>(), false},
      {"C#", PageOf<TCSharpCompilerAssembliesFrame>(), false},
      {"C#", PageOf<TCSharpCompilerResourcesFrame>(), false},
      {"VB.NET", PageOf<TVBDotNetCompilerOptionsFrame>(), false},
      {"VB.NET", PageOf<TVBDotNetDebuggingFrame>(), false},
      {"VB.NET", PageOf<TVBDotNetCompilerAssembliesFrame>(), false},
      {"VB.NET", PageOf<TVBDotNetCompilerResourcesFrame>(), false},
      {"J#", PageOf<TJSharpCompilerOptionsFrame>(), false},
      {"J#", PageOf<TJSharpCompilerDebuggingFrame>(), false},
      {"J#", PageOf<TJSharpCompilerAssembliesFrame>(), false},
      {"J#", PageOf<TJSharpCompilerResourcesFrame>(), false},
  };
  for (const auto& c : cases) {
    auto page = c.Page();
    SCOPED_TRACE(std::string(c.Language) + " " + page->PageName());
    auto a = Compiler(c.Language)();
    // The override and v2.0 are set before the page reads the action, so that the page starts with
    // a chosen version and "rbUseSDK" is checked.
    a->FOverrideSDKDefault = true;
    a->SetSDKVersion("v2.0");
    page->ReadActionData(a);
    EXPECT_EQ(page->Visible("pnlSDKVersion"), c.Panel);
    if (c.Panel) {
      EXPECT_EQ(page->Text("lblSDKVer"), "Framework Version");
      EXPECT_EQ(page->Items("cbSDKs"), (std::vector<std::string>{"v2.0", "v4.0"}));
      EXPECT_TRUE(page->Checked("rbUseSDK"));
      // Index 1 is v4.0, a different version from the stored v2.0. Picking the stored one again
      // would not show whether the page writes its choice.
      page->Select("cbSDKs", {1});
      page->Click("chkUse64BitTools", true);
    }
    // Pages without the panel are written as well, because that is the step which could put
    // defaults over the stored choice.
    page->WriteActionData(a);
    EXPECT_TRUE(a->FOverrideSDKDefault);
    // A page with the panel turns v2.0 and ta32 into v4.0 and ta64. A page without it must leave
    // v2.0 and ta32 as they were.
    EXPECT_EQ(a->GetSDKVersion(), c.Panel ? "v4.0" : "v2.0");
    EXPECT_EQ(a->FArchitecture, c.Panel ? ta64 : ta32);
  }
}

// Every control of a page carries its property from one action to another unchanged.
TEST_F(LanguagePageTest, EachPageCarriesItsPropertiesAsTyped) {
  const struct {
    const char* Language;
    TPageMaker Page;
    // Pairs of a property name and its value as text. Take a value that differs from the default:
    // the target action would hold the default already, and the case would pass even if the page
    // carried nothing.
    std::vector<std::pair<const char*, std::string>> Values;
  } cases[] = {
      {"VB.NET", PageOf<TVBDotNetCompilerOptionsFrame>(),
       {{"Defines", "A=1;B"}, {"BaseAddress", "0x400000"}, {"MainClass", "App.Main"}, {"SDKPath", "%SDK%/bin"},
        {"RootNameSpace", "App"}, {"Optimize", "True"}, {"NoLogo", "True"}, {"OutputInUTF8", "True"}, {"Verbose", "True"}}},
      {"J#", PageOf<TJSharpCompilerOptionsFrame>(),
       {{"Defines", "X"}, {"BaseAddress", "4096"}, {"MainClass", "app.Main"}, {"CodePage", "65001"},
        {"Optimize", "True"}, {"NoLogo", "True"}, {"OutputInUTF8", "True"}, {"DisableLangExt", "True"}}},
      {"VB.NET", PageOf<TVBDotNetDebuggingFrame>(),
       {{"Debug", "DebugPDBOnly"}, {"WarnAsError", "True"}, {"Quiet", "True"}, {"RemoveIntChecks", "True"},
        {"SupressWarnings", "42016,42017"}}},
      {"J#", PageOf<TJSharpCompilerDebuggingFrame>(),
       {{"Debug", "DebugOff"}, {"WarningLevel", "WarnLevel1"}, {"WarnAsError", "True"}, {"SupressWarnings", "1"}}},
      {"C#", PageOf<TCSharpCompilerAssembliesFrame>(),
       {{"NoSTDLib", "True"}, {"Modules", "a.netmodule,b.netmodule"}, {"LibLocations", "lib,%LIB%"},
        {"References", "System.dll,my lib/X.dll"}}},
      {"VB.NET", PageOf<TVBDotNetCompilerAssembliesFrame>(),
       {{"Modules", "m.netmodule"}, {"LibLocations", "lib"}, {"References", "System.dll"}, {"Imports", "System,System.IO"},
        {"KeyContainer", "Box"}, {"KeyFile", "key.snk"}, {"DelaySign", "True"}}},
      {"J#", PageOf<TJSharpCompilerAssembliesFrame>(),
       {{"LibLocations", "lib"}, {"References", "vjslib.dll"}, {"SecureScoping", "True"}}},
      {"C#", PageOf<TCSharpCompilerResourcesFrame>(),
       {{"LinkResources", "a.resources"}, {"Resources", "b.resources=App.B"}, {"Icon", "app.ico"},
        {"Win32Resources", "app.res"}}},
      {"VB.NET", PageOf<TVBDotNetCompilerResourcesFrame>(),
       {{"LinkResources", "a.resources"}, {"Resources", "b.resources"}, {"Icon", "app.ico"}, {"Win32Resources", "app.res"},
        {"OptionExplicit", "True"}, {"OptionStrict", "True"}, {"OptionCompare", "OptCompareText"}}},
      {"J#", PageOf<TJSharpCompilerResourcesFrame>(),
       {{"LinkResources", "a.resources"}, {"Resources", "b.resources"}, {"Win32Resources", "app.res"}}},
  };
  for (const auto& c : cases) {
    auto page = c.Page();
    SCOPED_TRACE(std::string(c.Language) + " " + page->PageName());
    auto from = Compiler(c.Language)();
    for (const auto& [name, value] : c.Values) SetPropAsString(*from, name, value);
    page->ReadActionData(from);
    // The page writes into a new action with default values. Written back into the one it was read
    // from, the properties would match even if the page ignored them.
    auto to = Compiler(c.Language)();
    page->WriteActionData(to);
    // Values are compared as text, so lists, switches and enumerations share one check and the
    // property's name marks the one that failed.
    for (const auto& [name, value] : c.Values) EXPECT_EQ(GetPropAsString(*to, name), value) << name;
  }
}

TEST_F(LanguagePageTest, TheVBNetComparisonAndDebugCombosStandForTheirValuesByPosition) {
  auto a = Make<TKWVBDotNetCompilerAction>({});
  TVBDotNetCompilerResourcesFrame resources;
  resources.ReadActionData(a);
  // In a caption a single ampersand marks the access key, so the doubled one is what shows as one
  // "&" on the page.
  EXPECT_EQ(resources.PageName(), "Resources && Language");
  // This is the untouched default. The combo's entries stand for the enumeration by position, so
  // reordering its texts would change what a page stores.
  EXPECT_EQ(resources.Text("OptionCompare"), "Binary (default)");
  // Entering the text of another entry must select it, and the write then turns its position into
  // OptCompareText.
  resources.Edit("OptionCompare", "Use Locale-specific text semantics");
  resources.WriteActionData(a);
  EXPECT_EQ(a->FOptionCompare, OptCompareText);

  TVBDotNetDebuggingFrame debugging;
  debugging.ReadActionData(a);
  EXPECT_EQ(debugging.Text("Debug"), "Full Debug");
  // The J# debugging page does carry a warning level, as the table above shows; the VB.NET page
  // must not offer one.
  EXPECT_FALSE(debugging.HasControl("WarningLevel"));
}

TEST_F(LanguagePageTest, TheJSharpPackageGridAddsAfterAFilledRowAndKeepsNamedRows) {
  auto a = Make<TKWJSharpCompilerAction>({});
  TJSharpCompilerOptionsFrame page;
  page.ReadActionData(a);
  // An empty list is shown as one blank row, and "=" is its empty name and empty value joined.
  // While that row is blank, neither adding nor deleting is offered.
  EXPECT_EQ(page.Items("JCPA"), (std::vector<std::string>{"="}));
  EXPECT_FALSE(page.CommandEnabled("&Add"));
  EXPECT_FALSE(page.CommandEnabled("&Delete"));

  // An entry is the name, an equals sign and the value, which the grid shows in its two parts.
  // Reading the action again replaces the blank row by the two entries.
  a->FJCPA.Add("com.ms.win32=Win32");
  a->FJCPA.Add("java.io=Java.IO");
  page.ReadActionData(a);
  EXPECT_EQ(page.Items("JCPA"), (std::vector<std::string>{"com.ms.win32=Win32", "java.io=Java.IO"}));
  // The last row is selected and filled, which is the state in which a row can be added. The new
  // row is blank, so Add is refused again until it is filled.
  page.Select("JCPA", {1});
  ASSERT_TRUE(page.Execute("&Add"));
  EXPECT_FALSE(page.CommandEnabled("&Add")) << "the new row is still empty";
  // Row 0 is "com.ms.win32". Once it is deleted, the grid holds "java.io" and the blank row added
  // before.
  page.Select("JCPA", {0});
  ASSERT_TRUE(page.Execute("&Delete"));
  auto to = Make<TKWJSharpCompilerAction>({});
  page.WriteActionData(to);
  // Rows without a name are not written, so the blank one is dropped and one entry remains.
  ASSERT_EQ(to->FJCPA.Count(), 1);
  EXPECT_EQ(to->FJCPA[0], "java.io=Java.IO");
}

TEST_F(LanguagePageTest, TheResourceListsOpenTheEditorWithTheResourceFilterAndTakeItsRows) {
  const struct {
    const char* Language;
    TPageMaker Page;
    const char* Command;
    // The control in which the list is shown. It has the name of the action's property, so the
    // same text serves for setting the property and for reading the page.
    const char* Edit;
  } cases[] = {
      {"C#", PageOf<TCSharpCompilerResourcesFrame>(), "BrowseLinkResources", "LinkResources"},
      {"C#", PageOf<TCSharpCompilerResourcesFrame>(), "BrowseResources", "Resources"},
      {"VB.NET", PageOf<TVBDotNetCompilerResourcesFrame>(), "BrowseResources", "Resources"},
      {"J#", PageOf<TJSharpCompilerResourcesFrame>(), "BrowseLinkResources", "LinkResources"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Language) + " " + c.Command);
    auto page = c.Page();
    auto a = Compiler(c.Language)();
    // An entry is the file, an equals sign and the identifier.
    SetPropAsString(*a, c.Edit, "Strings.resources=App.Strings");
    page->ReadActionData(a);
    TScriptedUIRunner ui;
    // Both dialogs are scripted before the command starts. The file dialog opens from inside the
    // editor, while this handler is still running, so its answer has to be waiting by then.
    ui.Dialog<TDotNetResourceListEditForm>("Resource Files", [](TDotNetResourceListEditForm& form) {
      EXPECT_EQ(form.Items("Identifiers"), (std::vector<std::string>{"App.Strings"}));
      // The browse fills the row that was just added. Without the Add it would have no new row to
      // work on, and "Strings.resources" has to stay as it is.
      ASSERT_TRUE(form.Execute("&Add"));
      ASSERT_TRUE(form.Execute("BrowseFile"));
      ASSERT_TRUE(form.Execute("OK"));
    });
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {"Images/Logo.resources"}, [](const TFileDialogRequest& r) {
      EXPECT_EQ(r.Filter,
                "Resource Files (*.resource)|*.resource|Resources Files (*.resources)|*.resources|All Files (*.*)|*.*");
    });
    ASSERT_TRUE(page->Execute(c.Command));
    // The added file has no identifier, so it is written without an equals sign. The first entry
    // keeps its own, and a comma parts the two.
    EXPECT_EQ(page->Text(c.Edit), "Strings.resources=App.Strings,Images/Logo.resources");
  }
}

TEST_F(LanguagePageTest, PathListsOpenTheEditorAsEachListNeeds) {
  const struct {
    const char* Language;
    TPageMaker Page;
    const char* Command;
    const char* Edit;
    const char* Caption;
    // The character that parts the entries in the edit: a semicolon for source files and symbols,
    // a comma for the other lists here.
    char Separator;
    const char* Mask;
    // False for the lists that do not name files or folders, such as preprocessor symbols and
    // namespaces, where a browse button would make no sense.
    bool Browse;
    // Rows that name no mode expect poSelectDir. The C# files row is one of them, while the VB.NET
    // and J# files rows ask for poSelectFile.
    KWForms::TKWPathEditOptions Mode = KWForms::poSelectDir;
  } cases[] = {
      {"C#", PageOf<TCSharpCompilerMainFrame>(), "BrowseFiles", "Files", "Files to compile", ';', "*.*", true},
      {"VB.NET", PageOf<TVBDOTNETCompilerMainFrame>(), "BrowseFiles", "Files", "Files to compile", ';', "*.*", true,
       KWForms::poSelectFile},
      {"J#", PageOf<TJSharpCompilerMainFrame>(), "BrowseFiles", "Files", "Files to compile", ';', "*.*", true,
       KWForms::poSelectFile},
      {"VB.NET", PageOf<TVBDotNetCompilerOptionsFrame>(), "BrowseDefines", "Defines", "Define Preprocessor Symbols", ';', "",
       false},
      {"C#", PageOf<TCSharpCompilerAssembliesFrame>(), "BrowseReferences", "References",
       "Import metadata from files that contain assemblies", ',', "*.*", true},
      {"VB.NET", PageOf<TVBDotNetCompilerAssembliesFrame>(), "BrowseImports", "Imports", "Edit Namespaces Import", ',', "*.*",
       false},
      {"C#", PageOf<TCSharpCompilerResourcesFrame>(), "BrowseIcon", "Icon", "Insert ico file into output file", ',', "*.ico",
       true},
      {"J# project", PageOf<TJSharpPropertyPage>(), "BrowseLibLocations", "LibLocations", "Assembly Search Paths", ',', "*.*",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Caption);
    auto page = c.Page();
    auto a = Compiler(c.Language)();
    // The value is built with the row's own separator, for example "one;two" for the files. If the
    // page split at another character, the dialog would show one entry and not two.
    SetPropAsString(*a, c.Edit, std::string("one") + c.Separator + "two");
    page->ReadActionData(a);
    TScriptedUIRunner ui;
    // The handler may refer to the case and the page by reference, because it runs inside the
    // Execute below and ends before the loop goes on.
    ui.Dialog<KWForms::TKWPathEdit>(c.Caption, [&](KWForms::TKWPathEdit& dialog) {
      EXPECT_EQ(dialog.Items("lstSPath"), (std::vector<std::string>{"one", "two"}));
      EXPECT_EQ(dialog.FileSpec, c.Mask);
      EXPECT_EQ(dialog.Visible("btnBrowse"), c.Browse);
      EXPECT_EQ(dialog.Options, c.Mode);
      // An entry has to be chosen before Delete. With "one" gone, the edit must read "two", with
      // no separator left over from the joined text.
      dialog.ClickEntry(0);
      ASSERT_TRUE(dialog.Execute("Delete"));
      ASSERT_TRUE(dialog.Execute("OK"));
    });
    ASSERT_TRUE(page->Execute(c.Command));
    EXPECT_EQ(page->Text(c.Edit), "two");
  }
}

TEST_F(LanguagePageTest, TheMainPagesHintAndFilterByLanguage) {
  const struct {
    const char* Language;
    TPageMaker Page;
    const char* FilesHint;
    // The C# page words the hint for the subdirectory in its own way, while VB.NET and J# share
    // theirs.
    const char* SubDirectoryHint;
    // An empty text means that the dialog is opened without a filter, as on the VB.NET and J#
    // pages.
    const char* OutputFilter;
  } cases[] = {
      {"C#", PageOf<TCSharpCompilerMainFrame>(), "(eg. *.cs or MyFile.cs, separate multiple files with a semicolon)",
       "Optional - blank = All subdirectories", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"},
      {"VB.NET", PageOf<TVBDOTNETCompilerMainFrame>(), "(eg. *.vb or MyFile.vb, separate multiple files with a semicolon)",
       "Optional - eg. dir1\\dir2\\", ""},
      {"J#", PageOf<TJSharpCompilerMainFrame>(), "(eg. *.jsl or MyFile.jsl, separate multiple files with a semicolon)",
       "Optional - eg. dir1\\dir2\\", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    auto page = c.Page();
    auto a = Compiler(c.Language)();
    // The output file is set to a full path under the test's folder, so that the dialog can be
    // checked for starting with the current name.
    SetPropAsString(*a, "OutputFile", (Dir / "out.exe").string());
    page->ReadActionData(a);
    EXPECT_EQ(page->Hint("Files"), c.FilesHint);
    EXPECT_EQ(page->Hint("RecurseDir"), c.SubDirectoryHint);
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/out/app.exe"}, [&](const TFileDialogRequest& r) {
      EXPECT_EQ(r.Filter, c.OutputFilter);
      EXPECT_EQ(r.FileName, (Dir / "out.exe").string());
    });
    ASSERT_TRUE(page->Execute("BrowseOutputFile"));
    // The chosen path replaces the whole text, folder included.
    EXPECT_EQ(page->Text("OutputFile"), "/out/app.exe");
    // The language is turned into a string first, since comparing two character pointers would
    // compare addresses and not text. The command for the documentation file belongs to the C#
    // page alone among these three.
    EXPECT_EQ(page->HasCommand("BrowseDocFile"), std::string(c.Language) == "C#");
  }
}

TEST_F(LanguagePageTest, FolderBrowsersStartAtTheFolderAndWriteTheChoice) {
  const struct {
    const char* Language;
    TPageMaker Page;
    const char* Command;
    // Names both the control on the page and the property of the action, so one text serves to set
    // the value and to read it back.
    const char* Edit;
    // Both SDKPath rows use the same command and control, but the title differs: the project page
    // asks for the Compact Framework's path.
    const char* Title;
  } cases[] = {
      {"C#", PageOf<TCSharpCompilerMainFrame>(), "BrowseProjectDir", "ProjectDir", "Select the working folder"},
      {"VB.NET", PageOf<TVBDotNetCompilerOptionsFrame>(), "BrowseSDKPath", "SDKPath", "Select the SDK directory"},
      {"VB.NET project", PageOf<TVBProjPropertyPage>(), "BrowseSDKPath", "SDKPath", "Select Compact Framework SDK Path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    auto page = c.Page();
    auto a = Compiler(c.Language)();
    // The test's own folder is used because it exists, and the dialog is expected to open there.
    SetPropAsString(*a, c.Edit, Dir.string());
    page->ReadActionData(a);
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkPickFolder, {"/opt/sdk"}, [&](const TFileDialogRequest& r) {
      EXPECT_EQ(r.Title, c.Title);
      EXPECT_EQ(r.InitialDir, Dir.string());
    });
    ASSERT_TRUE(page->Execute(c.Command));
    page->WriteActionData(a);
    // The result is read from the action and not from the edit, so the check covers the browse and
    // the write together.
    EXPECT_EQ(GetPropAsString(*a, c.Edit), "/opt/sdk");
  }
}

} // namespace
