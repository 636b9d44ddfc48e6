/*
 * Declares a class chain in which a level holds the properties for its share of the command line
 * and overrides GetCommandLine to work on an ICommandLineBuilder. The base carries the folders,
 * retries and logging, TKWRobocopyMainAction adds the choice of files, and the copy, mirror and
 * move classes sit on top of it. The job action derives straight from the base, so it has none of
 * the selection fields. Subclasses vary the wording and the file masks through the virtual GetVerb
 * and AddFilesParameter. The design pages reach the public fields directly or by property name,
 * which is the field name without its leading F, so renaming a field affects them too.
 */
#pragma once
// The Robocopy actions: copy, move or mirror a tree, or run saved job files, by running
// robocopy.exe (the Robocopy option's location) with a command line built from the properties,
// and reading its bit-coded exit code.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"

namespace Orvel {

// Order matters: aReadOnly to aTemporary are the first six members and form the range meant for
// TRobocopyAttribSet. Both set aliases are the same C++ type, so the compiler does not stop
// aCompressed, aOffline or aEncrypted from being put into the narrower one.
ORVEL_ENUM(TRobocopyAttribs, aReadOnly, aSystem, aNotContentIndexed, aArchive, aHidden, aTemporary, aCompressed,
           aOffline, aEncrypted)
ORVEL_ENUM(TRobocopyCopyFlags, cfData, cfAttrib, cfTimestamps, cfSecurity, cfOwnership, cfAuditing)
using TRobocopyAttribFullSet = TSet<TRobocopyAttribs>;
using TRobocopyAttribSet = TSet<TRobocopyAttribs>; // aReadOnly to aTemporary
using TRobocopyCFSet = TSet<TRobocopyCopyFlags>;

class TKWRobocopyAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWRobocopyAction, TKWExecuteAbstractAction)
public:
  TKWRobocopyAction();
  ~TKWRobocopyAction() override;

  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int GetHelpTopicID() const override { return 3250; }
  // The mirror and move actions override this; the job action inherits "Copy".
  virtual std::string GetVerb() const { return "Copy"; }
  // Adds the file masks after the two folders; false ends the command line.
  virtual bool AddFilesParameter(ICommandLineBuilder& /*builder*/) { return true; }
  // The option's location (empty when none is known).
  static std::string RobocopyPath();

  bool GetHideWindow() const { return FHideWindow; }
  void SetHideWindow(bool value) { FHideWindow = value; }

  std::string FSourceDir;
  std::string FDestDir;
  // Ten retries 30 seconds apart make 300 seconds of waiting for one file that keeps failing.
  // Robocopy's own default is a million retries.
  int FRetries = 10;
  int FRetryWaitSec = 30;
  TStringList FExtraCmdLine;
  bool FReportExtraFiles = false;
  bool FVerboseOutput = false;
  bool FDisplayFileTimestamps = false;
  bool FDisplayFullPathnames = false;
  bool FSuppressFileClasses = false;
  bool FSuppressFileDirSizes = false;
  bool FDisableLoggingDirNames = false;
  bool FDisableLoggingFileNames = false;
  bool FDisableLoggingJobHeader = false;
  bool FDisableLoggingJobSummary = false;
  std::string FLogFile;
  bool FAppendToLogFile = false;

protected:
  std::string GetExecutable() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& /*programFile*/) override { return {}; }
  void BeforeExecute(ICommandLineBuilder& builder) override;
  // The bits add up, so a nonzero code is not a failure in itself: 3 is 1 + 2, files copied and
  // extra files found, while 9 is 8 + 1, some files copied and some failed.
  bool InterpretResult(uint32_t exitCode) override;
  // Expands each line (caption + index or line), quoting those with a blank; false on a failure.
  bool ExpandList(const TStringList& list, const std::string& caption, bool captionWithLine, bool stripDelimiter,
                  std::string& joined);
};

class TKWRobocopyJobAction : public TKWRobocopyAction {
  ORVEL_CLASS(TKWRobocopyJobAction, TKWRobocopyAction)
public:
  ~TKWRobocopyJobAction() override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\RobocopyJob.html"; }
  int GetHelpTopicID() const override { return 3251; }
  TStringList FJobFiles;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

// The include and exclude pages cast the action to this class, so they work for copy, mirror and
// move but not for the job action.
class TKWRobocopyMainAction : public TKWRobocopyAction {
  ORVEL_CLASS(TKWRobocopyMainAction, TKWRobocopyAction)
public:
  ~TKWRobocopyMainAction() override;
  bool AddFilesParameter(ICommandLineBuilder& builder) override;

