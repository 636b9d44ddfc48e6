#include "KWFileProgramFrames.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "FRunProg.h"
#include "KWShellExecute.h"

namespace Orvel {

namespace {

TCustomRunProgramAction& Run(IKWAction& a) { return dynamic_cast<TCustomRunProgramAction&>(a); }

const char* const kCodePages[] = {"Default (OEM)", "Ansi", "UTF8", "Custom"};
const int kCodePageValues[] = {1, 0, 65001};
const char* const kVerbs[] = {"edit", "explore", "find", "open", "print", "properties"};
constexpr const char* kFilePatternHint = "Full path to the file to perform the action on.";

} // namespace

// ---- Execute Program

ORVEL_DEFINE_CLASS(TRunProgramFrame, b) { (void)b; }
TRunProgramFrame::TRunProgramFrame() {
  FCaption = "Program";
  AddControl("lblHeading").Text = "Program file";
  // Typed, since Run DOS Command does not publish the program it carries.
  BindText("edtProgram", [](IKWAction& a) { return Run(a).GetProgramName(); },
           [](IKWAction& a, const std::string& v) { Run(a).SetProgramName(v); });
  AddBrowse("btnProgram", "edtProgram", "Select Program File",
            "Program Files (*.exe,*.com)|*.exe;*.com|Batch Files (*.bat)|*.bat|All Files (*.*)|*.*",
            TOpenOptions{ofFileMustExist});
  AddControl("lblParamsHeading").Text = "Execute parameters";
  AddControl("lblParams").Text = "Parameters:";
  BindText("edtParams", [](IKWAction& a) { return Run(a).GetParams(); },
           [](IKWAction& a, const std::string& v) { Run(a).SetParams(v); });
  BindText("edtStartIn", [](IKWAction& a) { return Run(a).GetStartInDir(); },
           [](IKWAction& a, const std::string& v) { Run(a).SetStartInDir(v); });
  AddBrowse("btnStartIn", "edtStartIn", "Select Start Directory");
  BindChecked("chkWait", [](IKWAction& a) { return Run(a).GetWaitForCompletion(); },
              [](IKWAction& a, bool v) { Run(a).SetWaitForCompletion(v); });
  BindChecked("chkHideWindow", [](IKWAction& a) { return Run(a).GetHideWindow(); },
              [](IKWAction& a, bool v) { Run(a).SetHideWindow(v); });
  BindChecked("chkReturnCode", [](IKWAction& a) { return Run(a).GetEnableReturnCodeCheck(); },
              [](IKWAction& a, bool v) { Run(a).SetEnableReturnCodeCheck(v); });
  AddControl("chkLogOutput");
  AddControl("cboComparator").Items = {"less than", "less than or equal to", "equal to",
                                       "not equal to", "greater than or equal to", "greater than"};
  AddControl("spnReturnCode");
  AddControl("cboCodePage").Items.assign(std::begin(kCodePages), std::end(kCodePages));
  AddControl("edtCodePage");
  AddRule([this] {
    const bool wait = Checked("chkWait");
    SetEnabled("chkLogOutput", wait);
    SetEnabled("chkReturnCode", wait);
    SetEnabled("cboComparator", wait && Checked("chkReturnCode"));
    SetEnabled("spnReturnCode", wait && Checked("chkReturnCode"));
    SetVisible("edtCodePage", ItemIndex("cboCodePage") == 3);
  });
}
TRunProgramFrame::~TRunProgramFrame() = default;

void TRunProgramFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& run = Run(*action);
  Changing([&] {
    SetChecked("chkLogOutput", run.GetLogOutput() && run.GetWaitForCompletion());
    SetItemIndex("cboComparator", int(run.GetReturnCodeComparator()));
    SetText("spnReturnCode", std::to_string(run.GetReturnCodeToCheck()));
    const int page = run.GetOutputCodePage();
    int index = 3;
    for (int i = 0; i < 3; ++i)
      if (kCodePageValues[i] == page) index = i;
    SetItemIndex("cboCodePage", index);
    SetText("edtCodePage", index == 3 ? std::to_string(page) : std::string());
  });
}

void TRunProgramFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& run = Run(*action);
  run.SetLogOutput(Checked("chkLogOutput") && Checked("chkWait"));
  const int comparator = ItemIndex("cboComparator");
  if (comparator >= 0) run.SetReturnCodeComparator(TKWRunReturnCodeComparator(comparator));
  // The spin box takes 0 to 4294967295; anything else keeps the stored value.
  long long code = 0;
  if (TryStrToInt64(Trim(Text("spnReturnCode")), code) && code >= 0 && code <= (long long)UINT32_MAX)
    run.SetReturnCodeToCheck(uint32_t(code));
  const int index = ItemIndex("cboCodePage");
  if (index >= 0 && index < 3) {
    run.SetOutputCodePage(kCodePageValues[index]);
  } else if (index == 3) {
    int page = 0;
    if (TryStrToInt(Trim(Text("edtCodePage")), page)) run.SetOutputCodePage(page);
  }
}

