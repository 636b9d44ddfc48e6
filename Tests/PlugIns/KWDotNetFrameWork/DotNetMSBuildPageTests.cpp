// The MSBuild project helper and pages over a real project read in the hosted run
// time: the targets and properties offered, with and without the imported ones, the generation
// rules, and the property editor fed by the project page.
#include "DotNetTestSupport.h"

#include "Core/Clr/Orvel.Core.CLRHost.Interfaces.h"
#include "Core/CustomActions/Orvel.Core.CLRHostReg.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildFrames.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildProjectInfo.h"

namespace {

using Items = std::vector<std::string>;

// The two pages of an action, as the editor's page owner holds them.
class TOwner : public virtual IPropertyPageOwner {
public:
  std::vector<std::shared_ptr<IPropertyPage>> Pages;
  // at() throws on an index outside the list, so a page that asks for a neighbour which is not
  // there fails the test instead of reading past the end.
  std::shared_ptr<IPropertyPage> GetPage(int index) override { return Pages.at(index); }
  int GetPageCount() override { return static_cast<int>(Pages.size()); }
  std::shared_ptr<IKWAction> GetAction() override { return nullptr; }
  void SetModified() override {}
  void ActivatePage(int) override {}
};

// A project with two targets and two properties of its own that imports, from the MSBuild folder
// of framework "v4.0", a file with one more of each (and imports it twice).
class MSBuildPageTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    // A skip in SetUp keeps the test body from running, so every test here may rely on the
    // assembly being present.
    if (!fs::exists(std::string(KW_TEST_BIN_DIR) + "/" + "Kilnworth.MSBuild.Tasks.dll")) GTEST_SKIP() << "no mcs";
    // The host outlives a single test: the first test to get here starts it, and later ones find
    // it running.
    if (!CLRHost()->GetIsStarted()) {
      ASSERT_TRUE(CLRHost()->Start("v4.0.30319", rtServer, 1));
    }
    // Folder hands back a path that ends in a separator, which is why file names are appended to
    // it directly.
    Tools = Folder("fw4");
    // The v3.0 folder stays empty, so a read with that generation finds neither of the project's
    // imports.
    Frameworks->Add("v3.0", Folder("fw3"));
    Frameworks->Add("v4.0", Tools);
    WriteFile(Tools + "Common.targets",
              "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
              "  <PropertyGroup><OutputPath>bin</OutputPath></PropertyGroup>\n"
              "  <Target Name=\"Rebuild\" />\n</Project>\n");
    // The order of the elements matters to the tests: the properties stand before the imports and
    // the targets after them. Both imports reach the same file through different property names
    // and slashes, so a name from it that shows up twice would mean the second import was counted
    // again.
    WriteFile(Dir / "App.csproj",
              "<Project DefaultTargets=\"Build\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
              "  <PropertyGroup><Configuration>Debug</Configuration><Platform>x86</Platform></PropertyGroup>\n"
              "  <Import Project=\"$(MSBuildToolsPath)\\Common.targets\" />\n"
              "  <Import Project=\"$(MSBuildBinPath)/Common.targets\" />\n"
              "  <Target Name=\"Build\" /><Target Name=\"Pack\" />\n</Project>\n");
    WriteFile(Dir / "App.sln", "Microsoft Visual Studio Solution File\n");
    Owner->Pages = {Project, Properties};
    Project->SetPageOwner(Owner);
  }
  std::shared_ptr<TMSBuildAction> Action(const std::string& file, TMSBuildVersion generation) {
    auto a = Make<TMSBuildAction>({});
    a->FBuildFile = file;
    a->FMSBuildVersion = generation;
    return a;
  }
  std::string Tools;
  std::shared_ptr<TOwner> Owner = std::make_shared<TOwner>();
  std::shared_ptr<TMSBuildProjectFrame> Project = MakeObject<TMSBuildProjectFrame>();
  std::shared_ptr<TMSBuildPropertyFrame> Properties = MakeObject<TMSBuildPropertyFrame>();
};

// The expected lists follow the project with its imports expanded in place. Imported Rebuild comes
// before Build and Pack because the import stands above the targets, while OutputPath comes after
// Configuration and Platform because it stands below the properties.
TEST_F(MSBuildPageTest, TheHelperReadsOwnAndImportedNames) {
  TMSBuildProjectInfo info("v4.0", P("App.csproj"));
  EXPECT_EQ(info.GetDefaultTargets(), "Build");
  EXPECT_EQ(info.GetTargetNames(false), "Build\r\nPack");
  EXPECT_EQ(info.GetTargetNames(true), "Rebuild\r\nBuild\r\nPack");
  EXPECT_EQ(info.GetPropertyNames(false), "Configuration\r\nPlatform");
  EXPECT_EQ(info.GetPropertyNames(true), "Configuration\r\nPlatform\r\nOutputPath");
  EXPECT_EQ(TMSBuildProjectInfo::GetMSBuildDir("v4.0"), Tools);
  // An unregistered version gives an empty folder name, not an exception; a missing project,
  // below, does throw from the constructor.
  EXPECT_EQ(TMSBuildProjectInfo::GetMSBuildDir("v9.9"), "");
  try {
    TMSBuildProjectInfo missing("v4.0", P("none.csproj"));
    FAIL() << "a missing project";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "File not found at project path.");
  }
}

