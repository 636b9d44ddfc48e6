/*
 * Builds the design pages by naming controls in the constructors and tying them to an action,
 * either by property name or through a callback that returns the field itself. The callbacks reach
 * the fields through casting helpers, so a page must be given an action of the class it casts to.
 * Two pages move values by hand: the copy options page for its three-state attribute boxes, and
 * the option page, which works on an options object instead of an action. A control's name is its
 * key, and the same string has to be used wherever that control is captioned, read or enabled.
 */
#include "KWRobocopyFrames.h"

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "KWRobocopyAction.h"
#include "KWRobocopyOptions.h"

namespace Orvel {

namespace {

// One upper limit for the spin boxes whatever their unit: retries, seconds, milliseconds, days or
// bytes. For the file size limits it comes to 10000000 bytes, about 9.5 MiB.
constexpr int kSpinMax = 10000000;

// A cast to a reference throws std::bad_cast on the wrong class instead of giving null. This one
// fits the four actions, Main fails for the job action, and Copy fits the copy action alone.
TKWRobocopyAction& Robocopy(IKWAction& a) { return dynamic_cast<TKWRobocopyAction&>(a); }
TKWRobocopyMainAction& Main(IKWAction& a) { return dynamic_cast<TKWRobocopyMainAction&>(a); }
TKWRobocopyCopyAction& Copy(IKWAction& a) { return dynamic_cast<TKWRobocopyCopyAction&>(a); }

// The nine attribute boxes of the include and exclude pages, in their order on the page.
struct TAttribBox {
  // Key of the control, not shown to the user.
  const char* Box;
  const char* Caption;
  TRobocopyAttribs Member;
};
// The order differs from that of the enum, which is harmless because a row names its member
// instead of relying on its position.
constexpr TAttribBox kAttribBoxes[] = {
    {"chkReadOnly", "Read only", aReadOnly},
    {"chkSystem", "System", aSystem},
    {"chkHidden", "Hidden", aHidden},
    {"chkArchive", "Archive", aArchive},
    {"chkNotContentIndexed", "Not content indexed", aNotContentIndexed},
    {"chkTemporary", "Temporary", aTemporary},
    {"chkEncrypted", "Encrypted", aEncrypted},
    {"chkOffline", "Offline", aOffline},
    {"chkCompressed", "Compressed", aCompressed}};

// The three-state boxes of the copy page, in the sets' own order.
constexpr TAttribBox kCopiedAttribBoxes[] = {
    {"cbSetReadOnly", "Read only", aReadOnly},
    {"cbSetSystem", "System", aSystem},
    {"cbSetNotContentIndexed", "Not content indexed", aNotContentIndexed},
    {"cbSetArchive", "Archive", aArchive},
    {"cbSetHidden", "Hidden", aHidden},
    {"cbSetTemporary", "Temporary", aTemporary}};

} // namespace

// ---- Settings

ORVEL_DEFINE_CLASS(TRobocopyMainFrame, b) { (void)b; }
// The second argument of the bindings is a property name given as a string, so the compiler does
// not notice a misspelt one. The properties used here belong to TKWRobocopyAction, which lets the
// page serve the job action as well.
TRobocopyMainFrame::TRobocopyMainFrame() {
  FCaption = "Settings";
  AddControl("lblHeading").Text = "Robocopy source & destination";
  AddControl("lblSourceDir").Text = "Source directory";
  BindProp("edtSourceDir", "SourceDir");
  AddBrowse("btnSourceDir", "edtSourceDir", "Select Directory");
  AddControl("lblDestDir").Text = "Destination directory";
  BindProp("edtDestDir", "DestDir");
  AddBrowse("btnDestDir", "edtDestDir", "Select Directory");
  AddControl("grpRetries").Text = "Retries";
  AddControl("lblRetries").Text = "Num of retries: ";
  // Zero is in range: a failed copy is then not tried again.
  BindSpin("spnRetries", "Retries", 0, kSpinMax);
  AddControl("lblRetryWaitSec").Text = "Wait time (sec): ";
  BindSpin("spnRetryWaitSec", "RetryWaitSec", 0, kSpinMax);
  AddControl("lblExtraCmdLine").Text = "Extra command line options";
  // Returns a reference to the action's own list; with a copy, the edited lines would not reach
  // the action.
  BindLines("memExtraCmdLine", [](IKWAction& a) -> TStringList& { return Robocopy(a).FExtraCmdLine; });
}
TRobocopyMainFrame::~TRobocopyMainFrame() = default;

// ---- Options (copy)

ORVEL_DEFINE_CLASS(TRobocopyCopyOptionsFrame, b) { (void)b; }
TRobocopyCopyOptionsFrame::TRobocopyCopyOptionsFrame() {
  FCaption = "Options";
  BindFlag("chkIncludeSubDirs", "IncludeSubDirs");
  SetText("chkIncludeSubDirs", "Include subdirectories");
  BindFlag("chkIncludeEmptyDirs", "IncludeEmptyDirs");
  SetText("chkIncludeEmptyDirs", "Include empty subdirectories");
  // Empty subfolders are only copied with the subfolders.
  OnTick("chkIncludeEmptyDirs", true, {{"chkIncludeSubDirs", true}});
  // The opposite direction: clearing the subfolders clears the empty ones too. With both rules,
  // ticking can reach neither box, subfolders alone or both, but not empty subfolders alone.
  OnTick("chkIncludeSubDirs", false, {{"chkIncludeEmptyDirs", false}});
  AddControl("grpCopyFlags").Text = "Copy flags";
  const std::pair<const char*, TRobocopyCopyFlags> flags[] = {
      {"Data", cfData},
      {"Attributes", cfAttrib},
      {"Timestamps", cfTimestamps},
      {"Security (NTFS ACLs)", cfSecurity},
      {"Ownership information", cfOwnership},
      {"Auditing information", cfAuditing}};
  for (const auto& [caption, flag] : flags) {
    // The control name comes from the enum member's name, so renaming a member also renames its
    // box.
    const std::string box = std::string("chkCopyFlag") + EnumName(flag);
    // The boxes share the one set, and a binding is told which single member its box stands for.
    BindMember<TRobocopyCopyFlags>(box, [](IKWAction& a) -> TRobocopyCFSet& { return Copy(a).FCopyFlags; }, flag);
    SetText(box, caption);
  }
  AddControl("grpSetAttributes").Text = "Set specified attributes in copied files";
  // No caption is set, because the text of these boxes holds their state. They have no binding
  // either: a box stands for membership in two sets, which DoReadActionData and DoWriteActionData
  // handle.
  for (const auto& box : kCopiedAttribBoxes) AddControl(box.Box);
  BindFlag("chkOnlyListFiles", "OnlyListFiles");
  SetText("chkOnlyListFiles", "List files without copying, deleting or applying a time stamp to any files");
  BindFlag("chkWaitForShares", "WaitForSharesToBeDefined");
  SetText("chkWaitForShares", "Wait for share names to be defined on a \"Network name not found\" error");
  AddControl("lblDelay").Text = "Insert delay after each 64k chunk of file data is copied (free up bandwith)";
  AddControl("lblDelayUnit").Text = "milliseconds";
  BindSpin("spnDelay", "DelayToFreeUpBandwidth", 0, kSpinMax);
  BindFlag("chkRestartableMode", "RestartableMode");
  SetText("chkRestartableMode", "Copy files in restart mode");
}
TRobocopyCopyOptionsFrame::~TRobocopyCopyOptionsFrame() = default;

// Turns the two attribute sets into one three-state box per attribute. The other controls of the
// page are bound in the constructor and are not touched here.
void TRobocopyCopyOptionsFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  const auto& copy = Copy(*action);
  Changing([&] {
    for (const auto& box : kCopiedAttribBoxes) {
      const bool set = copy.FSetAttribInCopiedFiles.Contains(box.Member);
      const bool cleared = copy.FTurnOffAttribInCopiedFiles.Contains(box.Member);
      // In the set list alone gives checked, in the turn-off list alone gives unchecked, and in
      // both or neither gives grayed. For example, aHidden found only in
      // FTurnOffAttribInCopiedFiles shows as unchecked. An attribute found in both shows as
      // grayed, and saving then drops it from both.
      SetText(box.Box, set && !cleared ? kBoxChecked : cleared && !set ? kBoxUnchecked : kBoxGrayed);
      // Unchecked and grayed both give false here, so the text is what tells the two apart when
      // the page is written.
      SetChecked(box.Box, set && !cleared);
    }
  });
}

void TRobocopyCopyOptionsFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& copy = Copy(*action);
  // Both sets start empty so that a box turned gray takes its attribute out. Without this,
  // aArchive once set would stay in the set after its box was grayed.
  copy.FSetAttribInCopiedFiles = {};
  copy.FTurnOffAttribInCopiedFiles = {};
  for (const auto& box : kCopiedAttribBoxes) {
    // A grayed box matches neither branch and its attribute goes into neither set. As a box has
    // one text, an attribute cannot end up in both sets after a save.
    if (Text(box.Box) == kBoxChecked) copy.FSetAttribInCopiedFiles.Include(box.Member);
    else if (Text(box.Box) == kBoxUnchecked) copy.FTurnOffAttribInCopiedFiles.Include(box.Member);
  }
}

// ---- Include

ORVEL_DEFINE_CLASS(TRobocopyIncludeFrame, b) { (void)b; }
TRobocopyIncludeFrame::TRobocopyIncludeFrame() {
  FCaption = "Include";
  AddControl("grpAttributes").Text = "Include files with attributes";
  BindFlag("chkDoIncludeUsingAttrib", "DoIncludeUsingAttrib");
  SetText("chkDoIncludeUsingAttrib", "Only include files with the following attributes");
  // The nine boxes edit one set, FIncludeFilesAttrib. The exclude page uses the same table and box
  // names for its own set, so a new row shows up on both pages.
  for (const auto& box : kAttribBoxes) {
    BindMember<TRobocopyAttribs>(box.Box, [](IKWAction& a) -> TRobocopyAttribFullSet& { return Main(a).FIncludeFilesAttrib; },
                                 box.Member);
    SetText(box.Box, box.Caption);
  }
  AddControl("grpOther").Text = "Other inclusions";
  BindFlag("chkOnlyArchive", "OnlyArchiveFilesAndClearArchiveBit");
  SetText("chkOnlyArchive", "Only include files with archive bit set and reset archive bit on copied files");
  BindFlag("chkIncludeTaggedSame", "IncludeTaggedSame");
  SetText("chkIncludeTaggedSame", "Include files tagged as \"Same\"");
  BindFlag("chkIncludeTaggedTweaked", "IncludeTaggedTweaked");
  SetText("chkIncludeTaggedTweaked", "Include files tagged as \"Tweaked\"");
  // Only the enabled state follows the main box. The ticks below it are not cleared, so turning it
  // off and on again brings back the same choice.
  AddRule([this] {
    for (const auto& box : kAttribBoxes) SetEnabled(box.Box, Checked("chkDoIncludeUsingAttrib"));
  });
}
TRobocopyIncludeFrame::~TRobocopyIncludeFrame() = default;

