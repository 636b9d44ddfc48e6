/*
 * Builds the editor pages of the XCopy action. Each page constructor adds its controls and ties
 * them to the action by registered property name, or through an accessor that returns a reference
 * to a field. Rules added after the binding keep dependent check boxes consistent while the user
 * edits. The exclude page takes its behaviour from the shared file list page and supplies just the
 * list to edit and the check run on an entry's name.
 */
#include "KWXCopyFrames.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWXcopyAction.h"

namespace Orvel {

namespace {

// The cast is to a reference, so an action of another type throws std::bad_cast instead of
// yielding null.
TKWXCopyAction& XCopy(IKWAction& a) { return dynamic_cast<TKWXCopyAction&>(a); }

// An empty folder becomes "/", and "/data/" comes back unchanged, so the result always ends in
// exactly the delimiter the callers append a pattern to.
std::string WithDelimiter(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

} // namespace

// ---- Main

ORVEL_DEFINE_CLASS(TXCopyMainFrame, b) { (void)b; }
TXCopyMainFrame::TXCopyMainFrame() {
  FCaption = "Main";
  AddControl("lblSource").Text = "Source (file, directory, or directory with file pattern)";
  BindProp("edtSource", "Source");
  AddControl("mnuSourceFile").Text = "File...";
  AddControl("mnuSourceFolder").Text = "Folder...";
  // Both menu entries share one handler, and the flag picks the folder dialog or the file dialog.
  AddCommand("mnuSourceFile", [this] { BrowseFromMenu(false); });
  AddCommand("mnuSourceFolder", [this] { BrowseFromMenu(true); });
  AddControl("lblDest").Text = "Destination directory";
  AddControl("lblDestNote").Text = "(existing destination files will be overwritten)";
  BindProp("edtDest", "Destination");
  // The box is written only when the dialog reports a choice, so cancelling keeps the text that
  // was there.
  AddCommand("btnDest", [this] {
    std::string chosen;
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text("edtDest"), chosen, "Select Directory"))
      SetText("edtDest", WithDelimiter(chosen));
  });
  AddControl("grpLogging").Text = "Logging options";
  // Each pair ties a radio button to an enum value by name, so the second string must match the
  // spelling in TKWXCopyLogMode.
  BindEnumRadios({{"rbLogNormal", "logNormal"}, {"rbLogQuiet", "logQuiet"}, {"rbLogVerbose", "logVerbose"}},
                 "XCopyLogMode");
  AddControl("grpModes").Text = "Modes";
  BindEnumRadios({{"rbModeNormal", "mdNormal"},
                  {"rbModeRecursive", "mdRecursive"},
                  {"rbModeTest", "mdTest"},
                  {"rbModeDirStructure", "mdDirStructure"}},
                 "XCopyMode");
  // The captions are set after the radio groups are bound because the radio buttons are first
  // named in those calls.
  SetText("rbLogNormal", "Normal");
  SetText("rbLogQuiet", "Quiet");
  SetText("rbLogVerbose", "Verbose");
  SetText("rbModeNormal", "Normal file/directory copy mode");
  SetText("rbModeRecursive", "Recursive file/directory copy mode");
  SetText("rbModeTest", "Test mode (displays files that would be copied)");
  SetText("rbModeDirStructure", "Create directory structure (does not copy files)");
}
TXCopyMainFrame::~TXCopyMainFrame() = default;

void TXCopyMainFrame::BrowseFromMenu(bool folder) {
  // Focus is read before a dialog opens, since the dialog would take it away. Any focus other than
  // the destination box means the source.
  const bool toDest = Focused() == "edtDest";
  const std::string edit = toDest ? "edtDest" : "edtSource";
  std::string chosen;
  if (folder) {
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text(edit), chosen, "Select Directory"))
      SetText(edit, WithDelimiter(chosen) + (toDest ? "" : "*.*"));
  } else if (TUIFunctions::ActionBrowseForFile(Action(), Text(edit), chosen, "All Files|*.*", "Select File", "")) {
    SetText(edit, chosen);
  }
}

// ---- Options

