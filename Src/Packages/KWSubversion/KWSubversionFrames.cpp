#include "KWSubversionFrames.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "KWSubversionActions.h"
#include "KWSubversionDialogs.h"
#include "KWSubversionInfo.h"
#include "KWSubversionOptions.h"
#include "KWSubversionPinExternals.h"
#include "KWSubversionStatus.h"
#include "XPPath.h"

namespace Orvel::KWSubversion {

namespace {

TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }
TKWSubversionBaseAction& Svn(IKWAction& a) { return dynamic_cast<TKWSubversionBaseAction&>(a); }

// ---- The revision dialog

class TSubversionRevisionDialog : public TKWPresenter {
public:
  TSubversionRevisionDialog() : TKWPresenter("Select Revision") {
    for (const char* rb : kRadios) AddControl(rb);
    AddControl("edtRevision");
    AddControl("edtDate");
    AddRule([this] {
      SetEnabled("edtRevision", Checked("rbRevision"));
      SetEnabled("edtDate", Checked("rbDate"));
    });
    AddCommand("OK", [this] { Close(mrOK); }, [this] {
      if (Checked("rbRevision")) return !Trim(Text("edtRevision")).empty();
      if (Checked("rbDate")) return !Text("edtDate").empty();
      return true;
    });
    AddCommand("Cancel", [this] { Close(mrCANCEL); });
  }
  void SetRevision(const std::string& revision) {
    const std::string word = UpperCase(Trim(revision));
    const char* radio = "rbRevision";
    if (word == "HEAD") radio = "rbHead";
    else if (word == "BASE") radio = "rbBase";
    else if (word == "COMMITTED") radio = "rbCommitted";
    else if (word == "PREV") radio = "rbPrev";
    else if (auto m = RegEx::Match(revision, "\\{(\\d\\d\\d\\d)-(\\d\\d)-(\\d\\d)\\}"); m->Success()) {
      radio = "rbDate";
      SetText("edtDate", m->Groups()->At(1)->Value() + "-" + m->Groups()->At(2)->Value() + "-" +
                             m->Groups()->At(3)->Value());
    }
    if (std::string(radio) == "rbRevision") SetText("edtRevision", UpperCase(revision));
    for (const char* rb : kRadios) SetChecked(rb, std::string(rb) == radio);
  }
  std::string Result() const {
    if (Checked("rbRevision")) return Text("edtRevision");
    if (Checked("rbDate")) return "{" + Text("edtDate") + "}";
    if (Checked("rbBase")) return "BASE";
    if (Checked("rbCommitted")) return "COMMITTED";
    if (Checked("rbPrev")) return "PREV";
    return "HEAD";
  }

private:
  static constexpr const char* kRadios[] = {"rbHead", "rbRevision", "rbBase", "rbCommitted", "rbPrev", "rbDate"};
};

const char* const kCondEntries[] = {"",
                                    "Total Items Modified",
                                    "Total Items Unmodified",
                                    "Total Items Added",
                                    "Total Items Deleted",
                                    "Total Items in Conflict",
                                    "Total Items related to Externals Definition",
                                    "Total Items Ignored",
                                    "Total Items Not Under Version Control",
                                    "Total Items Missing",
                                    "Total Items with Type Mismatch",
                                    "Total Properties Modified",
                                    "Total Properties UnModified",
                                    "Total Properties in Conflict",
                                    "Total Items Unlocked",
                                    "Total Items Locked",
                                    "Total Items with History with Commit",
                                    "Total Items Switched",
                                    "Total Items with Newer Revisions"};
const char* const kLogicEntries[] = {"Less than", "Less than or Equal", "Equal", "Greater than", "Greater than or Equal"};

// The info page's grid rows and their properties.
const char* const kInfoRows[] = {"PathTargetVariable",     "URLTargetVariable",      "UUIDTargetVariable",
                                 "RootTargetVariable",     "NodeTargetVariable",     "RevisionTargetVariable",
                                 "AuthorTargetVariable",   "ChangedTargetVariable",  "ChangedRevisionTargetVariable"};

// The switch page's text and on/off controls, in reading order.
struct TSwitchControl {
  const char* Control;
  TSVNOption Option;
};
const TSwitchControl kTextSwitches[] = {{"edtConfigDir", svoConfigDir},
                                        {"txtEditorCommand", svoEditorCmd},
                                        {"txtDiff3Command", svoDiff3Cmd},
                                        {"txtArgsFile", svoFile},
                                        {"cboEncoding", svoEncoding}};
const TSwitchControl kFlagSwitches[] = {{"cxAutoProps", svoAutoprops},     {"cxForce", svoForce},
                                        {"cxQuiet", svoQuiet},             {"cxNoAuthCache", svoNoAuthCache},
                                        {"cxNoAutoProps", svoNoAutoprops}, {"cxNonInteractive", svoNonInteractive},
                                        {"cxNoRecurse", svoNonRecursive},  {"cxRecursive", svoRecursive}};

const std::vector<std::string>& EncodingNames() {
  static const std::vector<std::string> names = {
#include "KWSubversionEncodings.inc"
  };
  return names;
}

const char* const kNonInteractiveWarning =
    "Turning Non-Interactive off may affect Kilnworth's ability to process this action, and could result in "
    "Kilnworth APPEARING to hang when the action in run. It is strongly recommended that you do NOT turn off this "
    "option.\n\nClick OK to take your chances, or CANCEL to leave the Non-Interactive switch turned on.";

} // namespace

