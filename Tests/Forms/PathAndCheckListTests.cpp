#include <gtest/gtest.h>

#include <functional>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Forms/KWCheckListForm.h"
#include "Forms/KWPathEditor.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using namespace Orvel::KWForms;
using KWTest::TScriptedUIRunner;

namespace {

// The path dialog confirmed after `user`: the answer and the path as the caller sees it.
std::string EditPathAs(std::string path, std::function<void(TKWPathEdit&)> user, std::vector<std::string> boxes = {}) {
  TScriptedUIRunner ui;
  // The boxes come while the dialog shows.
  ui.Dialog<TKWPathEdit>("Paths", [&](TKWPathEdit& d) {
    user(d);
    if (d.ModalResult() == mrNone) d.Execute("OK");
  });
  for (const auto& text : boxes) ui.Message(text, mrOK, TMsgDlgType::mtError);
  const bool ok = EditPath(nullptr, path, "Paths", "Search", "", 0, ';', poSelectDir, false);
  return (ok ? "OK " : "cancelled ") + path;
}

// The check list confirmed after `user`: the answer and the changes as the caller sees them.
std::string CheckListAs(TStringList defaults, TStringList changes, std::function<void(TKWCheckListDialog&)> user) {
  TScriptedUIRunner ui;
  ui.Dialog<TKWCheckListDialog>("Options", [&](TKWCheckListDialog& d) {
    user(d);
    if (d.ModalResult() == mrNone) d.Execute("OK");
  });
  const bool ok = DisplayCheckListForm(nullptr, "Options", 0, TCheckListDefaults(defaults), TCheckListChanges(changes));
  return (ok ? "OK " : "cancelled ") + changes.CommaText();
}

std::string State(TKWPathEdit& d) {
  std::string state = std::to_string(d.ItemIndex("lstSPath"));
  for (const char* command : {"Delete", "MoveUp", "MoveDown", "Replace"}) state += d.CommandEnabled(command) ? " +" : " -";
  return state;
}

TEST(PathAndCheckListTest, EdgeCases) {
  const auto nothing = [](auto&) {};
  struct Case {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
  } cases[] = {
      {"empty items stay inside, a trailing one and leading ones go",
       [&] {
         return EditPathAs("a;;b;", [](TKWPathEdit& d) {
           EXPECT_EQ(d.Items("lstSPath"), (std::vector<std::string>{"a", "", "b"}));
         });
       },
       "OK a;;b"},
      {"a leading separator", [&] { return EditPathAs(";x", nothing); }, "OK x"},
      {"an empty path is an empty list",
       [&] { return EditPathAs("", [](TKWPathEdit& d) { EXPECT_TRUE(d.Items("lstSPath").empty()); }); }, "OK "},
      {"a duplicate ignoring case is refused",
       [&] {
         return EditPathAs("c:\\lib", [](TKWPathEdit& d) {
           d.Edit("txtEditPath", "C:\\Lib");
           d.Execute("Add");
         }, {"You can't add duplicate items"});
       },
       "OK c:\\lib"},
      {"add appends and empties the box",
       [&] {
         return EditPathAs("a", [](TKWPathEdit& d) {
           EXPECT_FALSE(d.CommandEnabled("Add"));
           d.Edit("txtEditPath", "b");
           d.Execute("Add");
           EXPECT_EQ(d.Text("txtEditPath"), "");
         });
       },
       "OK a;b"},
      {"deleting the last entry selects the new last",
       [&] {
         return EditPathAs("a;b;c", [](TKWPathEdit& d) {
           d.ClickEntry(2);
           d.Execute("Delete");
           EXPECT_EQ(State(d), "1 + + - +");
         });
       },
       "OK a;b"},
      {"deleting the only entry leaves nothing selected and the commands off",
       [&] {
         return EditPathAs("a", [](TKWPathEdit& d) {
           d.ClickEntry(0);
           EXPECT_EQ(d.Text("txtEditPath"), "a") << "a click copies the entry into the box";
           d.ReleaseDeleteKey();
           d.SetText("txtEditPath", "");
           EXPECT_EQ(State(d), "-1 - - - -");
         });
       },
       "OK "},
      {"moving keeps the entry selected; replace takes the box",
       [&] {
         return EditPathAs("a;b;c", [](TKWPathEdit& d) {
           d.ClickEntry(0);
           d.Execute("MoveDown");
           EXPECT_EQ(State(d), "1 + + + +");
           d.Edit("txtEditPath", "A2");
           d.Execute("Replace");
           d.ClickEntry(2);
           EXPECT_FALSE(d.CommandEnabled("MoveDown"));
           d.Execute("MoveUp");
         });
       },
       "OK b;c;A2"},
      {"cancel leaves the path",
       [&] {
         return EditPathAs("a;b", [](TKWPathEdit& d) {
           d.ClickEntry(0);
           d.Execute("Delete");
           d.Execute("Cancel");
         });
       },
       "cancelled a;b"},
      {"a change overrides the default", [&] { return CheckListAs({"W1=Caption|1"}, {"W1=0"}, nothing); }, "OK W1=0"},
      {"the shown state follows the change",
       [&] {
         return CheckListAs({"W1=Caption|1", "W2=Other|0"}, {"w2=True"}, [](TKWCheckListDialog& d) {
           EXPECT_EQ(d.Items("CheckList"), (std::vector<std::string>{"Caption", "Other"}));
           EXPECT_EQ(d.Control("CheckList").ItemChecked, (std::vector<bool>{true, true})) << "names ignore case";
           EXPECT_EQ(d.GetList().CommaText(), "W1=Caption|1,W2=Other|1");
         });
       },
       "OK W2=1"},
      {"defaults drop every override", [&] {
         return CheckListAs({"W1=Caption|1"}, {"W1=0"}, [](TKWCheckListDialog& d) { d.Execute("Defaults"); });
       },
       "OK "},
      {"a name the defaults lack disappears", [&] { return CheckListAs({"W1=Caption|1"}, {"X9=1"}, nothing); }, "OK "},
      {"a value that is no Boolean reverses the item",
       [&] { return CheckListAs({"W1=Caption|1", "W2=B|0"}, {"W1=maybe", "W2=7"}, nothing); }, "OK W1=0,W2=1"},
      {"the user's tick counts",
       [&] {
         return CheckListAs({"W1=Caption|1", "W2=B|0"}, {}, [](TKWCheckListDialog& d) { d.CheckItem("CheckList", 0, false); });
       },
       "OK W1=0"},
      {"cancel leaves the changes", [&] {
         return CheckListAs({"W1=Caption|1"}, {"W1=0", "X9=1"}, [](TKWCheckListDialog& d) {
           d.Execute("Defaults");
           d.Execute("Cancel");
         });
       },
       "cancelled W1=0,X9=1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

// Expands %OUT% and raises for anything else with a percent sign.
class TStrictExpander : public virtual IStringExpand {
public:
  std::string ExpandString(const std::string& s, bool raise) override {
    if (s == "%OUT%") return "/build/out";
    if (raise && s.find('%') != std::string::npos) throw Exception("Variable not defined : " + s);
    return s;
  }
  std::string ExpandStringWithDefaultValues(const std::string& s, bool r) override { return ExpandString(s, r); }
  void GetVariablesList(TStringList&, bool, TVariableScopes, bool, TVariableTypes) override {}
  void GetVariablesNameDefaultValuePairs(TStringList&) override {}
};

TEST(PathAndCheckListTest, TheEditBoxHintShowsTheExpandedTextOrTheExpansionError) {
  TKWPathEdit dialog("", ';');
  EXPECT_EQ(dialog.HintFor("txtEditPath", "Type a path").Text, "Type a path") << "an empty box keeps its hint";
  dialog.SetText("txtEditPath", "%OUT%");
  EXPECT_EQ(dialog.HintFor("txtEditPath", "").Text, "%OUT%") << "without an expander the text itself";
  dialog.Expander = std::make_shared<TStrictExpander>();
  TControlHint hint = dialog.HintFor("txtEditPath", "");
  EXPECT_EQ(hint.Text, "/build/out");
  EXPECT_EQ(hint.Color, 0u);
  dialog.SetText("txtEditPath", "%NOPE%");
  hint = dialog.HintFor("txtEditPath", "");
  EXPECT_EQ(hint.Text, "Variable not defined : %NOPE%");
  EXPECT_EQ(hint.Color, 0x8080FFu);
  EXPECT_TRUE(hint.Show);
}

TEST(PathAndCheckListTest, EditPathTakesItsArgumentsInTheirOrder) {
  std::string path = "/old";
  TScriptedUIRunner ui;
  ui.Dialog<TKWPathEdit>("Library path", [](TKWPathEdit& d) {
      EXPECT_EQ(d.Text("grpPath"), "Libraries");
      EXPECT_EQ(d.HelpContext(), 42);
      EXPECT_EQ(d.FileSpec, "Units|*.pas");
      EXPECT_TRUE(d.Expander) << "the action's expander";
      d.ClickEntry(0);
      EXPECT_TRUE(d.Execute("Browse"));
      EXPECT_EQ(d.Text("txtEditPath"), "/lib/a.pas");
      d.Execute("Replace");
      d.Execute("OK");
    })
      .FileDialog(TFileDialogRequest::dkOpenFile, {"/lib/a.pas"}, [](const TFileDialogRequest& r) {
        EXPECT_EQ(r.Title, "Select File");
        EXPECT_EQ(r.Filter, "Units|*.pas");
        EXPECT_EQ(r.FileName, "/old");
      });
  ASSERT_TRUE(EditPath(MakeObject<TKWAction>(), path, "Library path", "Libraries", "Units|*.pas", 42, ',', poSelectFile, false));
  EXPECT_EQ(path, "/lib/a.pas");

  TScriptedUIRunner hidden;
  hidden.Dialog<TKWPathEdit>("Symbols", [](TKWPathEdit& d) {
    EXPECT_EQ(d.Items("lstSPath"), (std::vector<std::string>{"A", "B"})) << "split at the given separator";
    EXPECT_FALSE(d.CommandEnabled("Browse")) << "the browse button is hidden";
    d.Execute("OK");
  });
  path = "A,B";
  EXPECT_TRUE(EditPath(nullptr, path, "Symbols", "", "", 0, ',', poSelectDir, true));
  EXPECT_EQ(path, "A,B");
}

} // namespace
