// The help-authoring pages as page models: the build-option list, the output pages and the
// settings page's version rule.
#include "KWHMTestSupport.h"

#include <map>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWHelpAndManual3/KWHM3Reg.h"

#include "Packages/KWHelpAndManual3/KWHM3Frames.h"
#include "Support/ScriptedUIRunner.h"

using namespace KWHMTest;

namespace {

using KWHMPagesTest = THMTest;

// Drives the pages by control name: an action is read into a page, its controls are changed, and
// the page is written back so that the action's fields can be compared. CheckedItems reduces a
// list to the indexes of its checked items, the form in which the list tests compare state. The
// version tests follow how choosing a version hides formats and clears their boxes. The last test
// captures the property editors that the package registers, then creates some of them and lets
// each answer a scripted file dialog.
std::vector<int> CheckedItems(const THMOptionsFrame& list) {
  std::vector<int> checked;
  const auto& state = list.Control("clSettings").ItemChecked;
  for (size_t i = 0; i < state.size(); ++i)
    if (state[i]) checked.push_back(static_cast<int>(i));
  return checked;
}

TEST_F(KWHMPagesTest, Version3ListTurnsCheckedItemsIntoBitsAndBack) {
  THMOptionsFrame list;
  list.CheckItem("clSettings", 8, true);  // Docx
  list.CheckItem("clSettings", 10, true); // User Defined 2
  // An item's bit can't be computed from its index by one shift: item 8 gives 512 (bit 9), while
  // item 10 gives 16384 (bit 14).
  EXPECT_EQ(list.GetOptions(), 512 + 16384);
  list.SetOptions(16896);
  EXPECT_EQ(CheckedItems(list), (std::vector<int>{8, 10}));
  // Setting options replaces the whole state, so items 8 and 10 lose their checks; 2, 8 and 65536
  // belong to items 0, 2 and 12.
  list.SetOptions(2 + 8 + 65536);
  EXPECT_EQ(CheckedItems(list), (std::vector<int>{0, 2, 12}));
}

TEST_F(KWHMPagesTest, OptionTextReadsTokensSkinsAndCustomBuildsAndWritesThemInItemOrder) {
  auto action = Make<TKWHM4Action>(hm6);
  // MyBuild matches none of the 19 fixed items, so it is appended as item 19 in upper case. The
  // tokens are deliberately out of item order here, and writing puts the custom build last.
  action->FHTMLHelpOpt = "CHM,MyBuild,3-frame layout";
  action->FSkinFileName = "web.hmskin";
  auto page = MakeObject<THM3HTMLHelpOutputFrame>();
  page->ReadActionData(action);
  auto& list = page->HMOptions();
  const auto& items = list.Items("clSettings");
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items.back(), "MYBUILD");
  EXPECT_EQ(CheckedItems(list), (std::vector<int>{1, 9, 19}));
  EXPECT_EQ(page->Text("lblTemplate"), "Skin File");
  // For this version 6 action the template box holds the skin file name, and the edit below goes
  // back to that field.
  EXPECT_EQ(page->Text("txtTemplate"), "web.hmskin");
  page->Edit("txtTemplate", "other.hmskin");
  page->WriteActionData(action);
  EXPECT_EQ(action->FHTMLHelpOpt, "CHM,3-frame layout,MYBUILD");
  EXPECT_EQ(action->FSkinFileName, "other.hmskin");
}

TEST_F(KWHMPagesTest, CustomBuildNamesMustBeNewAndFixedItemsStay) {
  auto action = Make<TKWHM4Action>(hm6);
  action->FWinHelpOpt = "HLP,Nightly";
  auto page = MakeObject<THM3WinHelpOutputFrame>();
  page->ReadActionData(action);
  auto& list = page->HMOptions();
  {
    KWTest::TScriptedUIRunner ui;
    // The runner answers the prompts in this order. The name is compared without regard to case,
    // so "nightly" collides with the build read from the action. The box then opens again with the
    // refused text as its value, and "Weekly" is accepted.
    ui.Input("Add Custom Build", std::string("nightly"))
        .Message("A Custom Build Named : nightly - already exists!")
        .Input("Add Custom Build", std::string("Weekly"),
               [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "nightly"); });
    EXPECT_TRUE(list.Execute("&Add"));
  }
  EXPECT_EQ(list.Items("clSettings").back(), "Weekly");
  // Item 8 is the last fixed entry and can't be removed. The custom builds follow it: item 9 is
  // the one read from the action, item 10 the one just added.
  list.Select("clSettings", {8});
  EXPECT_FALSE(list.CommandEnabled("&Remove"));
  list.Select("clSettings", {9});
  EXPECT_TRUE(list.Execute("&Remove"));
  page->WriteActionData(action);
  // Weekly is written although nothing here checked it, so an added build starts out checked.
  EXPECT_EQ(action->FWinHelpOpt, "HLP,Weekly");
}