std::string GetRevision(const std::string& revision) {
  TSubversionRevisionDialog dialog;
  dialog.SetRevision(revision);
  return dialog.ShowModal() == mrOK ? dialog.Result() : std::string();
}

// ---- Page base

ORVEL_DEFINE_CLASS(TSubversionPage, b) { (void)b; }
TSubversionPage::~TSubversionPage() = default;

void TSubversionPage::AddRevision(bool withCurrent) {
  BindText("txtRevision", [](IKWAction& a) { return Svn(a).GetArgumentOption(svoRevision); },
           [](IKWAction& a, const std::string& v) { Svn(a).SetArgumentOption(svoRevision, v); });
  // The edit always takes the dialog's answer, empty when it was cancelled.
  AddCommand("btnRevision", [this, withCurrent] {
    SetText("txtRevision", GetRevision(withCurrent ? Text("txtRevision") : std::string()));
  });
}

void TSubversionPage::AddURLButton(const std::string& command, const std::string& edit, bool list, bool guard) {
  AddCommand(command, [this, edit, list] {
    std::string text = Text(edit);
    if (list ? GetSubversionURLs(text, Action()) : GetSubversionURL(text, Action())) SetText(edit, text);
  }, Guard(edit, guard));
}

void TSubversionPage::AddPathListButton(const std::string& command, const std::string& edit) {
  AddCommand(command, [this, edit] {
    std::string text = Text(edit);
    if (GetSubversionPaths(text, WorkFolderText(), Action(), pdtBoth)) SetText(edit, text);
  });
}

void TSubversionPage::AddFolderButton(const std::string& command, const std::string& edit, bool guard) {
  AddCommand(command, [this, edit] {
    std::string text = Text(edit);
    if (GetSubversionFolder(text, Action(), WorkFolderText())) SetText(edit, text);
  }, Guard(edit, guard));
}

void TSubversionPage::AddWorkFolderButton(const std::string& command, const std::string& edit) {
  AddCommand(command, [this, edit] {
    std::string folder;
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text(edit), folder, "Select Work Folder")) SetText(edit, folder);
  });
}

void TSubversionPage::AddTargetsButton() {
  AddFileBrowse("btnTargets", "txtTargets", "Select Targets File", "All Files (*.*)|*.*");
}

std::function<bool()> TSubversionPage::Guard(const std::string& edit, bool guard) {
  // The button stays off while its edit names a variable: there is nothing to browse from.
  if (!guard) return {};
  return [this, edit] { return !KWStringContainsVariable(Text(edit)); };
}

std::string TSubversionPage::WorkFolderText() const {
  return HasControl("edtWorkFolder") ? Text("edtWorkFolder") : std::string();
}

// ---- First pages

ORVEL_DEFINE_CLASS(TSubversionBaseActionFrame, b) { (void)b; }
TSubversionBaseActionFrame::TSubversionBaseActionFrame() {
  FCaption = "Command Options";
  BindProp("edtPath", "Path");
  BindProp("edtWorkFolder", "WorkFolder");
  AddPathListButton("btnPathList", "edtPath");
  AddWorkFolderButton("btnWorkFolder", "edtWorkFolder");
}
TSubversionBaseActionFrame::~TSubversionBaseActionFrame() = default;

namespace {

void Security(TSubversionPage& page, auto bindProp) {
  (void)page;
  bindProp("txtUser", "UserName");
  bindProp("txtPassword", "Password");
}

} // namespace

#define KWSVN_FRAME(Name, Base, ...)                         \
  class Name : public Base {                                 \
    ORVEL_CLASS(Name, Base)                                  \
  public:                                                    \
    Name() { __VA_ARGS__ }                                   \
    ~Name() override = default;                              \
  };                                                         \
  ORVEL_DEFINE_CLASS(Name, b) { (void)b; }

#define KWSVN_SECURITY() Security(*this, [this](const char* c, const char* p) { BindProp(c, p); })