TEST_F(MSBuildPageTest, TargetsAndGenerationRules) {
  struct Case {
    const char* Name;
    std::string File;
    TMSBuildVersion Generation;
    bool AllTargets;
    Items Targets;
    bool Parallel;
    // The framework version the page last read a project with; empty means that it read none, as
    // for a solution.
    const char* FrameworkRead;
  } cases[] = {
      {"a solution offers nothing", P("App.sln"), v16, false, {}, true, ""},
      {"v16.0 reads with v4.0's folder", P("App.csproj"), v16, false, {"Build", "Pack"}, true, "v4.0"},
      {"imported targets when asked", P("App.csproj"), v16, true, {"Rebuild", "Build", "Pack"}, true, "v4.0"},
      {"v3.0 reads with its own folder, which has no imports", P("App.csproj"), v3, true, {"Build", "Pack"}, false, "v3.0"},
  };
  for (const auto& c : cases) {
    // A new page for each row, so that no targets or control states carry over from the row
    // before.
    auto page = MakeObject<TMSBuildProjectFrame>();
    auto a = Action(c.File, c.Generation);
    // Set before ReadActionData, because the target list is filled during that call.
    a->FDesignTimeShowAllTargets = c.AllTargets;
    page->ReadActionData(a);
    EXPECT_EQ(page->Items("txtTargets"), c.Targets) << c.Name;
    EXPECT_EQ(page->LastFrameworkVersion(), c.FrameworkRead) << c.Name;
    // These controls depend on the generation alone: they are enabled in the solution row, which
    // has no targets, and disabled only for v3.
    for (const char* control : {"lblMaxCPUs", "cmbMaxCPUs", "chkDisableNodeReuse"})
      EXPECT_EQ(page->Enabled(control), c.Parallel) << c.Name << " " << control;
  }
}

TEST_F(MSBuildPageTest, ShowingImportedTargetsReloadsAndWritingKeepsTheChoices) {
  auto a = Action(P("App.csproj"), v16);
  a->FMaxCPUCount = 4;
  Project->ReadActionData(a);
  // The index in the list equals the count, so 4 processors select item 4.
  EXPECT_EQ(Project->ItemIndex("cmbMaxCPUs"), 4);
  // The click alone must refill the list; ReadActionData is not called again.
  Project->Click("chkAllTargets", true);
  EXPECT_EQ(Project->Items("txtTargets"), (Items{"Rebuild", "Build", "Pack"}));
  // Item 1 is a generation without parallel builds, and the empty selection that follows is what
  // makes the page write vUnknown.
  Project->Select("cboMSBuildVersion", {1});
  EXPECT_FALSE(Project->Enabled("cmbMaxCPUs"));
  Project->Select("cboMSBuildVersion", {});
  Project->WriteActionData(a);
  EXPECT_EQ(a->FMSBuildVersion, vUnknown) << "nothing chosen";
  EXPECT_TRUE(a->FDesignTimeShowAllTargets);
  // The count survives although its box was disabled in between.
  EXPECT_EQ(a->FMaxCPUCount, 4);
}

TEST_F(MSBuildPageTest, TheProjectPageFeedsThePropertyListWhichOffersOnlyNamesNotYetSet) {
  auto a = Action(P("App.csproj"), v4);
  a->FProperties.Add("Platform=x64");
  // The property page reads first so that it knows Platform is set before the names arrive.
  // Reading the project page then pushes them across through the owner given in SetUp.
  Properties->ReadActionData(a);
  Project->ReadActionData(a);
  EXPECT_EQ(Properties->Items("lbProjectProperties"), Items{"Configuration"}) << "Platform is set already";
  Properties->Click("chkShowImported", true);
  EXPECT_EQ(Properties->Items("lbProjectProperties"), (Items{"Configuration", "OutputPath"}));

  // Index 1 is OutputPath in the list just checked. Picking it adds a row with an empty value and
  // takes the name off the offered list.
  Properties->Select("lbProjectProperties", {1});
  ASSERT_TRUE(Properties->Execute("Pick"));
  EXPECT_EQ(Properties->Items("veProperties"), (Items{"Platform=x64", "OutputPath="}));
  EXPECT_EQ(Properties->Items("lbProjectProperties"), Items{"Configuration"});
  // A name the user typed into the editor since the list was made is not added twice.
  Properties->SetItems("veProperties", {"Platform=x64", "OutputPath=", "Configuration=Release"});
  Properties->Select("lbProjectProperties", {0});
  ASSERT_TRUE(Properties->Execute("Pick"));
  EXPECT_EQ(Properties->Items("veProperties"), (Items{"Platform=x64", "OutputPath=", "Configuration=Release"}));
  // The skipped pick leaves the name on offer, since the list is not rebuilt from what was typed.
  EXPECT_EQ(Properties->Items("lbProjectProperties"), Items{"Configuration"});
  // Adds an empty row, there to show that WriteActionData drops rows without a name but keeps
  // OutputPath, which has a name and no value.
  ASSERT_TRUE(Properties->Execute("&Add"));
  Properties->WriteActionData(a);
  EXPECT_EQ(a->FProperties.Text(), "Platform=x64\r\nOutputPath=\r\nConfiguration=Release\r\n") << "the new row has no name";
  EXPECT_TRUE(a->FDesignTimeShowAllProperties);
}

} // namespace
