/*
 * Sets up the option pages for deleting, cleaning, moving, renaming, joining, checking and sizing
 * files and folders, and for setting their attributes. Nearly all of it happens in the
 * constructors, which tie controls to action properties by name; reading and writing those values
 * is left to the bindings. Control names also link the calls to each other: a browse button names
 * the edit it fills and a rule names the controls it switches, so a renamed control has to be
 * changed in every call. The rules here only enable or disable, so entries in a disabled control
 * are kept.
 */
#include "KWFileDirFrames.h"

#include "KWDirectoryActions.h"

namespace Orvel {

namespace {
// Caption and mask are separated by the bar. Passing a filter is what makes a browse button ask
// for a file.
constexpr const char* kAllFiles = "All Files (*.*)|*.*";
} // namespace

ORVEL_DEFINE_CLASS(TDeleteFilesFrame, b) { (void)b; }
TDeleteFilesFrame::TDeleteFilesFrame() {
  BindProp("edtFilePattern", "FileSpec");
  AddBrowse("btnFilePattern", "edtFilePattern", "Select File", kAllFiles);
  BindFlag("chkDeleteReadOnly", "DeleteReadOnly");
  BindFlag("chkDeleteHidden", "DeleteHidden");
  BindFlag("chkFailIfNoFile", "FailIfNoFile");
  SetHint("edtFilePattern", "Source Files");
}
TDeleteFilesFrame::~TDeleteFilesFrame() = default;

ORVEL_DEFINE_CLASS(TCleanDirectoryFrame, b) { (void)b; }
TCleanDirectoryFrame::TCleanDirectoryFrame() {
  BindProp("edtDirectory", "Directory");
  // No filter is given, so this button browses for folders.
  AddBrowse("btnDirectory", "edtDirectory", "Select Directory");
  BindFlag("chkFailIfNoDirectory", "FailIfNoDirectory");
  SetHint("edtDirectory", "Directory");
}
TCleanDirectoryFrame::~TCleanDirectoryFrame() = default;

ORVEL_DEFINE_CLASS(TMoveDirectoryFrame, b) { (void)b; }
TMoveDirectoryFrame::TMoveDirectoryFrame() {
  FCaption = "Move Directory";
  BindProp("edtSource", "Directory");
  AddBrowse("btnSource", "edtSource", "Select Directory");
  BindProp("edtDestination", "DestinationDirectory");
  AddBrowse("btnDestination", "edtDestination", "Select Directory");
}
TMoveDirectoryFrame::~TMoveDirectoryFrame() = default;

ORVEL_DEFINE_CLASS(TRenameDirFrame, b) { (void)b; }
TRenameDirFrame::TRenameDirFrame() {
  FCaption = "Rename File or Directory";
  // Both source edits stay enabled whichever radio is ticked; the rule below touches only the
  // overwrite box.
  BindRadioPair("rbRenameDir", "rbRenameFile", "RenameDir");
  BindProp("edtSourceDirectory", "SourceDirectory");
  AddBrowse("btnSourceDirectory", "edtSourceDirectory", "Select the folder to rename");
  BindProp("edtSourceFile", "SourceFile");
  // A file dialog without a filter (an empty filter would make the base helper browse folders).
  AddCommand("btnSourceFile", [this] {
    std::string chosen;
    // The edit changes only when the dialog call returns true, so otherwise the present path
    // stays.
    if (TUIFunctions::ActionBrowseForFile(Action(), Text("edtSourceFile"), chosen, "", "Select File", ""))
      SetText("edtSourceFile", chosen);
  });
  BindProp("edtNewName", "NewDirName");
  BindFlag("chkOverwrite", "OverWriteExisting");
  // Overwriting is offered for files only. The box keeps its tick while a folder rename is chosen.
  AddRule([this] { SetEnabled("chkOverwrite", Checked("rbRenameFile")); });
  SetHint("edtSourceDirectory", "Directory");
}
TRenameDirFrame::~TRenameDirFrame() = default;

ORVEL_DEFINE_CLASS(TConcatFilesFrame, b) { (void)b; }
TConcatFilesFrame::TConcatFilesFrame() {
  FCaption = "Concat Files";
  BindProp("edtSource1", "SourceFile1");
  BindProp("edtSource2", "SourceFile2");
  BindProp("edtDestination", "DestinationFile");
  // Each radio is paired with the name of an enum value as text, so renaming a value of that enum
  // means changing it here as well.
  BindEnumRadios({{"rbFailIfExists", "FailIfExists"}, {"rbAppend", "AppendIfExists"}, {"rbOverwrite", "OverwriteIfExists"}},
                 "DestExistsAction");
}
TConcatFilesFrame::~TConcatFilesFrame() = default;

ORVEL_DEFINE_CLASS(TCheckFileFrame, b) { (void)b; }
TCheckFileFrame::TCheckFileFrame() {
  // UseFileSpec speaks for the pattern, so rbFilePattern comes first here, whereas pages bound to
  // UseFileSet name rbFileSet first. Swapping the two would turn the choice round.
  BindRadioPair("rbFilePattern", "rbFileSet", "UseFileSpec");
  SetChecked("rbFileSet", true);
  BindProp("edtFileOrDirectory", "FileOrDirectory");
  // Two buttons fill the same edit: this one has a filter and picks a file, the next has none and
  // picks a folder.
  AddBrowse("btnFile", "edtFileOrDirectory", "Select File", "All Files(*.*)|*.*");
  AddBrowse("btnFolder", "edtFileOrDirectory", "Select Directory");
  BindFileSetList("cboFileSet", "FileSet", true);
  BindEnumRadios({{"rbFailIfMissing", "feFailIfMissing"}, {"rbFailIfExists", "feFailIfExists"}, {"rbIgnore", "feIgnore"}},
                 "ExistsMode");
  BindVariableList("cboVariable", "Variable");
  AddRule([this] {
    // Just one of the two inputs is enabled at a time, following the radio, and the text in the
    // other is not cleared.
    const bool byPattern = Checked("rbFilePattern");
    SetEnabled("edtFileOrDirectory", byPattern);
    SetEnabled("cboFileSet", !byPattern);
  });
  SetHint("edtFileOrDirectory", "File Pattern or Directory");
}
TCheckFileFrame::~TCheckFileFrame() = default;

ORVEL_DEFINE_CLASS(TGetFileSizeFrame, b) { (void)b; }
TGetFileSizeFrame::TGetFileSizeFrame() {
  FCaption = "Options";
  BindRadioPair("rbFileSet", "rbFileName", "UseFileSet");
  SetChecked("rbFileSet", true);
  BindProp("edtFileName", "FileName");
  AddBrowse("btnFile", "edtFileName", "Select File", "All Files(*.*)|*.*");
  // A chosen folder is entered with its trailing delimiter: the action then sizes the folder.
  AddCommand("btnFolder", [this] {
    std::string chosen;
    // "/data/logs" is entered as "/data/logs/", and "/data/" stays as it is. An empty choice gets
    // no delimiter, because "/" alone would name the root folder.
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text("edtFileName"), chosen, "Select Directory"))
      SetText("edtFileName", chosen.empty() || chosen.back() == '/' ? chosen : chosen + "/");
  });
  BindFileSetList("cboFileSet", "FileSetName", true);
  BindVariableList("cboFormatted", "FormattedSizeVariable");
  BindVariableList("cboBytes", "ValueInBytesVariable");
}
TGetFileSizeFrame::~TGetFileSizeFrame() = default;

