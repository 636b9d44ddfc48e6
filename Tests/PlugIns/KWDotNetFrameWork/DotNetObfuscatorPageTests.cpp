// The obfuscator pages and option pages, driven as a person would: Demeanor's suggested folders
// and its two kinds of exclusion, XenoCode's presets, masked pass phrase and three watermarks.
#include "DotNetTestSupport.h"

#include "Packages/KWDotNetFrameWork/KWDotfuscatorOptions.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorActions.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorFrames.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeAction.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeOptions.h"
#include "Support/ScriptedUIRunner.h"

using KWTest::TScriptedUIRunner;

namespace {

using Items = std::vector<std::string>;

class ObfuscatorPageTest : public DotNetTest {};

TEST_F(ObfuscatorPageTest, TypingAnAssemblyFillsOnlyEmptyFolderAndReport) {
  struct Case {
    const char* Name;
    const char* Folder;
    const char* Report;
    const char* ShownFolder;
    const char* ShownReport;
  } cases[] = {{"both empty", "", "", "/app/bin/Demeanor", "/app/bin/Demeanor/appReport.xml"},
               {"folder kept", "/out/", "", "/out/", "/out/appReport.xml"},
               {"both kept", "/out", "/r.xml", "/out", "/r.xml"}};
  for (const auto& c : cases) {
    auto demeanor = Make<TKWDemeanorAction>({{"OutputFolder", c.Folder}, {"ReportFile", c.Report}});
    TDemeanorPEFrame page;
    page.ReadActionData(demeanor);
    page.Edit("edAssembly", "/app/bin/app.dll");
    EXPECT_EQ(page.Text("edOutFolder"), c.ShownFolder) << c.Name;
    EXPECT_EQ(page.Text("edReportFile"), c.ShownReport) << c.Name;
  }
}

TEST_F(ObfuscatorPageTest, TheDemeanorCategoriesAndNamingRoundTrip) {
  auto demeanor = Make<TKWDemeanorAction>({});
  demeanor->FObfuscateCategories = TDemeanorCategories{}.Include(dcFields).Include(dcResources);
  demeanor->FNaming = dnoUnicode;
  TDemeanorPEFrame page;
  page.ReadActionData(demeanor);
  EXPECT_EQ(page.Control("lbCategories").ItemChecked,
            (std::vector<bool>{false, false, true, false, false, false, false, true}));
  EXPECT_TRUE(page.Checked("rbUnicode"));
  page.CheckItem("lbCategories", 0, true);
  page.Click("rbNumbers", true);
  page.WriteActionData(demeanor);
  EXPECT_EQ(demeanor->FObfuscateCategories, TDemeanorCategories{}.Include(dcEnumerations).Include(dcFields).Include(dcResources));
  EXPECT_EQ(demeanor->FNaming, dnoNumeric);
}

TEST_F(ObfuscatorPageTest, ExclusionsKeepTheirKindAndRefuseTheStartOfAListedOne) {
  auto demeanor = Make<TKWDemeanorAction>({});
  demeanor->FExclude.Add("App.Internal");
  demeanor->FRegularExpressions.Add("^Gen.*");
  TDemeanorExcludeFrame page;
  page.ReadActionData(demeanor);
  EXPECT_EQ(page.Items("lvExclude"), (Items{"App.Internal", "^Gen.*"}));
  TScriptedUIRunner ui;
  ui.Input("Exclude", std::string("app.int"),
           [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "[Regular expression for type or member]"); });
  ui.Message("\"app.int\" is already in list");
  ASSERT_TRUE(page.Execute("Regular Expression..."));
  ui.Input("Exclude", std::string("Secret.*"));
  ASSERT_TRUE(page.Execute("Regular Expression..."));
  ui.Input("Exclude", std::string("App.Public"),
           [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "[Name of type or member]"); });
  ASSERT_TRUE(page.Execute("Standard..."));
  page.Select("lvExclude", {0});
  ui.Input("Exclude", std::string("App.Hidden"));
  ASSERT_TRUE(page.Execute("Edit..."));
  page.WriteActionData(demeanor);
  EXPECT_EQ(demeanor->FExclude.CommaText(), "App.Hidden,App.Public");
  EXPECT_EQ(demeanor->FRegularExpressions.CommaText(), "^Gen.*,Secret.*");
}

TEST_F(ObfuscatorPageTest, APresetIsStoredByItsMeaning) {
  struct Case {
    int Index;
    TXenoCodePreset Stored;
  } cases[] = {{0, xcpUseDefault}, {3, xpcSize}, {4, xpcMeta}, {5, xcpNull}};
  for (const auto& c : cases) {
    auto xeno = Make<TKWXenoCodeAction>({});
    TXenoCodeOptFrame page;
    page.ReadActionData(xeno);
    page.Select("cbPresets", {c.Index});
    page.WriteActionData(xeno);
    EXPECT_EQ(xeno->FPreset, c.Stored) << c.Index;
    TXenoCodeOptFrame again;
    again.ReadActionData(xeno);
    EXPECT_EQ(again.ItemIndex("cbPresets"), c.Index);
  }
}