KWSVN_FRAME(TSubversionAddFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  BindProp("txtTargets", "Targets");
  AddTargetsButton();
})
KWSVN_FRAME(TSubversionCheckoutFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  KWSVN_SECURITY();
  AddRevision(true);
  BindProp("edtSource", "Source");
  BindProp("edtDestination", "Destination");
  SetVisible("edtPath", false);
  AddURLButton("btnSourceURLs", "edtSource", true);
  AddFolderButton("btnDestinationFolder", "edtDestination", true);
})
KWSVN_FRAME(TSubversionCleanupFrame, TSubversionBaseActionFrame, {})
class TSubversionCommitFrame : public TSubversionBaseActionFrame {
  ORVEL_CLASS(TSubversionCommitFrame, TSubversionBaseActionFrame)
public:
  TSubversionCommitFrame() {
    FCaption = "Details";
    KWSVN_SECURITY();
    BindProp("memMessage", "Comment");
  }
  ~TSubversionCommitFrame() override = default;
  // An empty message is only warned of: the page is accepted either way.
  bool Validate() override {
    if (Text("memMessage").empty()) {
      TMessageBoxRequest request;
      request.Text = "Warning: the commit message is empty";
      request.Caption = "Warning";
      request.Style = mbOK | mbICONEXCLAMATION;
      int answer = mrOK;
      UIServices()->MessageBox(request, answer);
    }
    return true;
  }
};
ORVEL_DEFINE_CLASS(TSubversionCommitFrame, b) { (void)b; }
KWSVN_FRAME(TSubversionCopyFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  AddRevision(true);
  KWSVN_SECURITY();
  BindProp("memMessage", "Comment");
  BindProp("edtSource", "Source");
  BindProp("edtDestination", "Destination");
  BindFlag("cxServerSideCopy", "ServerSideCopy");
  SetVisible("edtPath", false);
  AddFolderButton("btnSourceFolder", "edtSource", false);
  AddURLButton("btnSourceURL", "edtSource", false);
  AddFolderButton("btnDestinationFolder", "edtDestination", true);
  AddURLButton("btnDestinationURL", "edtDestination", false, true);
  AddRule([this] { SetEnabled("edtWorkFolder", !Checked("cxServerSideCopy")); });
})
KWSVN_FRAME(TSubversionDeleteFrame, TSubversionBaseActionFrame, {
  FCaption = "Delete Options";
  BindProp("RzEditComment", "Comment");
})
KWSVN_FRAME(TSubversionExportFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  AddRevision(true);
  KWSVN_SECURITY();
  BindProp("edtSource", "Source");
  BindProp("edtDestination", "Destination");
  SetVisible("edtPath", false);
  AddFolderButton("btnSourceFolder", "edtSource", false);
  AddURLButton("btnSourceURL", "edtSource", false);
  AddFolderButton("btnDestinationFolder", "edtDestination", false);
})
KWSVN_FRAME(TSubversionGenericFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  BindProp("cbCommand", "SubVersionCommand");
  SetItems("cbCommand", {"checkout", "update", "commit", "add", "rm", "import", "status", "info", "revert",
                         "resolved", "cleanup", "proplist", "propget", "propset", "propdel", "propedit", "diff", "log",
                         "cp", "mv", "switch", "merge", "mkdir"});
  BindProp("memCommandLine", "CommandLine");
  KWSVN_SECURITY();
})
KWSVN_FRAME(TSubversionImportFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  KWSVN_SECURITY();
  BindProp("memMessage", "Comment");
  BindProp("edtSource", "Source");
  BindProp("edtDestination", "Destination");
  SetVisible("edtPath", false);
  AddFolderButton("btnSourceFolder", "edtSource", false);
  AddURLButton("btnDestinationURL", "edtDestination", false);
})
KWSVN_FRAME(TSubversionMkDirFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  KWSVN_SECURITY();
  BindProp("memMessage", "Comment");
  BindFlag("cxServerSideDir", "ServerSideDir");
  AddURLButton("btnPathURLs", "edtPath", true);
  AddRule([this] { SetEnabled("edtWorkFolder", !Checked("cxServerSideDir")); });
})
KWSVN_FRAME(TSubversionRevertFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  BindProp("txtTargets", "Targets");
  AddTargetsButton();
})
KWSVN_FRAME(TSubversionUpdateFrame, TSubversionBaseActionFrame, {
  FCaption = "Details";
  AddRevision(true);
  KWSVN_SECURITY();
  BindFlag("cxFailOnConflicts", "FailOnConflicts");
})
class TSubversionStatusFrame : public TSubversionBaseActionFrame {
  ORVEL_CLASS(TSubversionStatusFrame, TSubversionBaseActionFrame)
public:
  TSubversionStatusFrame() {
    FCaption = "Details";
    BindFlag("cxShowUpdates", "ShowUpdates");
    BindFlag("cxVerbose", "Verbose");
    BindFlag("cxNoIgnore", "NoIgnore");
    BindFlag("cxSubVersion16", "SubVersion16OrHigher");
    for (int row = 0; row < 4; ++row) {
      const std::string n = std::to_string(row + 1);
      AddControl("cboCond" + n);
      SetItems("cboCond" + n, std::vector<std::string>(std::begin(kCondEntries), std::end(kCondEntries)));
      AddControl("cboLogic" + n);
      SetItems("cboLogic" + n, std::vector<std::string>(std::begin(kLogicEntries), std::end(kLogicEntries)));
      BindProp("spCount" + n, "FailCondCount" + n);
    }
    AddControl("rbAND");
    AddControl("rbOR");
  }
  ~TSubversionStatusFrame() override = default;

protected:
  // A drop-down's item index is the enumeration's ordinal.
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override {
    auto& s = dynamic_cast<TKWCustomSubversionStatus&>(*action);
    for (int row = 0; row < 4; ++row) {
      const std::string n = std::to_string(row + 1);
      SetItemIndex("cboCond" + n, s.FFail[row].Cond);
      SetItemIndex("cboLogic" + n, s.FFail[row].Logic);
    }
    SetChecked("rbAND", s.FFailComparisonLogicAND);
    SetChecked("rbOR", !s.FFailComparisonLogicAND);
  }
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override {
    auto& s = dynamic_cast<TKWCustomSubversionStatus&>(*action);
    for (int row = 0; row < 4; ++row) {
      const std::string n = std::to_string(row + 1);
      s.FFail[row].Cond = static_cast<TFailCond>(std::max(0, ItemIndex("cboCond" + n)));
      s.FFail[row].Logic = static_cast<TFailLogic>(std::max(0, ItemIndex("cboLogic" + n)));
    }
    s.FFailComparisonLogicAND = Checked("rbAND");
  }
};
ORVEL_DEFINE_CLASS(TSubversionStatusFrame, b) { (void)b; }