// ---- Exclude

ORVEL_DEFINE_CLASS(TRobocopyExcludeFrame, b) { (void)b; }
TRobocopyExcludeFrame::TRobocopyExcludeFrame() {
  FCaption = "Exclude";
  AddControl("grpAttributes").Text = "Exclude files with attributes";
  // Unlike on the include page, no main switch governs these boxes.
  for (const auto& box : kAttribBoxes) {
    BindMember<TRobocopyAttribs>(box.Box, [](IKWAction& a) -> TRobocopyAttribFullSet& { return Main(a).FExcludeFilesAttrib; },
                                 box.Member);
    SetText(box.Box, box.Caption);
  }
  AddControl("grpOther").Text = "Other Exclusions";
  // The pairs are property name and caption; no control name is passed, unlike with BindFlag.
  BindFlags({{"ExcludeJunctionPoints", "Exclude junction points"},
      {"ExcludeTaggedChanged", "Exclude files tagged as \"Changed\""},
      {"ExcludeTaggedLonely", "Exclude files and directories tagged as \"Lonely\""},
      {"ExcludeTaggedExtra", "Exclude files and directories tagged as \"Extra\""},
      {"ExcludeTaggedNewer", "Exclude files tagged as \"Newer\""},
      {"ExcludeTaggedOlder", "Exclude files tagged as \"Older\""},
      {"ExcludeSmallFiles", "Exclude files smaller than: "},
      {"ExcludeLargeFiles", "Exclude files larger than:"}});
  // Starting at 1 is enough to be useful: a minimum of 1 byte excludes just the empty files.
  BindRange("spnMinFileSize", "MinFileSizeBytes", 1, kSpinMax);
  BindRange("spnMaxFileSize", "MaxFileSizeBytes", 1, kSpinMax);
  // Each date exclusion: its box, then a panel of a day count or a date.
  struct TPanel {
    // Property name of the switch, and also part of the names of the panel's date controls.
    const char* Flag;
    const char* Caption;
    // Property that is true for the day count and false for the date.
    const char* UseDays;
    const char* Days;
    // The date is bound through a callback that needs the field itself, so a member pointer stands
    // here where the other columns hold property names.
    TDateTime TKWRobocopyMainAction::*Date;
  };
  // Older goes with Max and newer with Min, which is easy to swap. A maximum age of 30 days
  // excludes a file changed 45 days ago; a minimum age of 30 days excludes one changed 5 days ago.
  const TPanel panels[] = {
      {"ExcludeOldFiles", "Exclude with last modified date older than:", "UseMaxAgeDays", "MaxAgeDays",
       &TKWRobocopyMainAction::FMaxAgeDate},
      {"ExcludeNewFiles", "Exclude with last modified date newer than:", "UseMinAgeDays", "MinAgeDays",
       &TKWRobocopyMainAction::FMinAgeDate},
      {"ExcludeLADOldFiles", "Exclude with last access date older than:", "UseMaxLADDays", "MaxLADDays",
       &TKWRobocopyMainAction::FMaxLADDate},
      {"ExcludeLADNewFiles", "Exclude with last access date newer than:", "UseMinLADDays", "MinLADDays",
       &TKWRobocopyMainAction::FMinLADDate}};
  for (const auto& panel : panels) {
    const std::string flag = std::string("chk") + panel.Flag;
    BindFlag(flag, panel.Flag);
    SetText(flag, panel.Caption);
    // For the first row the names come out as rbMaxAgeDays, rbExcludeOldFilesDate, spnMaxAgeDays
    // and dtpExcludeOldFilesDate. They stay distinct between panels because Flag and Days differ
    // in every row.
    const std::string byDays = std::string("rb") + panel.Days, byDate = std::string("rb") + panel.Flag + "Date";
    const std::string days = std::string("spn") + panel.Days, date = std::string("dtp") + panel.Flag + "Date";
    BindRadioPair(byDays, byDate, panel.UseDays);
    BindRange(days, panel.Days, 1, kSpinMax);
    // The member pointer is copied into the callback. The panels array is local to the
    // constructor, so a reference to it would dangle once the page is in use.
    BindDate(date, [field = panel.Date](IKWAction& a) -> TDateTime& { return Main(a).*field; });
    AddControl(std::string("lbl") + panel.Days + "Unit").Text = "days";
    // A cleared box disables its whole panel; the values stay and are written all the same.
    AddRule([this, flag, byDays, byDate, days, date] {
      // The names are captured by copy for the same reason. The rule looks at the switch alone, so
      // it enables the day count and the date together, whichever radio button is chosen.
      for (const auto& control : {byDays, byDate, days, date}) SetEnabled(control, Checked(flag));
    });
  }
}
TRobocopyExcludeFrame::~TRobocopyExcludeFrame() = default;

