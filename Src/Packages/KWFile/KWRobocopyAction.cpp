#include "KWRobocopyAction.h"

#include "KWFileUtils.h"
#include "KWRobocopyOptions.h"

namespace Orvel {

using namespace KWFileUtils;

namespace {

constexpr char kAttribLetters[] = "RSNAHTCOE";
constexpr char kCopyLetters[] = "DATSOU";

// One switch per member of an attribute set, in letter order: "/IA:R", "/IA:S", ...
void AddAttribSwitches(ICommandLineBuilder& builder, const char* prefix, TRobocopyAttribFullSet set, int count) {
  for (int i = 0; i < count; ++i)
    if (set.Contains(static_cast<TRobocopyAttribs>(i)))
      builder.AddArgument(std::string(prefix) + kAttribLetters[i], "", qtNone);
}

std::string QuotedWhenBlank(const std::string& text) {
  return text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
}

// Robocopy's folders: a path with a blank loses a trailing delimiter, since it goes in quotes.
bool AddFolder(TKWRobocopyAction& action, const char* caption, const std::string& stored, ICommandLineBuilder& builder) {
  std::string dir;
  if (!action.TryExpandExpression(caption, stored, dir, true)) return false;
  if (dir.find(' ') != std::string::npos && EndsWithDelimiter(dir)) dir.pop_back();
  builder.AddArgument("", dir, qtAutoDouble);
  return true;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWRobocopyAction, b) {
  using C = TKWRobocopyAction;
  KWActionInfo(b, "Robocopy");
  b.Prop("SourceDir", &C::FSourceDir);
  b.Prop("DestDir", &C::FDestDir);
  b.Prop("Retries", &C::FRetries).Default(10);
  b.Prop("RetryWaitSec", &C::FRetryWaitSec).Default(30);
  b.Strings("ExtraCmdLine", &C::FExtraCmdLine);
  b.Prop("HideWindow", &C::GetHideWindow, &C::SetHideWindow);
  b.Prop("ReportExtraFiles", &C::FReportExtraFiles);
  b.Prop("VerboseOutput", &C::FVerboseOutput);
  b.Prop("DisplayFileTimestamps", &C::FDisplayFileTimestamps);
  b.Prop("DisplayFullPathnames", &C::FDisplayFullPathnames);
  b.Prop("SuppressFileClasses", &C::FSuppressFileClasses);
  b.Prop("SuppressFileDirSizes", &C::FSuppressFileDirSizes);
  b.Prop("DisableLoggingDirNames", &C::FDisableLoggingDirNames);
  b.Prop("DisableLoggingFileNames", &C::FDisableLoggingFileNames);
  b.Prop("DisableLoggingJobHeader", &C::FDisableLoggingJobHeader);
  b.Prop("DisableLoggingJobSummary", &C::FDisableLoggingJobSummary);
  b.Prop("LogFile", &C::FLogFile);
  b.Prop("AppendToLogFile", &C::FAppendToLogFile);
}

ORVEL_DEFINE_CLASS(TKWRobocopyJobAction, b) {
  KWActionInfo(b, "Run Robocopy Job");
  b.ClassAttr<SerializeAsAttribute>("action.robocopy.job.execute");
  b.Strings("JobFiles", &TKWRobocopyJobAction::FJobFiles);
}

ORVEL_DEFINE_CLASS(TKWRobocopyMainAction, b) {
  using C = TKWRobocopyMainAction;
  b.Prop("DoIncludeUsingAttrib", &C::FDoIncludeUsingAttrib);
  b.Prop("IncludeFilesAttrib", &C::FIncludeFilesAttrib);
  b.Prop("OnlyArchiveFilesAndClearArchiveBit", &C::FOnlyArchiveFilesAndClearArchiveBit);
  b.Prop("IncludeTaggedSame", &C::FIncludeTaggedSame);
  b.Prop("IncludeTaggedTweaked", &C::FIncludeTaggedTweaked);
  b.Strings("IncludeFiles", &C::FIncludeFiles);
  b.Prop("ExcludeFilesAttrib", &C::FExcludeFilesAttrib);
  b.Prop("ExcludeJunctionPoints", &C::FExcludeJunctionPoints);
  b.Strings("ExcludeFiles", &C::FExcludeFiles);
  b.Strings("ExcludeDirs", &C::FExcludeDirs);
  b.Prop("ExcludeTaggedChanged", &C::FExcludeTaggedChanged);
  b.Prop("ExcludeTaggedNewer", &C::FExcludeTaggedNewer);
  b.Prop("ExcludeTaggedOlder", &C::FExcludeTaggedOlder);
  b.Prop("ExcludeTaggedExtra", &C::FExcludeTaggedExtra);
  b.Prop("ExcludeTaggedLonely", &C::FExcludeTaggedLonely);
  b.Prop("ExcludeLargeFiles", &C::FExcludeLargeFiles);
  b.Prop("MaxFileSizeBytes", &C::FMaxFileSizeBytes).Default(0);
  b.Prop("ExcludeSmallFiles", &C::FExcludeSmallFiles);
  b.Prop("MinFileSizeBytes", &C::FMinFileSizeBytes).Default(0);
  b.Prop("ExcludeOldFiles", &C::FExcludeOldFiles);
  b.Prop("MaxAgeDays", &C::FMaxAgeDays).Default(0);
  b.DateTime("MaxAgeDate", &C::FMaxAgeDate);
  b.Prop("UseMaxAgeDays", &C::FUseMaxAgeDays);
  b.Prop("ExcludeNewFiles", &C::FExcludeNewFiles);
  b.Prop("MinAgeDays", &C::FMinAgeDays).Default(0);
  b.DateTime("MinAgeDate", &C::FMinAgeDate);
  b.Prop("UseMinAgeDays", &C::FUseMinAgeDays);
  b.Prop("ExcludeLADOldFiles", &C::FExcludeLADOldFiles);
  b.Prop("MaxLADDays", &C::FMaxLADDays).Default(0);
  b.DateTime("MaxLADDate", &C::FMaxLADDate);
  b.Prop("UseMaxLADDays", &C::FUseMaxLADDays);
  b.Prop("ExcludeLADNewFiles", &C::FExcludeLADNewFiles);
  b.Prop("MinLADDays", &C::FMinLADDays).Default(0);
  b.DateTime("MinLADDate", &C::FMinLADDate);
  b.Prop("UseMinLADDays", &C::FUseMinLADDays);
  b.Prop("OnlyListFiles", &C::FOnlyListFiles);
  b.Prop("WaitForSharesToBeDefined", &C::FWaitForSharesToBeDefined);
  b.Prop("DelayToFreeUpBandwidth", &C::FDelayToFreeUpBandwidth).Default(0);
  b.Prop("IncludeSubDirs", &C::FIncludeSubDirs);
  b.Prop("IncludeEmptyDirs", &C::FIncludeEmptyDirs);
}

ORVEL_DEFINE_CLASS(TKWRobocopyCopyAction, b) {
  using C = TKWRobocopyCopyAction;
  KWActionInfo(b, "Robocopy");
  b.ClassAttr<SerializeAsAttribute>("action.robocopy.copy");
  b.Prop("CopyFlags", &C::FCopyFlags);
  b.Prop("SetAttribInCopiedFiles", &C::FSetAttribInCopiedFiles);
  b.Prop("TurnOffAttribInCopiedFiles", &C::FTurnOffAttribInCopiedFiles);
  b.Prop("FATFileNames", &C::FFATFileNames);
  b.Prop("FATFileTimes", &C::FFATFileTimes);
  b.Prop("RestartableMode", &C::FRestartableMode);
}

ORVEL_DEFINE_CLASS(TKWRobocopyMirrorAction, b) {
  KWActionInfo(b, "Robocopy Mirror");
  b.ClassAttr<SerializeAsAttribute>("action.robocopy.mirror");
}

ORVEL_DEFINE_CLASS(TKWRobocopyMoveAction, b) {
  KWActionInfo(b, "Robocopy Move");
  b.ClassAttr<SerializeAsAttribute>("action.robocopy.move");
  b.Prop("PreserveSourceDirTree", &TKWRobocopyMoveAction::FPreserveSourceDirTree);
}

TKWRobocopyAction::TKWRobocopyAction() { FRedirectStdErr = true; }
TKWRobocopyAction::~TKWRobocopyAction() = default;
TKWRobocopyJobAction::~TKWRobocopyJobAction() = default;
TKWRobocopyMainAction::~TKWRobocopyMainAction() = default;
TKWRobocopyCopyAction::TKWRobocopyCopyAction() { FIncludeSubDirs = true; }
TKWRobocopyCopyAction::~TKWRobocopyCopyAction() = default;
TKWRobocopyMirrorAction::~TKWRobocopyMirrorAction() = default;
TKWRobocopyMoveAction::~TKWRobocopyMoveAction() = default;

std::string TKWRobocopyAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + GetVerb() + " " + FSourceDir + " to " + FDestDir + " ]";
}

bool TKWRobocopyAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (RobocopyPath().empty()) {
    error->AddError("Robocopy Options", "The Robocopy.exe file path has not been specified", RobocopyOptions());
    ok = false;
  }
  ok = Require(error, FSourceDir.empty(), "Source Directory", "The source directory must be specified") && ok;
  return Require(error, FDestDir.empty(), "Destination Directory", "The destination directory must be specified") && ok;
}