TEST_F(KWHMPagesTest, VersionRuleShowsAndClearsTheFormatsOfEachVersion) {
  auto action = Make<TKWHM4Action>(hm6);
  action->FCompileWinHelp = action->FCompileRTF = action->FCompileEPub = true;
  THM3SettingsFrame page;
  page.ReadActionData(action);
  EXPECT_TRUE(page.Checked("chkWinhelp"));
  EXPECT_FALSE(page.Visible("chkMobi"));

  // Choosing a version acts at once on the boxes: formats that 7.0 lacks are hidden and also
  // unchecked, so a hidden box can't carry a stale choice into the action.
  page.Select("cbxVersion", {4}); // Help & Manual 7.0
  EXPECT_FALSE(page.Visible("chkWinhelp"));
  EXPECT_FALSE(page.Checked("chkWinhelp"));
  EXPECT_FALSE(page.Visible("chkRTF"));
  EXPECT_FALSE(page.Checked("chkRTF"));
  EXPECT_TRUE(page.Visible("chkMobi"));
  EXPECT_TRUE(page.Visible("chkDocx"));
  page.Click("chkMobi", true);
  page.Click("chkDocx", true);

  page.Select("cbxVersion", {3}); // Help & Manual 6.0
  EXPECT_FALSE(page.Checked("chkMobi"));
  EXPECT_FALSE(page.Visible("chkDocx"));
  // EPub keeps its check through 7.0 and 6.0, as both offer it, and loses it only at 5.3.
  EXPECT_TRUE(page.Checked("chkEPub"));
  page.Select("cbxVersion", {2}); // Help & Manual 5.3
  EXPECT_FALSE(page.Checked("chkEPub"));
  page.WriteActionData(action);
  EXPECT_EQ(action->FHMVersion, hm53);
  EXPECT_FALSE(action->FCompileEPub);
  // WinHelp was cleared on the way through 7.0, and going back to older versions doesn't restore
  // the check.
  EXPECT_FALSE(action->FCompileWinHelp);
}

TEST_F(KWHMPagesTest, Version3ActionKeepsItsVersionAndItsBitSets) {
  auto action = Make<THM3Action>(hm3);
  THM3SettingsFrame settings;
  settings.ReadActionData(action);
  EXPECT_FALSE(settings.Visible("cbxVersion"));
  EXPECT_FALSE(settings.Visible("chkEPub"));
  // With the version box hidden, writing must leave the version as it was rather than take one
  // from the box.
  settings.WriteActionData(action);
  EXPECT_EQ(action->FHMVersion, hm3);

  auto pdf = MakeObject<THM3PDFOutputFrame>();
  action->FPDFOpt = 64 + 256;
  action->FPDFTemplateFile = "t.mnl";
  pdf->ReadActionData(action);
  EXPECT_TRUE(pdf->Visible("txtTemplate"));
  EXPECT_EQ(pdf->Text("txtTemplate"), "t.mnl");
  EXPECT_EQ(pdf->HMOptions().Items("clSettings").size(), 13u);
  // Item 7 stands for 256, so unchecking it turns 64 + 256 into 64 and leaves the other bit
  // untouched.
  pdf->HMOptions().CheckItem("clSettings", 7, false);
  pdf->WriteActionData(action);
  EXPECT_EQ(action->FPDFOpt, 64);
}

} // namespace