ORVEL_DEFINE_CLASS(TSubversionSwitchFrame, b) { (void)b; }
TSubversionSwitchFrame::TSubversionSwitchFrame() {
  FCaption = "Details";
  BindChecked("cxRelocate", [](IKWAction& a) { return dynamic_cast<TKWCustomSubversionSwitch&>(a).GetRelocate(); },
              [](IKWAction& a, bool v) { dynamic_cast<TKWCustomSubversionSwitch&>(a).SetRelocate(v); });
  AddRevision(false);
  KWSVN_SECURITY();
  BindProp("edtDestination", "Destination");
  AddControl("edtSource");
  SetEnabled("edtSource", false);
  // Path's folder button works only while the working copy is not being relocated.
  RemoveCommand("btnPathList");
  AddCommand("btnPathFolder", [this] {
    if (Checked("cxRelocate")) return;
    std::string text = Text("edtPath");
    if (GetSubversionFolder(text, Action(), WorkFolderText())) SetText("edtPath", text);
  }, [this] { return !Checked("cxRelocate"); });
  AddURLButton("btnSourceURL", "edtSource", false);
  AddURLButton("btnDestinationURL", "edtDestination", false);
  AddRule([this] { SetEnabled("edtSource", Checked("cxRelocate")); });
}
TSubversionSwitchFrame::~TSubversionSwitchFrame() = default;
void TSubversionSwitchFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& s = dynamic_cast<TKWCustomSubversionSwitch&>(*action);
  SetText("edtSource", s.GetRelocate() ? s.GetSource() : std::string());
}
void TSubversionSwitchFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& s = dynamic_cast<TKWCustomSubversionSwitch&>(*action);
  // Source is neither shown nor written unless the working copy is relocated.
  if (s.GetRelocate()) s.SetSource(Text("edtSource"));
}

ORVEL_DEFINE_CLASS(TSubversionInfoFrame, b) { (void)b; }
TSubversionInfoFrame::TSubversionInfoFrame() {
  FCaption = "Details";
  AddRevision(true);
  AddControl("grdTargets");
  AddControl("cboVariables");
  SetVisible("cboVariables", false);
  KWSVN_SECURITY();
  // Path's folder button browses from the path made absolute against the work folder; a work
  // folder that is no root raises its path error to the editor, and Path stays as it is.
  RemoveCommand("btnPathList");
  AddCommand("btnPathFolder", [this] {
    auto path = CreateXPPath();
    path->SetMetaCharacter("%");
    path->SetBasePath(Text("edtWorkFolder"));
    std::string absolute, chosen, relative;
    if (!path->AbsolutePath(Text("edtPath"), absolute)) return;
    if (!TUIFunctions::ActionBrowseForDirectory(Action(), absolute, chosen, "Select Path")) return;
    SetText("edtPath", path->RelativePath(chosen, relative) ? relative : std::string());
  });
  AddURLButton("btnPathURL", "edtPath", false);
  // Selecting a cell places the variable drop-down over it.
  OnChange("grdTargets", [this] {
    const int row = ItemIndex("grdTargets");
    if (row < 0) return;
    // The build variables the action may write, sorted, after an empty entry.
    std::vector<std::string> entries{""};
    if (Action()) {
      TStringList names;
      Action()->GetVariablesList(names, true, {}, false, {});
      for (int i = 0; i < names.Count(); ++i) entries.push_back(names[i]);
      std::sort(entries.begin() + 1, entries.end(), [](const std::string& a, const std::string& b) {
        return CompareText(a, b) < 0;
      });
    }
    SetItems("cboVariables", entries);
    SetText("cboVariables", Items("grdTargets")[static_cast<size_t>(row)]);
    SetVisible("cboVariables", true);
  });
  // Choosing an entry puts it into the selected row; the empty entry clears the row.
  OnChange("cboVariables", [this] {
    const int row = ItemIndex("grdTargets");
    if (row < 0) return;
    auto items = Items("grdTargets");
    items[static_cast<size_t>(row)] = Text("cboVariables");
    SetItems("grdTargets", items);
    SetSelection("grdTargets", {row});
    SetVisible("cboVariables", false);
  });
}
TSubversionInfoFrame::~TSubversionInfoFrame() = default;
void TSubversionInfoFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  std::vector<std::string> rows;
  for (const char* p : kInfoRows) rows.push_back(GetPropAsString(Obj(*action), p));
  SetItems("grdTargets", rows);
}
void TSubversionInfoFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  const auto& rows = Items("grdTargets");
  for (size_t i = 0; i < std::size(kInfoRows) && i < rows.size(); ++i) SetPropAsString(Obj(*action), kInfoRows[i], rows[i]);
}

