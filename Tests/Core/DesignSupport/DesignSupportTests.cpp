/*
 * Checks the file dialogs, property editors and wizard functions that designers use, without
 * showing any window. The DialogTest fixture installs a hook in place of the host's dialog: it
 * keeps a copy of each request and fills in a prepared answer, so a test can check both what was
 * asked and what the caller made of the reply. The last test removes the hook and checks the
 * defaults used when no host is present.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PropertyEditors.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.ZoomEdit.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/DesignSupport/Orvel.Core.WizardService.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

using namespace Orvel;

namespace {

// Expands %D% and lists two updatable variables.
class TFakeExpander : public virtual IStringExpand {
public:
  std::string ExpandString(const std::string& s, bool) override { return StringReplace(s, "%D%", Dir, {rfReplaceAll}); }
  std::string ExpandStringWithDefaultValues(const std::string& s, bool r) override { return ExpandString(s, r); }
  // Editors may offer only variables that can be changed, so the fake checks that its caller asks
  // for just those.
  void GetVariablesList(TStringList& list, bool editableOnly, TVariableScopes, bool, TVariableTypes) override {
    EXPECT_TRUE(editableOnly);
    list.Add("OUT");
    list.Add("RESULT");
  }
  void GetVariablesNameDefaultValuePairs(TStringList&) override {}
  std::string Dir;
};

// A host dialog that records what it was asked and answers as told.
class DialogTest : public testing::Test {
protected:
  void SetUp() override {
    SetFileDialogHook([this](TFileDialogRequest& r) {
      // The copy is taken before the answer is filled in, so Asked holds the request as the caller
      // made it.
      Asked = r;
      r.FilterIndex = FilterIndex;
      r.Files = Answer;
      return Confirm;
    });
  }
  // The hook captures the fixture, so it must be removed before the fixture is destroyed, or a
  // later dialog would call into a dead object.
  void TearDown() override { SetFileDialogHook(nullptr); }
  TFileDialogRequest Asked;
  std::vector<std::string> Answer{"/tmp/out"};
  int FilterIndex = 1;
  bool Confirm = true;
};

TEST_F(DialogTest, BrowseForFileDerivesTheExtensionAndCompletesTypedNames) {
  auto expander = std::make_shared<TFakeExpander>();
  expander->Dir = std::filesystem::temp_directory_path().string();
  const std::string filter = "Logs (*.log;*.txt)|*.log;*.txt|All files|*.*";
  // Filter entries count from 1 and the filter has two, so index 3 selects none and the name stays
  // as typed. A name that already has a dot, even as its last character, gets nothing added.
  struct Case {
    const char* typed;
    int index;
    const char* result;
  } cases[] = {{"/w/build", 1, "/w/build.log;.txt"}, {"/w/build.", 1, "/w/build."},
               {"/w/build.cfg", 1, "/w/build.cfg"},    {"/w/build", 2, "/w/build."},
               {"/w/build", 3, "/w/build"}};
  for (const auto& c : cases) {
    Answer = {c.typed};
    FilterIndex = c.index;
    std::string chosen;
    ASSERT_TRUE(TUIFunctions::BrowseForFile(expander, "%D%/x/file.txt", chosen, filter, "Pick", ""));
    EXPECT_EQ(chosen, c.result) << c.typed << " " << c.index;
  }
  EXPECT_EQ(Asked.DefaultExt, ".log") << "the first pattern of the first entry, whatever its description holds";
  EXPECT_EQ(Asked.InitialDir, expander->Dir + "/x/");
  EXPECT_EQ(Asked.FileName, "file.txt");

  // This start value names an existing folder, so it must not be split into a parent folder and a
  // file name.
  std::string chosen;
  ASSERT_TRUE(TUIFunctions::BrowseForFile(expander, "%D%", chosen, "", "Pick", ""));
  EXPECT_EQ(Asked.InitialDir, expander->Dir) << "an existing folder is where the dialog starts";
  EXPECT_EQ(Asked.FileName, "");
  EXPECT_EQ(Asked.DefaultExt, ".*");

  // With several files each path is followed by a line break, the last one included. No expander
  // is needed when the start value is empty.
  Answer = {"/a", "/b"};
  ASSERT_TRUE(TUIFunctions::BrowseForFile(nullptr, "", chosen, "", "Pick", "", {ofAllowMultiSelect}));
  EXPECT_EQ(chosen, "/a\r\n/b\r\n");

  // The prepared answer still holds two files, but a cancelled dialog must leave the caller's text
  // alone.
  Confirm = false;
  chosen = "kept";
  EXPECT_FALSE(TUIFunctions::BrowseForFile(nullptr, "", chosen, filter, "Pick", ""));
  EXPECT_EQ(chosen, "kept");
}

TEST_F(DialogTest, EditorsUseTheDialogsAndTheVariableList) {
  std::string value = "/src/main.cpp";
  // The property reads and writes the local string through its two functions, so the effect of an
  // editor shows up directly in value.
  TEditedProperty property{[&] { return value; }, [&](const std::string& v) { value = v; }, nullptr};
  TFileNameEdit file(property);
  EXPECT_EQ(file.GetAttributes(), kPropertyAttrDialog);
  file.Edit();
  EXPECT_EQ(Asked.InitialDir, "/src/");
  EXPECT_EQ(Asked.Title, "Select File");
  EXPECT_EQ(value, "/tmp/out");

  TSaveAsEdit save(property);
  save.Edit();
  EXPECT_EQ(Asked.Kind, TFileDialogRequest::dkSaveFile);

  auto expander = std::make_shared<TFakeExpander>();
  TVariablesListPropertyEditor variables({[&] { return value; }, [&](const std::string& v) { value = v; }, expander});
  std::vector<std::string> names;
  variables.GetValues(names);
  EXPECT_EQ(names, (std::vector<std::string>{"OUT", "RESULT"}));
  variables.SetValue("RESULT");
  EXPECT_EQ(value, "RESULT");
  variables.SetValue("TYPO");
  EXPECT_EQ(value, "OUT") << "a name that is no variable becomes the first one";

  std::string page;
  SetKWShowActionPropertiesMethod([&](const std::string& p) { page = p; });
  TShowActionPropertiesEditor show(property);
  show.Edit();
  // The editor passes on the property's current value, which the variable list above has just set
  // to "OUT".
  EXPECT_EQ(page, value);
  // The method captures a local string, so it is removed before that string goes out of scope.
  SetKWShowActionPropertiesMethod(nullptr);
}

TEST(HeadlessDesignTest, WithoutAHostEverythingAnswersItsDefault) {
  SetFileDialogHook(nullptr);
  std::string folder = "kept";
  EXPECT_FALSE(TUIFunctions::BrowseForDirectory(nullptr, "/tmp", folder, "Select"));
  EXPECT_EQ(folder, "kept");

  std::string text = "unchanged";
  EXPECT_FALSE(EditTextField(nullptr, text, true, false, nullptr, 0));
  EXPECT_EQ(text, "unchanged");

  EXPECT_TRUE(TCoreWizardService::GetActionsOfType(nullptr).empty());
  // With no host to look the name up, the base class TObject is returned rather than null, so a
  // caller can use the result without a null check.
  EXPECT_EQ(TCoreWizardService::GetActionClass("Copy Files"), &TObject::StaticClassInfo());
  EXPECT_EQ(TCoreWizardService::InsertActionsInCurrentList({}, 0), 0);
}

} // namespace