ORVEL_DEFINE_CLASS(TXCopyOptionsFrame, b) { (void)b; }
TXCopyOptionsFrame::TXCopyOptionsFrame() {
  FCaption = "Options";
  AddControl("grpCopyOptions").Text = "Copy options";
  // The first string of each pair is the registered property name, and the check box is addressed
  // below as "chk" plus that name. "CopyFilesChnagedAfter" must therefore keep the spelling the
  // action registers.
  BindFlags({{"OnlyFilesThatAlreadyExist", "Only copy files which already exist in destination"},
      {"CopyUsingShortNames", "Copy using short names"},
      {"CopyNetworkedFiles", "Copy networked files in restartable mode"},
      {"CopyNewerFiles", "Only copy newer files"},
      {"CopyFilesChnagedAfter", "Copy files changed after:"},
      {"Verify", "Verify files after copying"},
      {"IgnoreErrors", "Continue copying if error occurs"},
      {"CopyEmptyDirectories", "Copy empty directories (recursive copies only)"}});
  // The date is bound through an accessor to the field itself rather than by property name.
  BindDate("dtpChangedAfter", [](IKWAction& a) -> TDateTime& { return XCopy(a).FChangedAfterDate; });
  // Newer files and files changed after a date exclude each other.
  OnTick("chkCopyNewerFiles", true, {{"chkCopyFilesChnagedAfter", false}});
  // The mirror of the rule above. Both are needed because the action tests the two flags
  // separately and would emit "/D" as well as "/D:" with a date.
  OnTick("chkCopyFilesChnagedAfter", true, {{"chkCopyNewerFiles", false}});
}
TXCopyOptionsFrame::~TXCopyOptionsFrame() = default;

// ---- Attributes & Security

ORVEL_DEFINE_CLASS(TXCopyAttribFrame, b) { (void)b; }
TXCopyAttribFrame::TXCopyAttribFrame() {
  FCaption = "Attributes & Security";
  AddControl("grpAttributes").Text = "Attributes";
  AddControl("grpSecurity").Text = "Security options";
  BindFlags({{"OnlyArchiveFiles", "Only copy files with the archive bit set"},
      {"TurnOffArchiveBit", "and turn off archive bit of files copied"},
      {"CopyHiddenAndSys", "Copy hidden and system files also"},
      {"OverwriteReadOnly", "Overwrite readOnly files"},
      {"CopyAttributes", "Copy attributes (normally read-only attributes will be reset)"},
      {"CopyOwnershipAndACL", "Copy file ownership and ACL information"},
      {"CopyFileAuditSettings", "Copy file audit settings"},
      {"CopyEncryptedIfNotSupportedInDest",
       "Allow copying of encrypted files to destination that does not support encryption"}});
  // Audit settings travel with the ownership information.
  OnTick("chkCopyFileAuditSettings", true, {{"chkCopyOwnershipAndACL", true}});
  // The archive-bit reset depends on the archive-only filter. A tick left behind in the disabled
  // box does no harm, because the action looks at it only when the filter is on.
  AddRule([this] { SetEnabled("chkTurnOffArchiveBit", Checked("chkOnlyArchiveFiles")); });
}
TXCopyAttribFrame::~TXCopyAttribFrame() = default;

// ---- Exclude Files

ORVEL_DEFINE_CLASS(TKWXcopyExcludeFilesFrame, b) { (void)b; }
// The accessor returns the action's own list by reference, so the page works on that list and not
// on a copy.
TKWXcopyExcludeFilesFrame::TKWXcopyExcludeFilesFrame()
    : TKWFileListPage({.Name = "ExcludeFiles", .Caption = "Exclude Files", .Heading = "Exclude Files", .OtherMask = "",
                       .FolderMask = ""},
                      [](IKWAction& a) -> TStringList& { return XCopy(a).FExcludeFiles; }) {}
TKWXcopyExcludeFilesFrame::~TKWXcopyExcludeFilesFrame() = default;

// Returns false only when the user cancels. Otherwise the entry is accepted, and name may have
// been rewritten in place.
bool TKWXcopyExcludeFilesFrame::CheckFileName(std::string& name) {
  if (name.find('*') == std::string::npos) return true;
  // Both slash styles end the folder part, and a name without any slash is treated as a file name
  // as a whole.
  const auto slash = name.find_last_of("/\\");
  const std::string part = slash == std::string::npos ? name : name.substr(slash + 1);
  // For "C:\logs\*.log" the part is "*.log" and the stripped text ".log", so answering yes turns
  // the entry into "C:\logs\.log".
  std::string stripped = part;
  stripped.erase(std::remove(stripped.begin(), stripped.end(), '*'), stripped.end());
  const std::string text = "Filename " + part + " contains wildcard character *. \r\n\r\nXCopy does not support "
                           "wildcards, only substring matching. \r\n\r\nChange " + part + " to " + stripped + "?";
  const int style = mbYESNOCANCEL | mbICONASTERISK;
  // The answer starts as the default result for this button style, so it holds a defined value
  // before the message box is called.
  int answer = DefaultMessageBoxResult(style);
  ShowMessageBox(text, "Invalid Wildcard", style, answer);
  if (answer == mrCANCEL) return false;
  // The file-name part ends the entry; a folder holding the same text keeps its own.
  if (answer == mrYES) name.replace(name.size() - part.size(), part.size(), stripped);
  // Answering no also ends here with the asterisk kept. The action then logs a warning about
  // wildcards when it runs.
  return true;
}

} // namespace Orvel