// ---- Logging

ORVEL_DEFINE_CLASS(TRobocopyLogOptionsFrame, b) { (void)b; }
// The properties bound here all belong to TKWRobocopyAction, so the page fits the job action as
// well as the other three.
TRobocopyLogOptionsFrame::TRobocopyLogOptionsFrame() {
  FCaption = "Logging";
  AddControl("grpLogging").Text = "Logging options";
  BindFlags({{"ReportExtraFiles", "Report all files tagged as \"Extra\""},
      {"VerboseOutput", "Verbose output (including skipped files)"},
      {"DisplayFileTimestamps", "Display source file timestamps"},
      {"DisplayFullPathnames", "Display full pathnames of files"},
      {"SuppressFileClasses", "Suppress output of Robocopy file classes"},
      {"SuppressFileDirSizes", "Suppress output of file and directory sizes"},
      {"DisableLoggingDirNames", "Disable logging of directory names"},
      {"DisableLoggingFileNames", "Disable logging of file names"},
      {"DisableLoggingJobHeader", "Disable logging of job header"},
      {"DisableLoggingJobSummary", "Disable logging of job summary"},
      {"AppendToLogFile", "Append to log file"}});
  AddControl("grpLogFile").Text = "Log to file";
  BindProp("edtLogFile", "LogFile");
  // The filter in the last argument is given for this file, whereas the folder browse buttons of
  // the settings page pass none.
  AddBrowse("btnLogFile", "edtLogFile", "Select File", "All Files|*.*");
}
TRobocopyLogOptionsFrame::~TRobocopyLogOptionsFrame() = default;

