/*
 * Builds the option pages of the copy and move actions and carries their choices to and from the
 * action. The constructors bind controls to properties by name, and DoReadActionData and
 * DoWriteActionData move by hand what has no binding: the overwrite radios and the Recurse box.
 * Reading and writing have to use the same mapping, or saving an unchanged page would alter the
 * action. Rules added with AddRule derive the state of some controls from others.
 */
#include "KWFileCopyFrames.h"

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWCopyMove.h"
#include "KWFileSetCopyMove.h"

namespace Orvel {

namespace {

// The cast goes sideways between two bases of one object and throws std::bad_cast if the action is
// not a TObject. The result refers to the same action and owns nothing.
TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }

// The folder part of a path, ending in the delimiter (empty for a bare name).
std::string FolderOf(const std::string& path) {
  // "/a/b.txt" gives "/a/", and "b.txt" gives an empty text.
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// ---- Copy Files, Move Files

ORVEL_DEFINE_CLASS(TCopyFrame, b) { (void)b; }
TCopyFrame::TCopyFrame() {
  BindProp("edtSource", "FileSpec");
  AddBrowse("btnSource", "edtSource", "Select File", "All Files (*.*)|*.*");
  BindProp("edtDest", "Target");
  AddCommand("btnDest", [this] {
    std::string chosen;
    // The box is read at the click, so one button opens a folder or a file dialog as the page
    // stands. The edit is written only when the dialog call returns true, so otherwise the old
    // target stays.
    if (Checked("chkTargetIsDir")) {
      const std::string start = FolderOf(Text("edtDest"));
      if (TUIFunctions::ActionBrowseForDirectory(Action(), start, chosen, "Select Destination Directory"))
        SetText("edtDest", chosen);
    } else if (TUIFunctions::ActionBrowseForFile(Action(), Text("edtDest"), chosen, "All Files (*.*)|*.*",
                                                 "Select File", "")) {
      SetText("edtDest", chosen);
    }
  });
  BindFlag("chkTargetIsDir", "TargetIsDir");
  BindFlag("chkForce", "Force");
  // Added without a binding because Move Files has no such property; the read and write methods
  // below handle it for copies only.
  AddControl("chkRecurse").Text = "Recurse";
  BindFlag("chkClearAttributes", "ClearAttributes");
  BindFlag("chkFailIfZero", "FailIfZeroFiles");
  BindFlag("chkLogFiles", "LogFilesAffected");
  AddRadioGroup({"rbFailIfExists", "rbSkip", "rbOverwrite"});
  BindFlag("chkOverwriteReadOnly", "OverwriteReadOnly");
  AddRule([this] {
    // The box is greyed but keeps its tick, so going back to rbOverwrite brings the earlier choice
    // back.
    SetEnabled("chkOverwriteReadOnly", Checked("rbOverwrite"));
    // A wildcard source always targets a directory; a recursive copy also creates the tree. Without
    // recursion both boxes are free again (a wildcard source leaves its tick, enabled).
    if (Text("edtSource").find_first_of("*?") != std::string::npos) SetChecked("chkTargetIsDir", true);
    const bool recurse = Checked("chkRecurse");
    if (recurse) {
      SetChecked("chkForce", true);
      SetChecked("chkTargetIsDir", true);
    }
    SetEnabled("chkForce", !recurse);
    SetEnabled("chkTargetIsDir", !recurse);
  });
  SetHint("edtSource", "Source Files");
  SetHint("edtDest", "Destination");
}
TCopyFrame::~TCopyFrame() = default;

void TCopyFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // The reference cast throws for an action of another family, while the pointer cast on the next
  // line gives null for a move.
  auto& copy = dynamic_cast<TCustomCopyFilesAction&>(*action);
  const bool isCopy = dynamic_cast<TCopyFilesAction*>(&copy) != nullptr;
  Changing([&] {
    SetText("chkFailIfZero", "Fail if zero files " + copy.VerbPast());
    SetText("chkLogFiles", "Log files " + copy.VerbPast());
    SetVisible("chkRecurse", isCopy);
    // isCopy is tested first, so the property is not asked of an action that lacks it.
    SetChecked("chkRecurse", isCopy && GetPropAsString(Obj(*action), "Recurse") == "True");
    const bool fail = GetPropAsString(Obj(*action), "FailIfExists") == "True";
    const bool overwrite = GetPropAsString(Obj(*action), "Overwrite") == "True";
    // Two flags map to three radios with exactly one ticked. Overwrite wins: if both flags are
    // true only rbOverwrite is ticked, and if both are false it is rbSkip.
    SetChecked("rbFailIfExists", fail && !overwrite);
    SetChecked("rbOverwrite", overwrite);
    SetChecked("rbSkip", !fail && !overwrite);
  });
}

void TCopyFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& object = Obj(*action);
  if (dynamic_cast<TCopyFilesAction*>(action.get()))
    SetPropAsString(object, "Recurse", Checked("chkRecurse") ? "True" : "False");
  // rbSkip has no property of its own. It writes False to both flags, which the read method turns
  // back into rbSkip.
  SetPropAsString(object, "FailIfExists", Checked("rbFailIfExists") ? "True" : "False");
  SetPropAsString(object, "Overwrite", Checked("rbOverwrite") ? "True" : "False");
}