ORVEL_DEFINE_CLASS(TFileAttributeFrame, b) { (void)b; }
TFileAttributeFrame::TFileAttributeFrame() {
  BindRadioPair("rbFileSet", "rbFilePattern", "UseFileSet");
  BindProp("edtFilePattern", "FileSpec");
  AddBrowse("btnFilePattern", "edtFilePattern", "Select File", kAllFiles);
  BindFileSetList("cboFileSet", "FileSetName", true);
  // One row of three radios per attribute: "Don't touch", "Clear attribute", "Set attribute".
  for (const char* attribute : {"Archive", "Hidden", "SystemFile", "ReadOnly"}) {
    // The attribute name builds the control names and is itself the property name. "Hidden" gives
    // rbHiddenNone, rbHiddenClear and rbHiddenSet, bound to asNone, asClear and asSet of the
    // property Hidden. The four names must therefore match those registered by
    // TSetFileAttributesAction.
    const std::string row = attribute;
    BindEnumRadios({{"rb" + row + "None", "asNone"}, {"rb" + row + "Clear", "asClear"}, {"rb" + row + "Set", "asSet"}},
                   row);
  }
  BindFlag("chkRecurse", "Recurse");
  BindFlag("chkLogAllFiles", "LogAllFiles");
  BindFlag("chkFailIfFileNotFound", "FailIfFileNotFound");
  AddRule([this] {
    const bool byPattern = Checked("rbFilePattern");
    // These three matter only for a pattern: the file set branch of the action's Execute reads
    // neither FRecurse nor FFailIfFileNotFound. chkLogAllFiles is left out because both branches
    // use it.
    for (const char* c : {"edtFilePattern", "chkRecurse", "chkFailIfFileNotFound"}) SetEnabled(c, byPattern);
    SetEnabled("cboFileSet", !byPattern);
  });
  SetHint("edtFilePattern", "File Pattern");
}
TFileAttributeFrame::~TFileAttributeFrame() = default;