// ---- Move Options

ORVEL_DEFINE_CLASS(TRobocopyMoveOptionsFrame, b) { (void)b; }
TRobocopyMoveOptionsFrame::TRobocopyMoveOptionsFrame() {
  FCaption = "Move Options";
  AddControl("grpMoveOptions").Text = "Move options";
  // This property exists on the move action alone.
  BindFlag("chkPreserveSourceDirTree", "PreserveSourceDirTree");
  SetText("chkPreserveSourceDirTree", "Preserve source directory tree");
}
TRobocopyMoveOptionsFrame::~TRobocopyMoveOptionsFrame() = default;

// ---- Options (mirror)

ORVEL_DEFINE_CLASS(TRobocopyMirrorOptionsFrame, b) { (void)b; }
TRobocopyMirrorOptionsFrame::TRobocopyMirrorOptionsFrame() {
  FCaption = "Options";
  // A mirror of empty subfolders needs the subfolders, so the one box writes both.
  BindChecked("chkIncludeEmptyDirs", [](IKWAction& a) { return Main(a).FIncludeEmptyDirs; },
              [](IKWAction& a, bool checked) {
                Main(a).FIncludeSubDirs = checked;
                Main(a).FIncludeEmptyDirs = checked;
              });
  SetText("chkIncludeEmptyDirs", "Include empty subdirectories");
}
TRobocopyMirrorOptionsFrame::~TRobocopyMirrorOptionsFrame() = default;

// ---- List pages

ORVEL_DEFINE_CLASS(TRobocopyJobsFrame, b) { (void)b; }
// The page consists of its settings and the callback that picks the list; the work is done by
// TKWFileListPage. The cast is written out here because the job action is not a
// TKWRobocopyMainAction and Main would throw.
TRobocopyJobsFrame::TRobocopyJobsFrame()
    : TKWFileListPage({.Name = "RobocopyJobFilesFrame", .Caption = "Job Files", .Heading = "Job Files", .Other = false,
                       .Folders = false, .Filter = "Job Files (*.rcj)|*.rcj"},
                      [](IKWAction& a) -> TStringList& { return dynamic_cast<TKWRobocopyJobAction&>(a).FJobFiles; }) {}