TEST_F(ObfuscatorPageTest, ThePassPhraseShowsOnlyItsMask) {
  auto xeno = Make<TKWXenoCodeAction>({});
  xeno->FPassPhrase = "hidden";
  TXenoCodeOptFrame page;
  page.ReadActionData(xeno);
  EXPECT_EQ(page.Text("edPassPhrase"), "******");
  page.Edit("edPassPhrase", "new");
  EXPECT_EQ(page.Text("edPassPhrase"), "***");
  page.WriteActionData(xeno);
  EXPECT_EQ(xeno->FPassPhrase, "new");
}

TEST_F(ObfuscatorPageTest, TheFourthWatermarkCannotBeAdded) {
  auto xeno = Make<TKWXenoCodeAction>({});
  xeno->FWatermarks.Add("one");
  TXenoCodeOptFrame page;
  page.ReadActionData(xeno);
  EXPECT_FALSE(page.CommandEnabled("&Edit..."));
  TScriptedUIRunner ui;
  ui.Input("Watermarks", std::string("one")); // held already
  ASSERT_TRUE(page.Execute("&Add..."));
  ui.Input("Watermarks", std::string("two"));
  ASSERT_TRUE(page.Execute("&Add..."));
  ui.Input("Watermarks", std::string("three"));
  ASSERT_TRUE(page.Execute("&Add..."));
  EXPECT_EQ(page.Items("lbWatermarks"), (Items{"one", "two", "three"}));
  EXPECT_FALSE(page.CommandEnabled("&Add..."));
  EXPECT_FALSE(page.Execute("&Add..."));
  page.Select("lbWatermarks", {0, 2});
  ASSERT_TRUE(page.Execute("&Delete"));
  EXPECT_TRUE(page.CommandEnabled("&Add..."));
  page.WriteActionData(xeno);
  EXPECT_EQ(xeno->FWatermarks.CommaText(), "two");
}

TEST_F(ObfuscatorPageTest, TheConfigurationLabelAndFilterFollowTheVersion) {
  struct Case {
    const char* Radio;
    const char* Label;
    const char* Filter;
  } cases[] = {{"rbXenoCode2004", "Configuration File:", "XenoCode Configurations (*.xcConfig)|*.xcConfig|All files|*.*"},
               {"rbXenoCode2006", "Project File:", "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*"},
               {"rbXenoCode2007", "Project File:", "XenoCode Project (*.postbuild)|*.postbuild|All files|*.*"},
               {"rbXenoCode2008", "Configuration File:", ""}};
  for (const auto& c : cases) {
    auto xeno = Make<TKWXenoCodeAction>({});
    TXenoCodeFrame page;
    page.ReadActionData(xeno);
    page.Click(c.Radio, true);
    EXPECT_EQ(page.Text("lblConfig"), c.Label) << c.Radio;
    TScriptedUIRunner ui;
    ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/p/app.cfg"},
                  [&](const TFileDialogRequest& r) { EXPECT_EQ(r.Filter, c.Filter) << c.Radio; });
    ASSERT_TRUE(page.Execute("edConfig.Browse"));
    page.WriteActionData(xeno);
    EXPECT_EQ(GetPropAsString(*xeno, "XenoCodeVersion"), c.Radio + 2);
    EXPECT_EQ(xeno->FConfigFile, "/p/app.cfg");
  }
}

TEST_F(ObfuscatorPageTest, TheXenoCodeOptionPageWritesTheCheckedVersionAndThePaths) {
  TKWXenoCodeOptions options;
  options.SetXenoCodeVersion(XenoCode2005);
  options.SetXenoCodeExe(XenoCode2005, "/x5/xcc.exe");
  TXenoCodeOptionsFrame page;
  EXPECT_EQ(page.GetPageName(), "XenoCode");
  page.ReadOptions(&options);
  EXPECT_TRUE(page.Checked("rbXenoCode2005"));
  EXPECT_EQ(page.Text("edtXenoCode2005"), "/x5/xcc.exe");
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/x8/xbuild.exe"}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.Filter, "XenoCode Command Line Exe(xbuild.exe)|xbuild.exe|All files|*.*");
    EXPECT_EQ(r.Title, "Select the XenoCode executable");
  });
  ASSERT_TRUE(page.Execute("edtXenoCode2008.Browse"));
  page.Click("rbXenoCode2008", true);
  EXPECT_FALSE(page.Checked("rbXenoCode2005"));
  page.WriteOptions(&options);
  EXPECT_EQ(options.GetXenoCodeVersion(), XenoCode2008);
  EXPECT_EQ(options.GetXenoCodeExe(XenoCode2008), "/x8/xbuild.exe");
}

TEST_F(ObfuscatorPageTest, TheToolPathPagesStartInTheProgramsFolder) {
  TKWDemeanorOptions options;
  options.SetDemeanorExe("/d/Demeanor.exe");
  TDemeanorOptionsFrame page;
  page.ReadOptions(&options);
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/d2/Demeanor.exe"}, [](const TFileDialogRequest& r) {
    EXPECT_EQ(r.InitialDir, "/d/");
    EXPECT_EQ(r.Filter, "Demeanor.Exe|Demeanor.Exe");
  });
  ASSERT_TRUE(page.Execute("edtDemeanorExe.Browse"));
  page.WriteOptions(&options);
  EXPECT_EQ(options.GetDemeanorExe(), "/d2/Demeanor.exe");
}

} // namespace
