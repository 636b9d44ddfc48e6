/*
 * Drives page models and presenters without a window, by setting and editing named controls and
 * checking which rules, commands, validations and hints respond. A page copies an action's data
 * into its controls and back again, while a presenter ends with a modal result that comes from the
 * installed services. The services and the message and file hooks stay set from one call to the
 * next, so a test that installs them takes them out again. The scripted runner reports surprises
 * as test failures, which is why the last test has to catch those failures with the gtest-spi
 * macros.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.ZoomEdit.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using KWTest::TScriptedUIRunner;

namespace {

// An action with two settings a page edits.
class TTimeoutAction : public TKWAction {
public:
  bool UseTimeout = false;
  std::string Minutes;
};

// The usual shape of a page: a box that enables and shows the field it governs, a required field,
// and a command that is only enabled while the field has text.
class TTimeoutPage : public TKWPageModel {
public:
  TTimeoutPage() {
    // Each binding is a getter and a setter that receive the action as its interface. The cast is
    // to a reference, so an action of another type throws std::bad_cast instead of being skipped.
    BindChecked("chkTimeout", [](IKWAction& a) { return dynamic_cast<TTimeoutAction&>(a).UseTimeout; },
                [](IKWAction& a, bool v) { dynamic_cast<TTimeoutAction&>(a).UseTimeout = v; });
    BindText("txtMinutes", [](IKWAction& a) { return dynamic_cast<TTimeoutAction&>(a).Minutes; },
             [](IKWAction& a, const std::string& v) { dynamic_cast<TTimeoutAction&>(a).Minutes = v; });
    AddRule([this] {
      // Counts the passes, so that a test can tell one pass after a read from one pass per control
      // set.
      ++RuleRuns;
      SetEnabled("txtMinutes", Checked("chkTimeout"));
      SetVisible("txtMinutes", Checked("chkTimeout"));
    });
    OnChange("txtMinutes", [this] { ++UserEdits; });
    // The command empties the very text its condition looks at, so running it once disables it.
    AddCommand("Clear", [this] { SetText("txtMinutes", ""); }, [this] { return !Text("txtMinutes").empty(); });
    // An empty string means the control is valid. The field is required only while the box is
    // checked.
    AddValidation("txtMinutes", [this] {
      return Checked("chkTimeout") && Text("txtMinutes").empty() ? std::string("Minutes are required") : std::string();
    });
    // The text is put together when the hint is asked for, so it follows the control: with "5" in
    // the field it reads "5 minutes".
    AddHint("txtMinutes", [this](TControlHint& hint) { hint.Text = Text("txtMinutes") + " minutes"; });
  }
  std::string PageName() override { return "Timeout"; }
  int RuleRuns = 0;
  int UserEdits = 0;
};

// One page goes through all the steps, so each block starts from the control values the block
// before it left behind.
TEST(PageKitTest, ReadingAndWritingCopyEveryControlAndTheRulesFollowEveryChange) {
  auto action = MakeObject<TTimeoutAction>();
  // UseTimeout stays false, so the rule hides and disables the field even though it holds a value.
  action->Minutes = "30";
  auto page = std::make_shared<TTimeoutPage>();
  page->ReadActionData(action);
  EXPECT_EQ(page->Text("txtMinutes"), "30") << "a control a rule hides is read all the same";
  EXPECT_FALSE(page->Visible("txtMinutes"));
  EXPECT_FALSE(page->Enabled("txtMinutes"));
  EXPECT_EQ(page->RuleRuns, 1) << "the rules run once after reading, however many controls it set";

  // Spoils the action's copy, so that a write which skipped the hidden control would leave "lost"
  // behind.
  action->Minutes = "lost";
  page->WriteActionData(action);
  EXPECT_EQ(action->Minutes, "30") << "a hidden control is written back";

  page->SetChecked("chkTimeout", true);
  EXPECT_TRUE(page->Enabled("txtMinutes")) << "code setting a control runs the rules";
  // The handler watches txtMinutes, which only ReadActionData has set so far. Reading therefore
  // does not count as a user edit either.
  EXPECT_EQ(page->UserEdits, 0) << "code setting a control is no user edit";

  page->Edit("txtMinutes", "45");
  EXPECT_EQ(page->UserEdits, 1);
  EXPECT_TRUE(page->CommandEnabled("Clear"));
  EXPECT_TRUE(page->Execute("Clear"));
  EXPECT_FALSE(page->CommandEnabled("Clear"));
  EXPECT_FALSE(page->Execute("Clear")) << "a disabled command does not run";

  // The box is still checked and Clear has emptied the field, which is the one combination the
  // validation rejects.
  EXPECT_FALSE(page->Validate());
  EXPECT_EQ(page->ValidationErrors(), std::vector<std::string>{"Minutes are required"});
  page->SetText("txtMinutes", "5");
  EXPECT_TRUE(page->Validate());

  std::string hint = "as the host would show it";
  page->OnShowHint(hint);
  EXPECT_EQ(hint, "as the host would show it") << "no control has the focus";
  page->SetFocus("txtMinutes");
  page->OnShowHint(hint);
  EXPECT_EQ(hint, "5 minutes");
  // A control's own hint is what a host without hints of its own shows, through the companion.
  page->SetHint("chkTimeout", "Stop waiting after a while");
  // Commands take a hint by name just as controls do.
  page->SetHint("Clear", "Clear the minutes");
  EXPECT_EQ(page->HintFor("chkTimeout").Text, "Stop waiting after a while");
  EXPECT_EQ(page->Hint("Clear"), "Clear the minutes");
  // Hint returns only what SetHint stored. The text that the AddHint handler supplies for this
  // control appears through OnShowHint instead.
  EXPECT_EQ(page->Hint("txtMinutes"), "");
  page->SetFocus("chkTimeout");
  // Emptied first, so that the text checked below can only have come from this call.
  hint.clear();
  page->OnShowHint(hint);
  EXPECT_EQ(hint, "Stop waiting after a while");
  EXPECT_THROW(page->SetHint("txtMissing", "x"), EPageModelError);

  // Hides the field again. The "5" set earlier must still reach the action, together with the
  // cleared box.
  page->SetChecked("chkTimeout", false);
  page->WriteActionData(action);
  EXPECT_FALSE(action->UseTimeout);
  EXPECT_EQ(action->Minutes, "5");

  // An unknown name throws, so a mistyped control or command cannot pass for an empty or disabled
  // one.
  EXPECT_THROW(page->Text("txtMissing"), EPageModelError);
  EXPECT_THROW(page->Execute("Missing"), EPageModelError);
}

TEST(PageKitTest, SelectionsStayInsideTheItems) {
  TTimeoutPage page;
  page.AddControl("lst");
  page.SetItems("lst", {"a", "b", "c"});
  // With three items the valid indexes are 0 to 2, so 7 and -1 are dropped, the second 2 is merged
  // with the first and the rest comes back in ascending order as {0, 2}.
  page.SetSelection("lst", {2, 0, 2, 7, -1});
  EXPECT_EQ(page.Selection("lst"), (std::vector<int>{0, 2}));
  // Index 2 no longer exists with two items, while index 0 survives the change of items.
  page.SetItems("lst", {"a", "b"});
  EXPECT_EQ(page.Selection("lst"), std::vector<int>{0}) << "a selection past the new end goes";
  EXPECT_EQ(page.ItemIndex("lst"), 0);
  // -1 stands for no selection, both when setting and when reading.
  page.SetItemIndex("lst", -1);
  EXPECT_EQ(page.ItemIndex("lst"), -1);
}

// A dialog whose OK is only enabled with a name, and whose out-argument is the name.
class TNamePresenter : public TKWPresenter {
public:
  TNamePresenter() : TKWPresenter("Name") {
    AddControl("txtName");
    // Close hands over the result that ShowModal returns and Closed receives. The condition keeps
    // that from happening while the name is empty.
    AddCommand("OK", [this] { Close(mrOK); }, [this] { return !Text("txtName").empty(); });
  }
  int ShownCount = 0;
  // Stays -1 until Closed is called, so a dialog that never closed can be told from one that was
  // cancelled.
  int ClosedWith = -1;

protected:
  void Showing() override { ++ShownCount; }
  void Closed(int result) override { ClosedWith = result; }
};

TEST(PageKitTest, APresenterEndsWithTheModalResultOfItsHost) {
  // Removes any installed services, so that ShowModal has no host to turn to.
  SetUIServices(nullptr);
  TNamePresenter nobody;
  EXPECT_EQ(nobody.ShowModal(), mrCANCEL) << "without a host a dialog is cancelled";
  // Showing and Closed are called even without a host, so a presenter can rely on the pair.
  EXPECT_EQ(nobody.ShownCount, 1);
  EXPECT_EQ(nobody.ClosedWith, mrCANCEL);

  TNamePresenter named;
  {
    // The runner gets a scope of its own. A request it expected in vain is reported when it is
    // destroyed, and the checks after the scope show that the presenter keeps its values without
    // it.
    TScriptedUIRunner ui;
    // The callback plays the user while ShowModal is running: OK is refused, the edit enables it,
    // and Execute then closes the dialog with mrOK.
    ui.Dialog<TNamePresenter>("Name", [](TNamePresenter& d) {
      EXPECT_FALSE(d.Execute("OK")) << "OK waits for a name";
      d.Edit("txtName", "kiln");
      EXPECT_TRUE(d.Execute("OK"));
    });
    EXPECT_EQ(named.ShowModal(), mrOK);
  }
  EXPECT_EQ(named.ClosedWith, mrOK);
  EXPECT_EQ(named.Text("txtName"), "kiln");
}

// Records what reached it and answers like a person.
class TRecordingServices : public IKWUIServices {
public:
  // True says that the request was answered, and the chosen button travels back through the
  // reference.
  bool MessageBox(const TMessageBoxRequest& r, int& answer) override {
    Seen.push_back("box " + r.Text);
    answer = mrNO;
    return true;
  }
  // Does not add to Seen, so the list compared in the test holds just the box and file requests.
  bool InputBox(TInputBoxRequest& r) override {
    r.Value = "typed";
    return true;
  }
  bool FileDialog(TFileDialogRequest& r) override {
    Seen.push_back("file " + r.Title);
    r.Files = {"/chosen"};
    return true;
  }
  // Appends instead of replacing, which shows that the caller's text arrived in the request.
  bool ZoomEdit(TZoomEditRequest& r) override {
    r.Value += " zoomed";
    return true;
  }
  int ShowModal(TKWPresenter&) override { return mrOK; }
  bool OpenVariableEditor() override { return true; }
  std::vector<std::string> Seen;
};

TEST(PageKitTest, TheUIServicesTakeOverTheStandingHooks) {
  std::vector<std::string> hooked;
  // This hook and the next capture a local vector by reference, so both must be unset before the
  // test returns.
  SetMessageBoxHook([&](const std::string& text, const std::string&, int) {
    hooked.push_back(text);
    return mrYES;
  });
  SetFileDialogHook([&](TFileDialogRequest& r) {
    hooked.push_back(r.Title);
    r.Files = {"/hooked"};
    return true;
  });
  int answer = mrNone;
  EXPECT_TRUE(ShowMessageBox("via hook", "", mbYESNO, answer));
  EXPECT_EQ(answer, mrYES) << "without installed services the hooks answer";

  auto services = std::make_shared<TRecordingServices>();
  // SetUIServices returns what was installed before. The null here confirms that no earlier test
  // left its services behind.
  EXPECT_EQ(SetUIServices(services), nullptr);
  EXPECT_TRUE(ShowMessageBox("via services", "", mbYESNO, answer));
  EXPECT_EQ(answer, mrNO);
  std::string folder;
  // Choosing a folder goes through FileDialog as well: the title arrives as "Pick" and the file in
  // the answer becomes the folder.
  EXPECT_TRUE(TUIFunctions::BrowseForDirectory(nullptr, "/tmp", folder, "Pick"));
  EXPECT_EQ(folder, "/chosen");
  std::string text = "text";
  EXPECT_TRUE(EditTextField(nullptr, text, true, false, nullptr, 0));
  EXPECT_EQ(text, "text zoomed");
  std::string entered = "offered";
  EXPECT_TRUE(InputQuery("Caption", "Prompt", entered));
  EXPECT_EQ(entered, "typed");
  EXPECT_EQ(services->Seen, (std::vector<std::string>{"box via services", "file Pick"}));
  EXPECT_EQ(hooked, std::vector<std::string>{"via hook"}) << "installed services leave the hooks alone";

  EXPECT_EQ(SetUIServices(nullptr), services);
  SetMessageBoxHook(nullptr);
  SetFileDialogHook(nullptr);
  // Reset to a value no button has, so that the check below can see that an unanswered box leaves
  // the variable untouched.
  answer = mrNone;
  EXPECT_FALSE(ShowMessageBox("nobody", "", mbYESNO, answer));
  EXPECT_EQ(answer, mrNone) << "nobody answered: the caller takes the default itself";
  entered = "offered";
  EXPECT_FALSE(InputQuery("Caption", "Prompt", entered));
  EXPECT_EQ(entered, "offered");
  // UIServices can still be called with nothing installed, and its requests then report false.
  EXPECT_FALSE(UIServices()->OpenVariableEditor());
}

TEST(PageKitTest, MessageBoxKindsFollowTheIconBits) {
  // The rows vary the buttons along with the icon to show that the icon alone decides the kind.
  // Without an icon bit the kind is mtCustom.
  const std::pair<int, TMsgDlgType> cases[] = {{mbOK | mbICONHAND, TMsgDlgType::mtError},
                                               {mbYESNO | mbICONQUESTION, TMsgDlgType::mtConfirmation},
                                               {mbICONEXCLAMATION, TMsgDlgType::mtWarning},
                                               {mbOKCANCEL | mbICONASTERISK, TMsgDlgType::mtInformation},
                                               {mbYESNOCANCEL | mbDEFBUTTON2, TMsgDlgType::mtCustom}};
  for (const auto& [style, kind] : cases) EXPECT_EQ((TMessageBoxRequest{"t", "c", style}.Kind()), kind) << style;
  // The second button of Yes, No and Cancel is No, so that is the default result.
  EXPECT_EQ((TMessageBoxRequest{"t", "c", mbYESNOCANCEL | mbDEFBUTTON2}.DefaultResult()), mrNO);
}

TEST(PageKitTest, TheScriptedRunnerFailsOnARequestItDidNotExpect) {
  // The macro passes only if the block produces exactly one non-fatal failure whose message
  // contains the given text. The runner lives inside the block, so that a failure reported on its
  // destruction is caught too.
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedUIRunner ui;
        ShowErrorBox("surprise");
      },
      "unexpected message request: \"surprise\"");
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedUIRunner ui;
        ui.Message("expected");
        ShowErrorBox("other");
      },
      "expected message \"expected\", got message \"other\"");
  // Only announces a request and never makes it, so the failure comes when the runner goes out of
  // scope.
  EXPECT_NONFATAL_FAILURE({ TScriptedUIRunner ui; ui.VariableEditor(); }, "requests that never came");
  // The callback does nothing, so the dialog is never closed by OK or by anything else.
  EXPECT_NONFATAL_FAILURE(
      {
        TScriptedUIRunner ui;
        ui.Dialog<TNamePresenter>("Name", [](TNamePresenter&) {});
        TNamePresenter open;
        open.ShowModal();
      },
      "was left open");
}

} // namespace