// The pin-externals page edits the action's own plain properties.
KWSVN_FRAME(TSubversionPinExternalsFrame, TSubversionPage, {
  FCaption = "Details";
  BindProp("edtSource", "Source");
  BindProp("edtWorkFolder", "WorkFolder");
  BindProp("txtUser", "Username");
  BindProp("txtPassword", "Password");
  // Both buttons of Source open the URL list.
  AddURLButton("btnSourceURLs", "edtSource", true);
  AddURLButton("btnSourceURLList", "edtSource", true);
  AddWorkFolderButton("btnWorkFolder", "edtWorkFolder");
})

// ---- Switch pages

ORVEL_DEFINE_CLASS(TSubversionBaseOptionFrame, b) { (void)b; }
TSubversionBaseOptionFrame::TSubversionBaseOptionFrame() {
  FCaption = "General Options";
  for (const auto& s : kTextSwitches) {
    const TSVNOption o = s.Option;
    BindText(s.Control, [o](IKWAction& a) { return Svn(a).GetArgumentOption(o); },
             [o](IKWAction& a, const std::string& v) { Svn(a).SetArgumentOption(o, v); });
  }
  for (const auto& s : kFlagSwitches) {
    const TSVNOption o = s.Option;
    BindChecked(s.Control, [o](IKWAction& a) { return Svn(a).GetFlagOption(o); },
                [o](IKWAction& a, bool v) { Svn(a).SetFlagOption(o, v); });
  }
  SetItems("cboEncoding", EncodingNames());
  OnChange("cxAutoProps", [this] {
    if (Checked("cxAutoProps")) SetChecked("cxNoAutoProps", false);
  });
  OnChange("cxNoAutoProps", [this] {
    if (Checked("cxNoAutoProps")) SetChecked("cxAutoProps", false);
  });
  OnChange("cxNonInteractive", [this] {
    if (Checked("cxNonInteractive")) return;
    TMessageBoxRequest request;
    request.Text = kNonInteractiveWarning;
    request.Caption = " Usage Warning";
    request.Style = mbOKCANCEL | mbICONEXCLAMATION | mbDEFBUTTON2;
    int answer = mrCANCEL;
    if (!UIServices()->MessageBox(request, answer) || answer != mrOK) SetChecked("cxNonInteractive", true);
  });
  // Reading both automatic-properties switches keeps the later one, as a click would.
  AddRule([this] {
    if (Checked("cxAutoProps") && Checked("cxNoAutoProps")) SetChecked("cxAutoProps", false);
  });
}
TSubversionBaseOptionFrame::~TSubversionBaseOptionFrame() = default;

void TSubversionBaseOptionFrame::Show(std::initializer_list<const char*> controls) {
  for (const auto& name : ControlNames())
    SetVisible(name, std::find_if(controls.begin(), controls.end(), [&](const char* c) { return name == c; }) !=
                         controls.end());
}

KWSVN_FRAME(TSubversionAddOptionFrame, TSubversionBaseOptionFrame,
            { Show({"edtConfigDir", "cxQuiet", "cxNoRecurse", "cxAutoProps", "cxNoAutoProps", "cxForce"}); })
KWSVN_FRAME(TSubversionCheckoutOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtDiff3Command", "cxQuiet", "cxNoRecurse", "cxForce", "cxNoAuthCache", "cxNonInteractive"});
})
KWSVN_FRAME(TSubversionCleanupOptionFrame, TSubversionBaseOptionFrame, { Show({"edtConfigDir", "txtDiff3Command"}); })
KWSVN_FRAME(TSubversionCommitOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtArgsFile", "cboEncoding", "cxQuiet", "cxNoRecurse", "cxNoAuthCache", "cxNonInteractive"});
})
KWSVN_FRAME(TSubversionCopyOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtArgsFile", "cboEncoding", "cxQuiet", "cxNoAuthCache", "cxNonInteractive"});
})
KWSVN_FRAME(TSubversionDeleteOptionsFrame, TSubversionBaseOptionFrame, { Show({"edtConfigDir", "cxQuiet"}); })
KWSVN_FRAME(TSubversionExportOptionFrame, TSubversionBaseOptionFrame,
            { Show({"edtConfigDir", "cxQuiet", "cxNoRecurse", "cxForce", "cxNoAuthCache"}); })