ORVEL_DEFINE_CLASS(TRunDosCmdFrame, b) { (void)b; }
TRunDosCmdFrame::TRunDosCmdFrame() {
  // The program box stays bound, hidden, so the stored program goes through unchanged.
  SetVisible("edtProgram", false);
  RemoveCommand("btnProgram");
  SetVisible("lblParamsHeading", false);
  SetText("lblHeading", "DOS command");
  SetText("lblParams", "Command:");
  SetHint("edtParams", "Command");
}
TRunDosCmdFrame::~TRunDosCmdFrame() = default;

ORVEL_DEFINE_CLASS(TRunDOSReadme, b) { (void)b; }
TRunDOSReadme::TRunDOSReadme() {
  FCaption = "Read Me";
  AddControl("lblHeading").Text = "Important - Read Me";
  AddControl("lblReadMe").Text =
      "The Run DOS Command action is designed for running built in commands in the DOS shell.  Examples of these "
      "are \"DIR\", \"CD\", \"TREE\", etc.  For a full list of available DOS shell commands, type \"HELP\" at the "
      "DOS prompt.\n\nYou should also run BATCH files (*.bat) using the Run DOS Command action.\n\nIf you want to "
      "run an executable program, then use the \"Execute Program\" action.";
}
TRunDOSReadme::~TRunDOSReadme() = default;

// ---- Shell Execute

ORVEL_DEFINE_CLASS(TKWShellExecuteFrame, b) { (void)b; }
TKWShellExecuteFrame::TKWShellExecuteFrame() {
  BindProp("edtFilePattern", "FileSpec");
  AddBrowse("btnFilePattern", "edtFilePattern", "Select File", "All Files(*.*)|*.*");
  AddControl("cboAction").Items.assign(std::begin(kVerbs), std::end(kVerbs));
  // A verb not in the list shows no selection and is written as an empty verb.
  BindText("cboAction",
           [this](IKWAction& a) {
             const std::string verb = GetPropAsString(dynamic_cast<TObject&>(a), "Action");
             SetItemIndex("cboAction", -1);
             for (int i = 0; i < int(std::size(kVerbs)); ++i)
               if (verb == kVerbs[i]) SetItemIndex("cboAction", i);
             return ItemIndex("cboAction") < 0 ? std::string() : verb;
           },
           [this](IKWAction& a, const std::string&) {
             const int i = ItemIndex("cboAction");
             SetPropAsString(dynamic_cast<TObject&>(a), "Action", i < 0 ? std::string() : kVerbs[i]);
           });
  BindProp("edtParameters", "Parameters");
  BindProp("edtWorkingDir", "WorkingDir");
  BindFlag("chkWait", "WaitForCompletion");
  AddValidation("edtFilePattern", [this] {
    const std::string& pattern = Text("edtFilePattern");
    return pattern.find_first_of("*?") == std::string::npos ? std::string() : kShellExecuteWildcardMessage;
  });
  AddHint("edtFilePattern", [this](TControlHint& hint) {
    const std::string text = Text("edtFilePattern");
    if (text.empty()) {
      hint.Text = kFilePatternHint;
      return;
    }
    auto action = std::dynamic_pointer_cast<TKWAction>(Action());
    if (!action) return;
    try {
      const std::string expanded = action->ExpandExpressionDefaults(text, true);
      hint.Text = expanded.empty() ? "<Empty Variable>" : expanded;
    } catch (const Exception& e) {
      hint.Text = e.Message();
    }
  });
  SetHint("edtFilePattern", "Full path to the file to perform the action on.");
  SetHint("chkWait", "Waits up to one minute for the ShellExecute to complete.  Recommended anytime the action is used inside a loop.");
}
TKWShellExecuteFrame::~TKWShellExecuteFrame() = default;

// ---- Close Process

ORVEL_DEFINE_CLASS(TCloseProcessFrame, b) { (void)b; }
TCloseProcessFrame::TCloseProcessFrame() {
  FCaption = "Close Process";
  BindProp("edtProcessID", "ProcessID");
  BindRadioPair("rbClose", "rbQuit", "SendWMClose");
  SetChecked("rbQuit", true);
  BindFlag("chkTimeout", "Timeout");
  BindSpin("spnTimeout", "TimeoutLimit", 1, 1000);
}
TCloseProcessFrame::~TCloseProcessFrame() = default;

} // namespace Orvel