namespace {

// An editor host gets the project editor of the version 3 action and the output editors of every
// help action; each editor asks with its own extension, filter and title.
TEST_F(KWHMPagesTest, AnEditorHostGetsTheFileEditorsOfTheHelpActions) {
  // Stands in for the editor host. Calls keeps the registrations in order for the comparison, and
  // Editors finds an editor class by property name so that it can be created later.
  struct TRecorder : IKWPropertyEditorFramework {
    void RegisterPropertyEditor(const std::type_info*, const TClassInfo* component, const std::string& property,
                                const TClassInfo* editor) override {
      Calls.push_back(std::string(component->Name()) + "." + property + "=" + editor->Name());
      Editors[property] = editor;
    }
    std::vector<std::string> Calls;
    std::map<std::string, const TClassInfo*> Editors;
  };
  auto recorder = std::make_shared<TRecorder>();
  auto previous = SetPropertyEditorFramework(recorder);
  // The shared set-up registers the package with false; true makes this context an editor host,
  // which is what brings the property editors in.
  TPackageLoadContext editor(true);
  RegisterPackage(&editor);
  // The previous framework goes back before any check, so a failing expectation can't leave the
  // recorder installed for later tests.
  SetPropertyEditorFramework(previous);
  const std::vector<std::string> expected = {
      "THM3Action.ProjectFile=THM3ProjectFileNameEdit",
      "TCustomHMAction.WinHelpFile=THM3WinHelpFileNameEdit",
      "TCustomHMAction.HTMLHelpFile=THM3HTMLHelpFileNameEdit",
      "TCustomHMAction.MSHelp2File=THM3MSHelp2FileNameEdit",
      "TCustomHMAction.BrowserHelpFile=THM3BrowserHelpFileNameEdit",
      "TCustomHMAction.PDFFile=THM3PDFFileNameEdit",
      "TCustomHMAction.RTFFile=THM3RTFFileNameEdit",
      "TCustomHMAction.MMHFile=THM3MMHelpFileNameEdit",
      "TCustomHMAction.PDFTemplateFile=THM3PDFTemplateFileNameEdit",
      "TCustomHMAction.ErrorLogFile=THM3LogFileNameEdit",
  };
  EXPECT_EQ(recorder->Calls, expected);

  using R = TFileDialogRequest;
  auto action = Make<TKWHM4Action>(hm6);
  struct TCase {
    const char* Property;
    R::TKind Kind;
    const char* Ext;
    const char* Filter;
    const char* Title;
  };
  const TCase cases[] = {
      {"HTMLHelpFile", R::dkOpenFile, ".chm", "HTMLHelp File (*.chm)|*.chm", "Select Output File"},
      {"MSHelp2File", R::dkOpenFile, "", "", "Select Output File"},
      {"ErrorLogFile", R::dkOpenFile, ".log", "Help & Manual3 Log Files(*.log;*.txt)|*.log;*.txt", "Select Log File"},
      {"BrowserHelpFile", R::dkPickFolder, "", "", "Select Output Directory"},
  };
  for (const auto& c : cases) {
    auto e = std::dynamic_pointer_cast<TKWPropertyEditor>(recorder->Editors[c.Property]->CreateInstance());
    ASSERT_TRUE(e) << c.Property;
    const std::string property = c.Property;
    // The getter and setter reach the action through the property's name, so a path chosen in the
    // dialog lands in the action itself. The name is captured by value as its own string.
    e->SetEditedProperty({[action, property] { return GetPropAsString(*action, property); },
                          [action, property](const std::string& v) { SetPropAsString(*action, property, v); }, nullptr});
    KWTest::TScriptedUIRunner runner;
    // The runner expects one dialog of the given kind, answers it with a path and compares what
    // the editor asked for. The folder case has neither extension nor filter.
    runner.FileDialog(c.Kind, {"/out/chosen"}, [&](const R& r) {
      EXPECT_EQ(r.DefaultExt, c.Ext) << c.Property;
      EXPECT_EQ(r.Filter, c.Filter) << c.Property;
      EXPECT_EQ(r.Title, c.Title) << c.Property;
    });
    e->Edit();
    EXPECT_EQ(GetPropAsString(*action, property), "/out/chosen");
  }
}

} // namespace
