// The AssemblyInfo pages as an editor shows them: what each control offers after a
// read, which rules enable or show controls, and what a write stores, hidden controls included.
#include "DotNetTestSupport.h"

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.DesignService.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoFrames.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoToPropertySetAction.h"
#include "Packages/KWDotNetFrameWork/KWAssemblyInfoUpdaterAction.h"
#include "Support/ScriptedUIRunner.h"

namespace {

using Items = std::vector<std::string>;

// The project's objects are what the editor shows.
class DotNetPageTest : public DotNetProjectTest {
protected:
  // The base set-up runs first because the design service is built on its Project. The pages ask
  // this global service which property sets exist.
  void SetUp() override {
    DotNetProjectTest::SetUp();
    SetKWProjectObjectDesignServices(std::make_shared<TKWProjectObjectDesignServiceImpl>(Project));
  }
  void TearDown() override {
    // The global service is dropped before the base class tears down, so it does not outlive the
    // test that installed it.
    SetKWProjectObjectDesignServices(nullptr);
    DotNetProjectTest::TearDown();
  }
};

TEST_F(DotNetPageTest, OnlyDotNetVersionSetsAreOfferedAndAMissingNameSelectsNothing) {
  auto updater = Join(MakeObject<TKWAssemblyInfoUpdaterAction>());
  updater->FPropertySetForVersion = "I";
  TAssemblyInfoUpdaterFrame options;
  options.ReadActionData(updater);
  // The project also has a Win32 set, W, which is missing from the list because the page offers
  // .NET sets only.
  EXPECT_EQ(options.Items("cmbVersionPropertySet"), (Items{"V", "I"}));
  EXPECT_EQ(options.Text("cmbVersionPropertySet"), "I");
  EXPECT_FALSE(options.Enabled("cmbVersionPropertySet")) << "neither version check box is ticked";
  // Ticking either version option is what makes the set selectable, and the rule is applied at
  // once, without another read.
  options.Click("chkAssemblyFileVersion", true);
  EXPECT_TRUE(options.Enabled("cmbVersionPropertySet"));

  auto loader = Join(MakeObject<TAssemblyInfoToPropSetAction>());
  loader->SetPropertySetName("W");
  TAssemblyInfoToPropSetFrame load;
  load.ReadActionData(loader);
  EXPECT_EQ(load.Items("cbPropertySet"), (Items{"V", "I"}));
  EXPECT_EQ(load.ItemIndex("cbPropertySet"), -1) << "the Win32 set is not offered, so nothing is selected";
  load.Click("chkFailNoProperties", false);
  load.WriteActionData(loader);
  // Writing stores what the control shows. As W could not be selected, the stored name becomes
  // empty instead of staying W.
  EXPECT_EQ(loader->GetPropertySetName(), "");
  EXPECT_FALSE(loader->FFailNoProperties);
}

TEST_F(DotNetPageTest, TheFileListKeepsOnlyItsNonEmptyLinesAndAddsFromTheLastLinesFolder) {
  auto updater = Join(MakeObject<TKWAssemblyInfoUpdaterAction>());
  TAssemblyInfoUpdaterFrame page;
  page.ReadActionData(updater);
  // Two real lines with blank ones between them; the blank ones must not be stored.
  page.Edit("memFiles", "a/AssemblyInfo.cs\r\n\r\n\r\nsrc/b/AssemblyInfo.vb\r\n");
  KWTest::TScriptedUIRunner ui;
  // Answers the dialog the button opens and checks the request on the way. The starting folder
  // src/b/ comes from the last line, not the first.
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/x/AssemblyInfo.cpp"}, [](const TFileDialogRequest& r) {
    // The two parts are joined, so the check does not depend on how the path is divided between
    // folder and file name.
    EXPECT_EQ(r.InitialDir + r.FileName, "src/b/");
    EXPECT_EQ(r.Filter.rfind("AssemblyInfo Files (AssemblyInfo.*)|AssemblyInfo.*|C# Files", 0), 0u) << r.Filter;
  });
  ASSERT_TRUE(page.Execute("btnAddFile"));
  page.WriteActionData(updater);
  // Two typed lines plus the file chosen in the dialog.
  ASSERT_EQ(updater->FSelection.Count(), 3);
  EXPECT_EQ(updater->FSelection[1], "src/b/AssemblyInfo.vb");
  EXPECT_EQ(updater->FSelection[2], "/x/AssemblyInfo.cpp");
}

TEST_F(DotNetPageTest, TheAttributeEditorKeepsOneRowAndStoresNamedRows) {
  auto updater = Join(MakeObject<TKWAssemblyInfoUpdaterAction>());
  TAssemblyInfoUpdaterEntriesFrame page;
  page.ReadActionData(updater);
  // A row is shown as name=value, so a lone "=" is a row with neither.
  EXPECT_EQ(page.Items("AttributeList"), Items{"="}) << "an empty list shows one empty row";
  page.Select("AttributeList", {0});
  EXPECT_FALSE(page.CommandEnabled("&Add")) << "the last row has no name";
  EXPECT_FALSE(page.CommandEnabled("&Delete"));

  updater->FAttributes.Add("AssemblyTitle=\"T\"");
  updater->FAttributes.Add("AssemblyCompany=K");
  // The attributes were added to the action behind the page's back, so it has to read again before
  // it shows them.
  page.ReadActionData(updater);
  page.Select("AttributeList", {0});
  ASSERT_TRUE(page.Execute("&Add"));
  // Rows 0 and 1 were filled, so the new one is row 2, with the cursor in the name column ready
  // for typing.
  EXPECT_EQ(page.ItemIndex("AttributeList"), 2);
  EXPECT_EQ(page.CursorColumn(), 0);
  page.Select("AttributeList", {0});
  ASSERT_TRUE(page.Execute("&Delete"));
  // Deleting the title leaves the company row and the still unnamed row that was just added.
  EXPECT_EQ(page.Items("AttributeList"), (Items{"AssemblyCompany=K", "="}));
  EXPECT_EQ(page.CursorColumn(), 1) << "the first row has a name: the cursor goes to its value";

  KWTest::TScriptedUIRunner ui;
  // Supplies the text for the value editor. It applies to the selected company row, so K becomes
  // Kiln.
  ui.ZoomEdit("Kiln");
  ASSERT_TRUE(page.Execute("EditValue"));
  page.WriteActionData(updater);
  EXPECT_EQ(updater->FAttributes.Text(), "AssemblyCompany=Kiln\r\n") << "the row without a name is not stored";

  // The unnamed row was left out of the stored data but is still on the page, so it is deleted
  // first to leave the company row as the last one.
  page.Select("AttributeList", {1});
  ASSERT_TRUE(page.Execute("&Delete"));
  page.Select("AttributeList", {0});
  ASSERT_TRUE(page.Execute("&Delete"));
  EXPECT_EQ(page.Items("AttributeList"), Items{"="}) << "the last row is cleared, not deleted";
}

} // namespace