std::string TKWRobocopyAction::RobocopyPath() {
  auto options = RobocopyOptions();
  return options ? options->GetRobocopyPath() : TKWRobocopyOptions::TryToFindRobocopyPath();
}

std::string TKWRobocopyAction::GetExecutable() { return ExpandExpression(RobocopyPath(), true); }

bool TKWRobocopyAction::ExpandList(const TStringList& list, const std::string& caption, bool captionWithLine,
                                   bool stripDelimiter, std::string& joined) {
  joined.clear();
  for (int i = 0; i < list.Count(); ++i) {
    std::string item;
    if (!TryExpandExpression(caption + (captionWithLine ? list[i] : std::to_string(i)), list[i], item, false))
      return false;
    if (stripDelimiter && EndsWithDelimiter(item)) item.pop_back();
    if (item.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += QuotedWhenBlank(item);
  }
  return true;
}

bool TKWRobocopyAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep("");
  if (!AddFolder(*this, "Source Dir", FSourceDir, builder)) return false;
  if (!AddFolder(*this, "Destination Dir", FDestDir, builder)) return false;
  if (!AddFilesParameter(builder)) return false;
  builder.AddArgument("/NP", "", qtNone);
  builder.AddArgument("/R:", std::to_string(FRetries), qtNone);
  builder.AddArgument("/W:", std::to_string(FRetryWaitSec), qtNone);
  for (int i = 0; i < FExtraCmdLine.Count(); ++i) {
    std::string line;
    if (!TryExpandExpression("Extra Command Line line " + std::to_string(i), FExtraCmdLine[i], line, false)) return false;
    if (!line.empty()) builder.AddArgument(line, "", qtNone);
  }
  AddSwitches(builder, {
      {FSuppressFileDirSizes, "/NS"},  {FDisableLoggingJobHeader, "/NJH"}, {FDisableLoggingFileNames, "/NFL"},
      {FDisableLoggingDirNames, "/NDL"}, {FDisableLoggingJobSummary, "/NJS"}, {FDisplayFileTimestamps, "/TS"},
      {FSuppressFileClasses, "/NC"},   {FVerboseOutput, "/V"},              {FDisplayFullPathnames, "/FP"},
      {FReportExtraFiles, "/X"}});
  std::string log;
  if (!TryExpandExpression("Log file", FLogFile, log, false)) return false;
  if (!log.empty()) {
    builder.AddArgument(FAppendToLogFile ? "/LOG+:" : "/LOG:", log, qtAutoDouble);
    builder.AddArgument("/TEE", "", qtNone);
  }
  return true;
}

void TKWRobocopyAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWExecuteAbstractAction::BeforeExecute(builder);
  SendMessage("Calling Robocopy with command line: " + builder.GetAsLogString(), TStatusTag::Information);
}

bool TKWRobocopyAction::InterpretResult(uint32_t exitCode) {
  struct TCode {
    uint32_t Code;
    const char* Text;
    TStatusTag Tag;
  };
  static const TCode codes[] = {{0, "Done - No changes", TStatusTag::Success},
                                {1, "Done - Copy successful", TStatusTag::Success},
                                {2, "Done - Extra files", TStatusTag::Success},
                                {4, "Done - Mismatches", TStatusTag::Error},
                                {8, "Done - Failed Copies", TStatusTag::Error},
                                {16, "Done - Fatal Error", TStatusTag::Error}};
  for (const auto& c : codes)
    if (c.Code == exitCode) SendMessage(c.Text, c.Tag);
  return exitCode < 4;
}

bool TKWRobocopyJobAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyAction::GetCommandLine(builder)) return false;
  if (FJobFiles.Count() == 0) {
    SendMessage("Error : No Robocopy jobs have been specified. To run Robocopy without jobs, use the \"Robocopy\" "
                "action.",
                TStatusTag::Error);
    return false;
  }
  for (int i = 0; i < FJobFiles.Count(); ++i) {
    std::string job;
    if (!TryExpandExpression("Jobfile " + std::to_string(i), FJobFiles[i], job, false)) return false;
    if (!job.empty()) builder.AddArgument("/JOB:", job, qtAutoDouble);
  }
  return true;
}

