#include "KWTouchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "KWFileUtils.h"
#include "KWFileWalk.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TCustomTouchFilesAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TTouchFilesAction, b) {
  using C = TCustomTouchFilesAction;
  KWActionInfo(b, "Touch File(s)", "modified date time");
  b.ClassAttr<SerializeAsAttribute>("action.files.touch");
  b.DateTime("DateTime", &C::FDateTime);
  b.Prop("FileSpec", &C::FFileSpec);
  b.Prop("TouchDate", &C::FTouchDate);
  b.Prop("TouchTime", &C::FTouchTime);
  b.Prop("TouchReadOnly", &C::FTouchReadOnly);
  b.Prop("Recurse", &C::FRecurse);
  b.Prop("FileCount", &C::GetFileCount).Stored(false);
  b.Prop("UseNow", &C::FUseNow);
  b.Prop("DateTimeAsString", &C::GetDateTimeAsString, &C::SetDateTimeAsString).Stored(false);
  b.Prop("LogFilesAffected", &C::FLogFilesAffected);
  b.Prop("FileSetName", &C::FFileSetName);
  b.Prop("UseFileSet", &C::FUseFileSet);
  b.Prop("TouchOperation", &C::FTouchOperation).Default(toFiles);
  AsVariableName(b.Prop("VariableName", &C::FVariableName));
}

TCustomTouchFilesAction::TCustomTouchFilesAction() { FDateTime = Now(); }
TCustomTouchFilesAction::~TCustomTouchFilesAction() = default;
TTouchFilesAction::~TTouchFilesAction() = default;

std::string TCustomTouchFilesAction::GetDateTimeAsString() const { return FormatDateTime("c", FDateTime); }

void TCustomTouchFilesAction::SetDateTimeAsString(const std::string& value) {
  TDateTime dt = 0;
  if (TryStrToDateTime(value, dt)) FDateTime = dt;
}

std::string TCustomTouchFilesAction::GetFormattedDescription() const {
  return GetActionName() + " [" + (FUseFileSet ? FFileSetName : FFileSpec) + "]";
}

bool TCustomTouchFilesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  const bool patternOk = Require(error, FFileSpec.empty() && !FUseFileSet, "File Pattern", "File pattern has not been set");
  return Require(error, FUseFileSet && FFileSetName.empty(), "File Set", "File Set has not been set") && patternOk;
}

void TCustomTouchFilesAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("DateTime");
  list.Add("FileCount");
  list.Add("DateTimeAsString");
}

bool TCustomTouchFilesAction::TouchFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
  const bool readOnly = (st.st_mode & writeBits) == 0;
  if (readOnly && !FTouchReadOnly) return true; // skipped, not counted
  if (readOnly) ::chmod(path.c_str(), st.st_mode | S_IWUSR);
  const bool asFile = FTouchOperation == toFiles || (FTouchOperation == toFilesDirs && S_ISREG(st.st_mode));
  // Never waits: a pipe without a reader is an entry that cannot be opened.
  int fd = asFile ? ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                  : ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool ok = fd >= 0;
  if (ok) {
    // The stamp as a local DOS date-time: whole seconds, rounded down to even ones.
    const TDateTime old = UTCToLocal(UnixToDateTime(st.st_mtim.tv_sec));
    TDateTime stamp = (FTouchDate ? DateOf(FDateTime) : DateOf(old)) + (FTouchTime ? TimeOf(FDateTime) : TimeOf(old));
    int64_t seconds = DateTimeToUnix(LocalToUTC(stamp));
    seconds -= ((seconds % 2) + 2) % 2;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ok = ::futimens(fd, times) == 0;
    ::close(fd);
  }
  if (readOnly) ::chmod(path.c_str(), st.st_mode & 07777);
  if (ok) ++FFileCount;
  return ok;
}