KWSVN_FRAME(TSubversionImportOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtArgsFile", "cboEncoding", "txtEditorCommand", "cxQuiet", "cxNoRecurse", "cxAutoProps",
        "cxNoAutoProps", "cxNoAuthCache", "cxNonInteractive"});
})
KWSVN_FRAME(TSubversionInfoOptionFrame, TSubversionBaseOptionFrame,
            { Show({"edtConfigDir", "txtArgsFile", "cxNoAuthCache", "cxNonInteractive"}); })
KWSVN_FRAME(TSubversionMkDirOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtArgsFile", "cboEncoding", "txtEditorCommand", "cxQuiet", "cxNoAuthCache",
        "cxNonInteractive"});
})
KWSVN_FRAME(TSubversionRevertOptionFrame, TSubversionBaseOptionFrame, { Show({"edtConfigDir", "cxQuiet", "cxRecursive"}); })
KWSVN_FRAME(TSubversionStatusOptionFrame, TSubversionBaseOptionFrame,
            { Show({"edtConfigDir", "cxQuiet", "cxNoRecurse", "cxNoAuthCache", "cxNonInteractive"}); })
KWSVN_FRAME(TSubversionSwitchOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtDiff3Command", "txtArgsFile", "cxQuiet", "cxNoRecurse", "cxNoAuthCache",
        "cxNonInteractive"});
})
KWSVN_FRAME(TSubversionUpdateOptionFrame, TSubversionBaseOptionFrame, {
  Show({"edtConfigDir", "txtDiff3Command", "cxQuiet", "cxNoRecurse", "cxNoAuthCache", "cxNonInteractive"});
})

// ---- Global and utility options

ORVEL_DEFINE_CLASS(TSubversionOptionPage, b) { (void)b; }
TSubversionOptionPage::~TSubversionOptionPage() = default;

void TSubversionOptionPage::BindText(const std::string& control, std::string (TSubversionOptions::*get)() const,
                                     void (TSubversionOptions::*set)(const std::string&)) {
  AddControl(control);
  FBindings.push_back({control, [control, get](TKWControlModel& m, TSubversionOptions& o) { m.SetText(control, (o.*get)()); },
                       [control, set](TKWControlModel& m, TSubversionOptions& o) { (o.*set)(m.Text(control)); }});
}

void TSubversionOptionPage::BindChecked(const std::string& control, bool (TSubversionOptions::*get)() const,
                                        void (TSubversionOptions::*set)(const bool&)) {
  AddControl(control);
  FBindings.push_back(
      {control, [control, get](TKWControlModel& m, TSubversionOptions& o) { m.SetChecked(control, (o.*get)()); },
       [control, set](TKWControlModel& m, TSubversionOptions& o) { (o.*set)(m.Checked(control)); }});
}

void TSubversionOptionPage::ReadOptions(TKWOptionsObject* options) {
  auto& o = *static_cast<TSubversionOptions*>(options);
  Changing([&] {
    for (const auto& b : FBindings) b.Read(*this, o);
  });
}

void TSubversionOptionPage::WriteOptions(TKWOptionsObject* options) {
  auto& o = *static_cast<TSubversionOptions*>(options);
  for (const auto& b : FBindings) b.Write(*this, o);
}

ORVEL_DEFINE_CLASS(TSubversionOptionsFrame, b) { (void)b; }
TSubversionOptionsFrame::TSubversionOptionsFrame() {
  using O = TSubversionOptions;
  FCaption = "Global Options";
  BindText("edtBinaryLocation", &O::GetSubversionLocation, &O::SetSubversionLocation);
  BindText("edtWorkFolder", &O::GetDefaultWorkFolder, &O::SetDefaultWorkFolder);
  BindChecked("cxLogging", &O::GetSubversionDebugLogging, &O::SetSubversionDebugLogging);
  BindChecked("cxQuietMode", &O::GetQuiet, &O::SetQuiet);
  // The encoding is one of the listed names, or none.
  AddControl("cboEncoding");
  SetItems("cboEncoding", EncodingNames());
  FBindings.push_back({"cboEncoding",
                       [](TKWControlModel& m, O& o) {
                         const auto& names = EncodingNames();
                         auto it = std::find(names.begin(), names.end(), o.GetEncoding());
                         m.SetItemIndex("cboEncoding", it == names.end() ? -1 : static_cast<int>(it - names.begin()));
                         m.SetText("cboEncoding", it == names.end() ? std::string() : *it);
                       },
                       [](TKWControlModel& m, O& o) {
                         const int i = m.ItemIndex("cboEncoding");
                         o.SetEncoding(i < 0 ? std::string() : EncodingNames()[static_cast<size_t>(i)]);
                       }});
}
TSubversionOptionsFrame::~TSubversionOptionsFrame() = default;

