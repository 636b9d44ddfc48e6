#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Forms/KWFileAndDirListFrame.h"
#include "Forms/KWFileListEdit.h"
#include "Forms/KWSelectDirOrFile.h"
#include "Forms/KWVariableEditor.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using namespace Orvel::KWForms;
using KWTest::TScriptedUIRunner;

namespace {

// An action with a list of exclusions, as the copy actions have.
class TExcludeAction : public TKWAction {
public:
  std::vector<std::string> Excludes;
};

// A derived list page: copies the action's list in and out, refuses temporary files and writes
// names in lower case.
class TExcludePage : public TFilesAndDirListFrame {
public:
  TExcludePage() {
    AllowOther = false;
    BindItems("lbFiles", [](IKWAction& a) { return dynamic_cast<TExcludeAction&>(a).Excludes; },
              [](IKWAction& a, const std::vector<std::string>& v) { dynamic_cast<TExcludeAction&>(a).Excludes = v; });
    SetFileSpec("Sources|*.c");
    SetFileMultiSel(true);
    SetupDialog("Exclude", "*.obj", "");
  }
  bool CheckFileName(std::string& name) override {
    if (name.ends_with(".tmp")) return false;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
  }
  std::string PageName() override { return "Exclude Files"; }
};

TEST(ListFrameTest, APageOverAnActionsList) {
  auto action = MakeObject<TExcludeAction>();
  action->Excludes = {"/src/keep.c"};
  TExcludePage page;
  page.ReadActionData(action);
  ASSERT_EQ(page.Items("lbFiles"), std::vector<std::string>{"/src/keep.c"});
  EXPECT_EQ(page.Text("lblHeading"), "Exclude");

  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkPickFolder, {"/data/in"},
                [](const TFileDialogRequest& r) {
                  EXPECT_EQ(r.Title, "Select a folder");
                  EXPECT_EQ(r.InitialDir, "");
                })
      .FileDialog(TFileDialogRequest::dkPickFolder, {"/data/in/"})
      .FileDialog(TFileDialogRequest::dkPickFolder, {})
      .FileDialog(TFileDialogRequest::dkOpenFile, {"/src/A.c", "/src/keep.C", "/src/x.tmp", "/src/a.c"},
                  [](const TFileDialogRequest& r) {
                    EXPECT_EQ(r.Filter, "Sources|*.c");
                    EXPECT_TRUE(r.Options.Contains(ofAllowMultiSelect));
                    EXPECT_TRUE(r.Options.Contains(ofNoValidate));
                  })
      .Input("Edit value", "/src/B.c",
             [](const TInputBoxRequest& r) {
               EXPECT_EQ(r.Prompt, "New value:");
               EXPECT_EQ(r.Value, "/src/keep.c");
             })
      .Input("Edit value", "");

  page.Execute("Add");
  EXPECT_FALSE(page.Enabled("mnuOther"));
  EXPECT_FALSE(page.Execute("Other")) << "the page does not allow free masks";
  page.Execute("Folder");
  page.Execute("Folder");
  page.Execute("Folder");
  EXPECT_EQ(page.Items("lbFiles"), (std::vector<std::string>{"/src/keep.c", "/data/in/"}))
      << "an empty mask leaves one path delimiter, and the same folder is not added twice";
  page.Execute("Files");
  EXPECT_EQ(page.Items("lbFiles"), (std::vector<std::string>{"/src/keep.c", "/data/in/", "/src/a.c"}))
      << "listed names (ignoring case) and refused ones are left out; the page may change a name";

  page.SetItemIndex("lbFiles", 0);
  page.Execute("Edit");
  EXPECT_EQ(page.Items("lbFiles"), (std::vector<std::string>{"/data/in/", "/src/a.c", "/src/b.c"}))
      << "an edited entry moves to the end";
  EXPECT_EQ(page.ItemIndex("lbFiles"), 2);
  page.Execute("Edit");
  EXPECT_EQ(page.Items("lbFiles"), (std::vector<std::string>{"/data/in/", "/src/a.c"})) << "an edit to empty removes it";
  EXPECT_FALSE(page.CommandEnabled("Edit"));

  page.WriteActionData(action);
  EXPECT_EQ(action->Excludes, (std::vector<std::string>{"/data/in/", "/src/a.c"}));
  page.SetSelection("lbFiles", {0, 1});
  page.Execute("Delete");
  EXPECT_TRUE(page.Items("lbFiles").empty());
}