bool TKWRobocopyMainAction::AddFilesParameter(ICommandLineBuilder& builder) {
  std::string joined;
  if (!ExpandList(FIncludeFiles, "Include file: ", true, false, joined)) return false;
  if (!joined.empty()) builder.AddArgument(joined + " ", "", qtNone);
  return true;
}

bool TKWRobocopyMainAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyAction::GetCommandLine(builder)) return false;
  if (FIncludeSubDirs) {
    builder.AddArgument("/S", "", qtNone);
    if (FIncludeEmptyDirs) builder.AddArgument("/E", "", qtNone);
  }
  if (FDoIncludeUsingAttrib) AddAttribSwitches(builder, "/IA:", FIncludeFilesAttrib, 9);
  AddAttribSwitches(builder, "/XA:", FExcludeFilesAttrib, 9);
  AddSwitches(builder, {{FOnlyArchiveFilesAndClearArchiveBit, "/M"},
                                                {FExcludeJunctionPoints, "/XJ"},
                                                {FExcludeTaggedChanged, "/XC"},
                                                {FExcludeTaggedNewer, "/XN"},
                                                {FExcludeTaggedOlder, "/XO"},
                                                {FExcludeTaggedExtra, "/XX"},
                                                {FExcludeTaggedLonely, "/XL"}});
  if (FExcludeLargeFiles && FMaxFileSizeBytes != 0) builder.AddArgument("/MAX:", std::to_string(FMaxFileSizeBytes), qtNone);
  if (FExcludeSmallFiles && FMinFileSizeBytes != 0) builder.AddArgument("/MIN:", std::to_string(FMinFileSizeBytes), qtNone);
  struct TAge {
    bool On;
    const char* Switch;
    bool UseDays;
    uint32_t Days;
    TDateTime Date;
  };
  const TAge ages[] = {{FExcludeOldFiles, "/MAXAGE:", FUseMaxAgeDays, FMaxAgeDays, FMaxAgeDate},
                       {FExcludeNewFiles, "/MINAGE:", FUseMinAgeDays, FMinAgeDays, FMinAgeDate},
                       {FExcludeLADOldFiles, "/MAXLAD:", FUseMaxLADDays, FMaxLADDays, FMaxLADDate},
                       {FExcludeLADNewFiles, "/MINLAD:", FUseMinLADDays, FMinLADDays, FMinLADDate}};
  for (const auto& a : ages)
    if (a.On) builder.AddArgument(a.Switch, a.UseDays ? std::to_string(a.Days) : FormatDateTime("yyyymmdd", a.Date), qtNone);
  std::string joined;
  if (!ExpandList(FExcludeFiles, "Exclude file: ", true, false, joined)) return false;
  if (!joined.empty()) builder.AddArgument("/XF " + joined, "", qtNone);
  if (!ExpandList(FExcludeDirs, "Exclude dir: ", true, true, joined)) return false;
  if (!joined.empty()) builder.AddArgument("/XD " + joined, "", qtNone);
  AddSwitches(builder, {
      {FIncludeTaggedSame, "/IS"}, {FIncludeTaggedTweaked, "/IT"}, {FOnlyListFiles, "/L"}, {FWaitForSharesToBeDefined, "/TBD"}});
  if (FDelayToFreeUpBandwidth != 0) builder.AddArgument("/IPG:", std::to_string(FDelayToFreeUpBandwidth), qtNone);
  return true;
}

bool TKWRobocopyCopyAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyMainAction::GetCommandLine(builder)) return false;
  std::string letters;
  for (int i = 0; i < 6; ++i)
    if (FCopyFlags.Contains(static_cast<TRobocopyCopyFlags>(i))) letters += kCopyLetters[i];
  builder.AddArgument("/COPY:", letters, qtNone);
  AddAttribSwitches(builder, "/A+:", FSetAttribInCopiedFiles, 6);
  AddAttribSwitches(builder, "/A-:", FTurnOffAttribInCopiedFiles, 6);
  AddSwitches(builder, {{FFATFileTimes, "/FFT"}, {FFATFileNames, "/FAT"}, {FRestartableMode, "/Z"}});
  return true;
}

bool TKWRobocopyMirrorAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyMainAction::GetCommandLine(builder)) return false;
  builder.AddArgument("/MIR", "", qtNone);
  return true;
}

bool TKWRobocopyMoveAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWRobocopyMainAction::GetCommandLine(builder)) return false;
  builder.AddArgument(FPreserveSourceDirTree ? "/MOV" : "/MOVE", "", qtNone);
  return true;
}

} // namespace Orvel