bool TCustomTouchFilesAction::ProcessFiles(const std::string& pattern) {
  bool result = true;
  try {
    const std::string dir = DirectoryPart(pattern), mask = NamePart(pattern);
    for (const auto& entry : KWFileWalk::Matches(dir, mask)) {
      if (FTouchOperation == toFiles && entry.IsDirectory) continue;
      if (FTouchOperation == toDirs && !entry.IsDirectory) continue;
      const std::string path = dir + entry.Name;
      if (!TouchFile(path)) {
        SendMessage("Error touching file: " + path, TStatusTag::Error);
        result = false;
        break;
      }
      if (FLogFilesAffected) SendMessage("Touched: " + path, TStatusTag::Information);
    }
    // Every subdirectory's outcome counts: one failure anywhere fails the whole.
    if (FRecurse)
      for (const auto& sub : KWFileWalk::SubDirectories(dir))
        result = ProcessFiles(WithTrailingDelimiter(dir + sub) + mask) && result;
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    result = false;
  }
  return result;
}

bool TCustomTouchFilesAction::Execute() {
  if (!FTouchDate && !FTouchTime) {
    SendMessage("Both Touch Date and Touch Time are not set, nothing to do", TStatusTag::Error);
    return false;
  }
  if (FUseNow) {
    FDateTime = Now();
  } else if (!FVariableName.empty()) {
    Variant value = GetVariableValue(FVariableName);
    if (value.VarType() == varDate) FDateTime = value.AsDouble();
  }
  FFileCount = 0;
  static const char* const kinds[] = {"Touching Files Only", "Touching Directories Only", "Touching Files and Directories"};
  SendMessage(kinds[FTouchOperation], TStatusTag::Information);
  bool result = true;
  if (FUseFileSet) {
    std::vector<std::string> files;
    if (!FileSetFiles(*this, FFileSetName, false, files))
      throw Exception("FileSet \"" + FFileSetName + "\" not found.");
    SendMessage("Using FileSet: " + FFileSetName, TStatusTag::Information);
    if (FLogFilesAffected) StartMessageGroup("Files changed", gtMessages, TStatusTag::Information);
    for (const auto& file : files) result = ProcessFiles(file) && result;
    if (FLogFilesAffected) EndMessageGroup(TStatusTag::Information);
  } else {
    std::string pattern;
    try {
      pattern = ExpandExpression(FFileSpec, true);
    } catch (const std::exception& e) {
      SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
    if (pattern.empty()) {
      SendMessage("File pattern is blank", TStatusTag::Error);
      return false;
    }
    SendMessage("Touching " + pattern + " using Date/Time: " + DateTimeToStr(FDateTime), TStatusTag::Information);
    if (FLogFilesAffected) StartMessageGroup("Files Touched", gtMessages, TStatusTag::Information);
    result = ProcessFiles(pattern);
    if (FLogFilesAffected) EndMessageGroup(TStatusTag::Information);
  }
  const std::string count = "Processed " + std::to_string(FFileCount) + " file(s)";
  if (result) SendMessage(count, TStatusTag::Success);
  else SendMessage(count + " before error occurred", TStatusTag::Error);
  return result;
}

void TCustomTouchFilesAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Touch]", "TouchDate=Touch Date", "TouchTime=Touch Time", "Recurse=Recurse Directories",
                           "TouchReadOnly=Touch Read Only", "DateTimeString=Date Time", "FileSpec=File Pattern",
                           "UseNow=Use Now", "[Logging]", "LogFilesAffected=Log Files Affected"});
}

void TCustomTouchFilesAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"TouchDate=Touch File Date", "TouchTime=Touch File Time", "Recurse=Recurse Directories",
                           "TouchReadOnly=Touch Read Only Files", "FileSpec=File Pattern (wildcards may be used)",
                           "DateTimeString=Date Time", "UseNow=Use Now for Date Time",
                           "LogFilesAffected=Log each file touched"});
}

} // namespace Orvel