ORVEL_DEFINE_CLASS(TFileOrDirFrame, b) { (void)b; }
TFileOrDirFrame::TFileOrDirFrame() {
  // The label has a name so that its text or visibility can be changed later, as the create and
  // delete pages do with lblDirectory.
  AddControl("lblDirectory").Text = "Directory:";
  AddControl("lblHeading");
  BindProp("edtDirectory", "FileOrDirectory");
  AddBrowse("btnDirectory", "edtDirectory", "Select Directory");
  BindFlag("chkForce", "Force");
  SetHint("edtDirectory", "Directory");
}
TFileOrDirFrame::~TFileOrDirFrame() = default;

void TFileOrDirFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // Decided at each read, since the flags come from the action and not from the page. The cast
  // throws for an action that is not a TFileOrDirectoryAction.
  SetVisible("chkForce", (dynamic_cast<TFileOrDirectoryAction&>(*action).GetFlags() & 16) != 0);
}

ORVEL_DEFINE_CLASS(TCreateDirectoryFrame, b) { (void)b; }
TCreateDirectoryFrame::TCreateDirectoryFrame() {
  // lblDirectory and lblHeading are set here without being added, so they have to exist by now;
  // TFileOrDirFrame's constructor is what adds them.
  SetText("lblDirectory", "New directory name");
  SetText("lblHeading", "Create directory");
  AddControl("lblForceNote").Text =
      "Use force directories to create a directory and all parent directories that do not already exist.";
  SetEnabled("lblForceNote", false);
}
TCreateDirectoryFrame::~TCreateDirectoryFrame() = default;

ORVEL_DEFINE_CLASS(TDeleteDirFrame, b) { (void)b; }
TDeleteDirFrame::TDeleteDirFrame() {
  SetText("lblHeading", "Delete directory");
  // Only the label is hidden; the directory edit and its browse button remain in use.
  SetVisible("lblDirectory", false);
  // These five flags are independent of each other here: no rule ties the read-only or hidden
  // choice to DeleteTree, so each is kept as ticked.
  BindFlag("chkDeleteTree", "DeleteTree");
  BindFlag("chkDeleteReadOnly", "DeleteReadOnly");
  BindFlag("chkDeleteHidden", "DeleteHidden");
  BindFlag("chkLogDeleted", "LogDeletedFiles");
  BindFlag("chkFailIfNoDirectory", "FailIfNoDirectory");
}
TDeleteDirFrame::~TDeleteDirFrame() = default;

} // namespace Orvel