TRobocopyJobsFrame::~TRobocopyJobsFrame() = default;

ORVEL_DEFINE_CLASS(TKWRobocopyIncludeFilesFrame, b) { (void)b; }
// Folders are switched off, as the entries are file names or masks. Robocopy itself falls back to
// *.* when its command line names no file.
TKWRobocopyIncludeFilesFrame::TKWRobocopyIncludeFilesFrame()
    : TKWFileListPage({.Name = "IncludeFiles", .Caption = "Include Files", .Heading = "Include Files", .Folders = false,
                       .Filter = "*.*", .FolderMask = ""},
                      [](IKWAction& a) -> TStringList& { return Main(a).FIncludeFiles; }) {}
TKWRobocopyIncludeFilesFrame::~TKWRobocopyIncludeFilesFrame() = default;

ORVEL_DEFINE_CLASS(TKWRobocopyExcludeFilesFrame, b) { (void)b; }
// Apart from its name and captions, this differs from the include page only in the list the
// callback returns, so that line decides which list gets edited.
TKWRobocopyExcludeFilesFrame::TKWRobocopyExcludeFilesFrame()
    : TKWFileListPage({.Name = "ExcludeFiles", .Caption = "Exclude Files", .Heading = "Exclude Files", .Folders = false,
                       .Filter = "*.*", .FolderMask = ""},
                      [](IKWAction& a) -> TStringList& { return Main(a).FExcludeFiles; }) {}
TKWRobocopyExcludeFilesFrame::~TKWRobocopyExcludeFilesFrame() = default;

ORVEL_DEFINE_CLASS(TKWRobocopyExcludeDirFrame, b) { (void)b; }
// The reverse of the file pages: files are switched off and folders stay on.
TKWRobocopyExcludeDirFrame::TKWRobocopyExcludeDirFrame()
    : TKWFileListPage({.Name = "ExcludeDirs", .Caption = "Exclude Dirs", .Heading = "Exclude Directories", .Files = false,
                       .FolderMask = ""},
                      [](IKWAction& a) -> TStringList& { return Main(a).FExcludeDirs; }) {}
TKWRobocopyExcludeDirFrame::~TKWRobocopyExcludeDirFrame() = default;

// ---- The option page

ORVEL_DEFINE_CLASS(TRobocopyOptionsFrame, b) { (void)b; }
// There is no action behind this page, so the edit is not bound to a property; ReadOptions and
// WriteOptions carry its text.
TRobocopyOptionsFrame::TRobocopyOptionsFrame() {
  AddControl("lblHeading").Text = "Robocopy location";
  AddControl("lblNote").Text = "Robocopy is included in the Microsoft\u00ae Windows\u00ae Resource Kit.";
  AddControl("edtLocation");
  AddCommand("btnLocation", [this] {
    std::string chosen;
    // A false result leaves the edit alone, so cancelling the dialog keeps the present location.
    if (TUIFunctions::ActionBrowseForFile(nullptr, Text("edtLocation"), chosen, "Robocopy.exe|Robocopy.exe",
                                          "Select File", ""))
      SetText("edtLocation", chosen);
  });
}
TRobocopyOptionsFrame::~TRobocopyOptionsFrame() = default;

// A pointer cast gives null for an options object without the Robocopy interface, and for a null
// pointer, so the page then leaves its edit unchanged instead of throwing as the action casts do.
void TRobocopyOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  if (auto* robocopy = dynamic_cast<IKWRobocopyOptions*>(options)) SetText("edtLocation", robocopy->GetRobocopyPath());
}

// Passes on the text as it stands, an empty one included. Options objects of another kind are
// skipped, as in ReadOptions.
void TRobocopyOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  if (auto* robocopy = dynamic_cast<IKWRobocopyOptions*>(options)) robocopy->SetRobocopyPath(Text("edtLocation"));
}

} // namespace Orvel