ORVEL_DEFINE_CLASS(TSubversionUtilityOptionsFrame, b) { (void)b; }
TSubversionUtilityOptionsFrame::TSubversionUtilityOptionsFrame() {
  using O = TSubversionOptions;
  FCaption = "Utility Options";
  BindText("txtConfigDir", &O::GetConfigDir, &O::SetConfigDir);
  BindText("txtArgsFile", &O::GetArgsFile, &O::SetArgsFile);
  BindText("txtDiff3Command", &O::GetDiff3Command, &O::SetDiff3Command);
  BindText("txtEditorCommand", &O::GetEditorCommand, &O::SetEditorCommand);
}
TSubversionUtilityOptionsFrame::~TSubversionUtilityOptionsFrame() = default;

// ---- Repository defaults

namespace {

int MethodOf(const std::string& protocol) {
  if (protocol.starts_with("svn")) return amSvn;
  if (protocol.starts_with("https")) return amHttps;
  if (protocol.starts_with("http")) return amHttp;
  if (protocol.starts_with("file")) return amFile;
  return -1;
}

} // namespace

ORVEL_DEFINE_CLASS(TSubversionRepositoryOptionsFrame, b) { (void)b; }
TSubversionRepositoryOptionsFrame::TSubversionRepositoryOptionsFrame() : FURL(CreateKWSubversionURL()) {
  for (const char* c : {"cboMethod", "cxSSHTunnel", "cxCustomTunnel", "txtCustomTunnel", "txtHostName", "spPort",
                        "txtPath", "btnPath", "txtUser", "txtPassword", "lblConnectionString"})
    AddControl(c);
  SetItems("cboMethod", {"file", "http", "https", "svn"});
  SetText("spPort", "0");
  OnChange("cboMethod", [this] { MethodRule(); });
  OnChange("cxSSHTunnel", [this] {
    if (Checked("cxSSHTunnel")) {
      SetChecked("cxCustomTunnel", false);
      SetText("txtCustomTunnel", "");
      SetEnabled("txtCustomTunnel", false);
    }
    Refresh();
  });
  OnChange("cxCustomTunnel", [this] {
    if (Checked("cxCustomTunnel")) {
      SetChecked("cxSSHTunnel", false);
      SetEnabled("txtCustomTunnel", true);
    } else {
      SetText("txtCustomTunnel", "");
      SetEnabled("txtCustomTunnel", false);
    }
    Refresh();
  });
  for (const char* c : {"txtCustomTunnel", "txtHostName", "spPort", "txtPath"}) OnChange(c, [this] { Refresh(); });
}
TSubversionRepositoryOptionsFrame::~TSubversionRepositoryOptionsFrame() = default;

void TSubversionRepositoryOptionsFrame::InitPage(const std::shared_ptr<IKWOptionPageOwner>&) {
  FURL = CreateKWSubversionURL();
}

void TSubversionRepositoryOptionsFrame::MethodRule() {
  const int method = MethodIndex();
  if (method == amFile) {
    SetText("txtHostName", "localhost/");
    SetEnabled("txtHostName", false);
    SetText("spPort", "0");
    SetEnabled("spPort", false);
    SetEnabled("btnPath", true);
  } else {
    SetEnabled("txtHostName", true);
    if (Text("txtHostName") == "localhost/") SetText("txtHostName", "");
    SetEnabled("spPort", true);
    SetEnabled("btnPath", false);
  }
  if (method == amSvn) {
    SetEnabled("cxSSHTunnel", true);
    SetEnabled("cxCustomTunnel", true);
  } else {
    for (const char* c : {"cxSSHTunnel", "cxCustomTunnel"}) {
      SetChecked(c, false);
      SetEnabled(c, false);
    }
    SetText("txtCustomTunnel", "");
    SetEnabled("txtCustomTunnel", false);
  }
  Refresh();
}

void TSubversionRepositoryOptionsFrame::Refresh() {
  auto url = CreateKWSubversionURL();
  url->SetURL(Text("txtHostName"));
  int method = MethodIndex();
  if (method < 0 && !url->GetAccessProtocol().empty()) method = MethodOf(url->GetAccessProtocol());
  std::string host = Text("txtHostName");
  if (size_t p = host.find("://"); p != std::string::npos) host.erase(0, p + 3);
  int port = 0;
  try {
    port = static_cast<int>(std::stod(Text("spPort")));
  } catch (...) {
  }
  SetText("lblConnectionString",
          method < 0 ? std::string()
                     : KWSVNBuildConnectionString(static_cast<TSVNAccessMethod>(method), Checked("cxSSHTunnel"),
                                                  Text("txtCustomTunnel"), host, static_cast<uint32_t>(port),
                                                  Text("txtPath")));
}

void TSubversionRepositoryOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto* o = static_cast<TSubversionOptions*>(options);
  Changing([&] {
    FURL->SetURL(o->GetDefaultRepository());
    if (FURL->GetIsValid()) {
      const std::string protocol = FURL->GetAccessProtocol();
      SetItemIndex("cboMethod", MethodOf(protocol));
      SetChecked("cxSSHTunnel", protocol.starts_with("svn+ssh"));
      const bool custom = protocol.starts_with("svn+") && protocol != "svn+ssh";
      SetText("txtCustomTunnel", custom ? protocol.substr(4) : std::string());
      SetChecked("cxCustomTunnel", custom);
      SetText("txtHostName", FURL->GetHost());
      SetText("spPort", std::to_string(FURL->GetPort()));
      SetText("txtPath", FURL->GetPath());
    } else {
      SetItemIndex("cboMethod", o->GetAccessMethod());
      SetChecked("cxSSHTunnel", o->GetUseSSHTunnel());
      SetText("txtCustomTunnel", o->GetCustomTunnel());
      SetChecked("cxCustomTunnel", !o->GetCustomTunnel().empty());
      SetText("txtHostName", o->GetHost());
      SetText("spPort", std::to_string(o->GetPort()));
      SetText("txtPath", o->GetPath());
    }
    SetText("txtUser", o->GetDefUser());
    SetText("txtPassword", o->GetDefPassword());
    MethodRule();
  });
}

void TSubversionRepositoryOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto* o = static_cast<TSubversionOptions*>(options);
  static const char* const kProtocols[] = {"file", "http", "https", "svn"};
  const int method = MethodIndex();
  std::string protocol = method < 0 ? std::string() : kProtocols[method];
  if (method == amSvn) {
    if (Checked("cxSSHTunnel")) protocol = "svn+ssh";
    if (!Text("txtCustomTunnel").empty()) protocol = "svn+" + Text("txtCustomTunnel");
  }
  int port = 0;
  try {
    port = static_cast<int>(std::stod(Text("spPort")));
  } catch (...) {
  }
  FURL->SetAccessProtocol(protocol);
  FURL->SetHost(Text("txtHostName"));
  FURL->SetPort(static_cast<uint32_t>(port));
  FURL->SetPath(Text("txtPath"));
  if (FURL->GetIsValid()) {
    o->SetDefaultRepository(FURL->GetURL());
  } else {
    FURL->SetURL(Text("lblConnectionString"));
    o->SetDefaultRepository(FURL->GetIsValid() ? FURL->GetURL() : std::string());
  }
  o->SetAccessMethod(method < 0 ? amFile : static_cast<TSVNAccessMethod>(method));
  o->SetUseSSHTunnel(Checked("cxSSHTunnel"));
  o->SetCustomTunnel(Text("txtCustomTunnel"));
  o->SetHost(Text("txtHostName"));
  o->SetPort(port);
  o->SetPath(Text("txtPath"));
  o->SetDefUser(Text("txtUser"));
  o->SetDefPassword(Text("txtPassword"));
}

// ---- Page lists

std::vector<TKWActionPageRow> ActionPageRows() {
  return {
      {&ClassInfoOf<TKWSubversionAdd>, {ClassInfoOf<TSubversionAddFrame>(), ClassInfoOf<TSubversionAddOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionDelete>, {ClassInfoOf<TSubversionDeleteFrame>(), ClassInfoOf<TSubversionDeleteOptionsFrame>()}},
      {&ClassInfoOf<TKWSubversionCheckout>, {ClassInfoOf<TSubversionCheckoutFrame>(), ClassInfoOf<TSubversionCheckoutOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionCleanup>, {ClassInfoOf<TSubversionCleanupFrame>(), ClassInfoOf<TSubversionCleanupOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionCommit>, {ClassInfoOf<TSubversionCommitFrame>(), ClassInfoOf<TSubversionCommitOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionCopy>, {ClassInfoOf<TSubversionCopyFrame>(), ClassInfoOf<TSubversionCopyOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionExport>, {ClassInfoOf<TSubversionExportFrame>(), ClassInfoOf<TSubversionExportOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionImport>, {ClassInfoOf<TSubversionImportFrame>(), ClassInfoOf<TSubversionImportOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionInfo>, {ClassInfoOf<TSubversionInfoFrame>(), ClassInfoOf<TSubversionInfoOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionMkDir>, {ClassInfoOf<TSubversionMkDirFrame>(), ClassInfoOf<TSubversionMkDirOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionUpdate>, {ClassInfoOf<TSubversionUpdateFrame>(), ClassInfoOf<TSubversionUpdateOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionStatus>, {ClassInfoOf<TSubversionStatusFrame>(), ClassInfoOf<TSubversionStatusOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionSwitch>, {ClassInfoOf<TSubversionSwitchFrame>(), ClassInfoOf<TSubversionSwitchOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionRevert>, {ClassInfoOf<TSubversionRevertFrame>(), ClassInfoOf<TSubversionRevertOptionFrame>()}},
      {&ClassInfoOf<TKWSubversionGeneric>, {ClassInfoOf<TSubversionGenericFrame>()}},
      {&ClassInfoOf<TKWSubversionPinExternal>, {ClassInfoOf<TSubversionPinExternalsFrame>()}},
  };
}

TOptionPages OptionPageClasses() {
  return {ClassInfoOf<TSubversionOptionsFrame>(), ClassInfoOf<TSubversionUtilityOptionsFrame>(), ClassInfoOf<TSubversionRepositoryOptionsFrame>()};
}

} // namespace Orvel::KWSubversion
