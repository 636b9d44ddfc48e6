// The NUnit pages as an editor shows them: what each control offers after a
// read, which rules enable or show controls, and what a write stores, hidden controls included.
#include "DotNetTestSupport.h"

#include <cstdlib>

#include "Packages/KWDotNetFrameWork/KWNUnitAction.h"
#include "Packages/KWDotNetFrameWork/KWNUnitFrames.h"
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"

namespace {

using Items = std::vector<std::string>;

using NUnitPageTest = DotNetProjectTest;

TEST_F(NUnitPageTest, TheNUnitVersionShowsItsOwnControlsAndKeepsTheOthersValues) {
  auto nunit = Join(MakeObject<TKWNUnitAction>());
  nunit->FCategoryMaskType = TNUnitCategoryMaskType::Exclude;
  nunit->FCategoryMask = "Slow";
  nunit->FNoThread = true;
  TNUnitActionOptionFrame page;
  page.ReadActionData(nunit);
  EXPECT_EQ(page.Items("cmbNUnitVersion"), (Items{"NUnit 2.6", "NUnit 3.0"}));
  EXPECT_TRUE(page.Checked("rbCategoryExclude"));
  EXPECT_TRUE(page.Enabled("edtIncludeExcludeMask"));
  EXPECT_FALSE(page.Visible("edtWhere"));

  page.Select("cmbNUnitVersion", {1});
  for (const char* hidden : {"lblCategories", "rbAllCategories", "rbCategoryInclude", "rbCategoryExclude",
                             "edtIncludeExcludeMask", "chkNoThreads", "chkXMLOutput"})
    EXPECT_FALSE(page.Visible(hidden)) << hidden;
  EXPECT_TRUE(page.Visible("edtWhere"));
  page.Edit("edtWhere", "cat == Fast");
  page.WriteActionData(nunit);
  EXPECT_EQ(nunit->FNUnitVersion, Version30);
  EXPECT_EQ(nunit->FWhereExpression, "cat == Fast");
  EXPECT_EQ(nunit->FCategoryMaskType, TNUnitCategoryMaskType::Exclude);
  EXPECT_EQ(nunit->FCategoryMask, "Slow");
  EXPECT_TRUE(nunit->FNoThread);

  page.Click("rbAllCategories", true);
  EXPECT_FALSE(page.Checked("rbCategoryExclude"));
  EXPECT_FALSE(page.Enabled("edtIncludeExcludeMask"));
}

TEST_F(NUnitPageTest, TheFrameworkListOffersInstalledVersionsOnce) {
  Frameworks->Add("v2.0", Folder("fw2"));
  Frameworks->Add("v4.0", Folder("fw4"));
  Frameworks->Add("v4.0", Folder("fw45"));
  struct Case {
    const char* Name;
    bool Set;
    const char* Stored;
    int Selected;
    const char* Written;
  } cases[] = {
      {"not set: the last entry", false, "v2.0", 1, ""},
      {"set: the stored version", true, "v2.0", 0, "v2.0"},
      {"set but not installed", true, "v3.5", -1, ""},
  };
  for (const auto& c : cases) {
    auto nunit = Join(MakeObject<TKWNUnitAction>());
    nunit->FSetFrameworkVer = c.Set;
    nunit->FFrameworkVer = c.Stored;
    TNUnitActionOptionFrame page;
    page.ReadActionData(nunit);
    EXPECT_EQ(page.Items("cboFrameworkVer"), (Items{"v2.0", "v4.0"})) << c.Name;
    EXPECT_EQ(page.ItemIndex("cboFrameworkVer"), c.Selected) << c.Name;
    EXPECT_EQ(page.Enabled("cboFrameworkVer"), c.Set) << c.Name;
    page.WriteActionData(nunit);
    EXPECT_EQ(nunit->FFrameworkVer, c.Written) << c.Name;
  }
}

TEST_F(NUnitPageTest, TheNUnitFilesPageTakesAssembliesAndEnablesTheCIOptions) {
  auto nunit = Join(MakeObject<TKWNUnitAction>());
  nunit->FAssemblies.Add("a.dll");
  TNUnitActionFrame page;
  page.ReadActionData(nunit);
  EXPECT_TRUE(page.Checked("rbProjFile"));
  for (const char* check : {"chkCIFailIfTestsFail", "chkCIFailIfTestsError", "chkCIQuiet", "chkCIVerbose"})
    EXPECT_FALSE(page.Enabled(check)) << check;
  page.Click("chkRegWithTidewell", true);
  EXPECT_TRUE(page.Enabled("chkCIQuiet"));
  page.Click("rbAssemblies", true);
  page.Edit("txtAssembly", "b.dll");
  ASSERT_TRUE(page.Execute("txtAssembly.Accept"));
  EXPECT_EQ(page.Text("txtAssembly"), "");
  page.Click("chkCIQuiet", true);
  page.WriteActionData(nunit);
  EXPECT_FALSE(nunit->FUseProjectFile);
  EXPECT_EQ(nunit->FAssemblies.Text(), "a.dll\r\nb.dll\r\n");
  EXPECT_TRUE(nunit->FTidewellRegisterResults);
  EXPECT_TRUE(nunit->FTidewellQuiet);
}

TEST_F(NUnitPageTest, TheOptionPageShowsTheDetectedRunnerWhenNoneIsStored) {
  WriteFile(Dir / "nunit-console.exe", "");
  setenv("KW_NUNIT26_CONSOLE", P("nunit-console.exe").c_str(), 1);
  auto options = MakeObject<TKWNUnitOptions>();
  options->SetNUnit30Location("/opt/nunit3-console.exe");
  TNUnitOptionsFrame page;
  page.ReadOptions(options.get());
  unsetenv("KW_NUNIT26_CONSOLE");
  EXPECT_EQ(page.Text("btnedtNUnit26Location"), P("nunit-console.exe"));
  EXPECT_EQ(page.Text("btnedtNUnit30Location"), "/opt/nunit3-console.exe");
  page.SetText("btnedtNUnit30Location", "/x/nunit3-console.exe");
  page.WriteOptions(options.get());
  EXPECT_EQ(options->GetNUnit30Location(), "/x/nunit3-console.exe");
}

} // namespace