TEST(ListFrameTest, TheFramesOwnDefaults) {
  TFilesAndDirListFrame frame;
  EXPECT_EQ(frame.PageName(), "Unknown");
  EXPECT_EQ(frame.Text("lblHeading"), "Exclude Files");
  frame.SetFileMultiSel(false);
  EXPECT_EQ(frame.Text("mnuFiles"), "File...");
  TScriptedUIRunner ui;
  ui.Input("Other File Pattern", std::nullopt, [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "*.*"); })
      .Input("Other File Pattern", "*.bak")
      .Input("Other File Pattern", "*.BAK")
      .FileDialog(TFileDialogRequest::dkPickFolder, {"/x"})
      .FileDialog(TFileDialogRequest::dkOpenFile, {"/one"}, [](const TFileDialogRequest& r) {
        EXPECT_EQ(r.Filter, "All files (*.*)|*.*");
        EXPECT_FALSE(r.Options.Contains(ofAllowMultiSelect));
      });
  for (const char* command : {"Other", "Other", "Other", "Folder", "Files"}) frame.Execute(command);
  EXPECT_EQ(frame.Items("lbFiles"), (std::vector<std::string>{"*.bak", "/x/*.*", "/one"}));
}

TEST(ListFrameTest, SelectFileOrDirectoryHandsBackTheChoiceEvenWhenCancelled) {
  char tmpl[] = "/tmp/kw-pick-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  const std::string dir = tmpl;
  std::string selection = dir + "/file.txt";
  {
    TScriptedUIRunner ui;
    ui.Dialog<TKWSelectFileOrDirectory>("Pick", [&](TKWSelectFileOrDirectory& d) {
      EXPECT_EQ(d.Selection(), dir + "/file.txt");
      EXPECT_EQ(d.Text("Tree"), dir + "/") << "the tree opens at the choice's folder";
      EXPECT_EQ(d.Text("FileList"), "*.txt");
      d.ClickTree("/data");
      d.Execute("Cancel");
    });
    EXPECT_FALSE(SelectFileOrDirectory("Pick", selection, "*.txt"));
  }
  EXPECT_EQ(selection, "/data");
  selection = "/no/such/folder/f.txt";
  {
    TScriptedUIRunner ui;
    ui.Dialog<TKWSelectFileOrDirectory>("Pick", [](TKWSelectFileOrDirectory& d) {
      EXPECT_EQ(d.Text("Tree"), "") << "a folder that does not exist leaves the tree where it is";
      d.SelectFileListItem("b.txt");
      d.Execute("OK");
    });
    EXPECT_TRUE(SelectFileOrDirectory("Pick", selection, "*.*"));
  }
  EXPECT_EQ(selection, "b.txt") << "a file list item gives its caption";
  std::filesystem::remove_all(dir);
}

TEST(ListFrameTest, ShowVariableEditorAsksTheHostOnceAndNothingWithoutOne) {
  {
    TScriptedUIRunner ui;
    ui.VariableEditor();
    ShowVariableEditor();
    EXPECT_EQ(ui.Requests(), std::vector<std::string>{"variable editor: "});
  }
  SetUIServices(nullptr);
  EXPECT_NO_THROW(ShowVariableEditor());
}

TEST(ListFrameTest, TheFileListEditorAddsBrowsedAndTypedNames) {
  TFileListEditor editor;
  EXPECT_EQ(editor.Title(), "File List");
  TScriptedUIRunner ui;
  ui.FileDialog(TFileDialogRequest::dkOpenFile, {"/a b.c", "/d.c"},
                [](const TFileDialogRequest& r) {
                  EXPECT_EQ(r.Title, "Select Files");
                  EXPECT_EQ(r.Filter, "All Files (*.*)|*.*");
                  EXPECT_TRUE(r.Options.Contains(ofAllowMultiSelect));
                })
      .FileDialog(TFileDialogRequest::dkOpenFile, {"/only.c"});
  editor.Execute("Browse");
  EXPECT_EQ(editor.Text("txtAddFiles"), "\"/a b.c\",/d.c");
  editor.Execute("AddFiles");
  editor.Execute("Browse");
  EXPECT_EQ(editor.Text("txtAddFiles"), "/only.c");
  editor.Execute("AddFiles");
  editor.SetText("txtAddFiles", "/x.c\r\n/y.c");
  editor.Execute("AddFiles");
  EXPECT_EQ(editor.Files(), (std::vector<std::string>{"/a b.c", "/d.c", "/only.c", "/x.c", "/y.c"}));
}

} // namespace