// ---- FileSet Copy/Move

ORVEL_DEFINE_CLASS(TFileSetCopyMoveFrame, b) { (void)b; }
TFileSetCopyMoveFrame::TFileSetCopyMoveFrame() {
  FCaption = "FileSet Copy";
  BindFileSetList("cboFileSet", "FileSetName", false);
  BindProp("edtDestination", "DestinationFolder");
  AddBrowse("btnDestination", "edtDestination", "Select Destination Directory");
  BindRadioPair("rbMove", "rbCopy", "Move");
  // Gives the pair a defined state before an action has been read.
  SetChecked("rbCopy", true);
  BindFlag("chkRefreshBefore", "RefreshBefore");
  BindFlag("chkRecreateHierarchy", "RecreateHierarchy");
  BindFlag("chkFailIfFileNotFound", "FailIfFileNotFound");
  BindFlag("chkClearAttributes", "ClearAttributes");
  AddRadioGroup({"rbFailIfExists", "rbSkip", "rbOverwrite"});
  // Not bound to a property, since its tick is folded into FOverwriteMode together with the
  // radios.
  AddControl("chkOverwriteReadOnly");
  AddRule([this] { SetEnabled("chkOverwriteReadOnly", Checked("rbOverwrite")); });
}
TFileSetCopyMoveFrame::~TFileSetCopyMoveFrame() = default;

void TFileSetCopyMoveFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& copy = dynamic_cast<TKWFileSetCopyMoveAction&>(*action);
  Changing([&] {
    const auto mode = copy.FOverwriteMode;
    SetChecked("rbFailIfExists", mode == owFail);
    SetChecked("rbSkip", mode == owIgnore);
    // Two modes share this radio and the box tells them apart: owReadOnly ticks both, owOverwrite
    // only the radio.
    SetChecked("rbOverwrite", mode == owOverwrite || mode == owReadOnly);
    SetChecked("chkOverwriteReadOnly", mode == owReadOnly);
  });
}

void TFileSetCopyMoveFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& copy = dynamic_cast<TKWFileSetCopyMoveAction&>(*action);
  // The box counts only under rbOverwrite, so a tick left in it while rbSkip is chosen has no
  // effect. If no radio is ticked, the mode stays as it was.
  if (Checked("rbFailIfExists")) copy.FOverwriteMode = owFail;
  else if (Checked("rbSkip")) copy.FOverwriteMode = owIgnore;
  else if (Checked("rbOverwrite")) copy.FOverwriteMode = Checked("chkOverwriteReadOnly") ? owReadOnly : owOverwrite;
}

} // namespace Orvel