  // Switch for FIncludeFilesAttrib. The page merely disables the attribute boxes while this is
  // off, so the set can hold members although this is false.
  bool FDoIncludeUsingAttrib = false;
  TRobocopyAttribFullSet FIncludeFilesAttrib;
  bool FOnlyArchiveFilesAndClearArchiveBit = false;
  bool FIncludeTaggedSame = false;
  bool FIncludeTaggedTweaked = false;
  TStringList FIncludeFiles;
  TRobocopyAttribFullSet FExcludeFilesAttrib;
  bool FExcludeJunctionPoints = false;
  TStringList FExcludeFiles;
  TStringList FExcludeDirs;
  bool FExcludeTaggedChanged = false;
  bool FExcludeTaggedNewer = false;
  bool FExcludeTaggedOlder = false;
  bool FExcludeTaggedExtra = false;
  bool FExcludeTaggedLonely = false;
  bool FExcludeLargeFiles = false;
  // Counts bytes in 32 bits, so the field itself ends just below 4 GiB; the page offers 1 to
  // 10000000.
  uint32_t FMaxFileSizeBytes = 0;
  bool FExcludeSmallFiles = false;
  uint32_t FMinFileSizeBytes = 0;
  // Four fields make up a date exclusion: the switch, a day count, a date, and a flag that picks
  // the day count over the date. Max limits exclude what is older, Min limits what is newer. The
  // same pattern follows for new files and, under LAD, for the last access date.
  bool FExcludeOldFiles = false;
  uint32_t FMaxAgeDays = 0;
  TDateTime FMaxAgeDate = 0;
  bool FUseMaxAgeDays = false;
  bool FExcludeNewFiles = false;
  uint32_t FMinAgeDays = 0;
  TDateTime FMinAgeDate = 0;
  bool FUseMinAgeDays = false;
  bool FExcludeLADOldFiles = false;
  uint32_t FMaxLADDays = 0;
  TDateTime FMaxLADDate = 0;
  bool FUseMaxLADDays = false;
  bool FExcludeLADNewFiles = false;
  uint32_t FMinLADDays = 0;
  TDateTime FMinLADDate = 0;
  bool FUseMinLADDays = false;
  bool FOnlyListFiles = false;
  bool FWaitForSharesToBeDefined = false;
  // Milliseconds per 64 KB chunk: a value of 10 adds 160 ms to 1 MB, which is 16 chunks.
  uint32_t FDelayToFreeUpBandwidth = 0;
  bool FIncludeSubDirs = false;
  bool FIncludeEmptyDirs = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TKWRobocopyCopyAction : public TKWRobocopyMainAction {
  ORVEL_CLASS(TKWRobocopyCopyAction, TKWRobocopyMainAction)
public:
  TKWRobocopyCopyAction();
  ~TKWRobocopyCopyAction() override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\RobocopyCopy.html"; }
  int GetHelpTopicID() const override { return 3252; }

  // The same three as robocopy's own default, /COPY:DAT.
  TRobocopyCFSet FCopyFlags{cfData, cfAttrib, cfTimestamps};
  // An attribute in neither this set nor the next is left as it is; the page shows it as a grayed
  // box.
  TRobocopyAttribSet FSetAttribInCopiedFiles;
  TRobocopyAttribSet FTurnOffAttribInCopiedFiles;
  bool FFATFileNames = false;
  bool FFATFileTimes = false;
  bool FRestartableMode = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

// Mirroring in robocopy also deletes files in the destination that the source lacks, so FDestDir
// needs more care here than for a copy.
class TKWRobocopyMirrorAction : public TKWRobocopyMainAction {
  ORVEL_CLASS(TKWRobocopyMirrorAction, TKWRobocopyMainAction)
public:
  ~TKWRobocopyMirrorAction() override;
  std::string GetVerb() const override { return "Mirror"; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\RobocopyMirror.html"; }
  int GetHelpTopicID() const override { return 3253; }

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TKWRobocopyMoveAction : public TKWRobocopyMainAction {
  ORVEL_CLASS(TKWRobocopyMoveAction, TKWRobocopyMainAction)
public:
  ~TKWRobocopyMoveAction() override;
  std::string GetVerb() const override { return "Move"; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\RobocopyMove.html"; }
  int GetHelpTopicID() const override { return 3254; }
  bool FPreserveSourceDirTree = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

} // namespace Orvel
