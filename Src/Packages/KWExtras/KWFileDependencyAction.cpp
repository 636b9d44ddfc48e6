/*
 * Decides whether watched files are newer than a reference time and steers the build by the
 * answer. Execute first looks at the override variable, then lets FilesHaveChanged expand the file
 * list and compare each file with the time from MatchDateTime. The outcome is kept in FChanged,
 * which GetNextActionSource reads afterwards, so Execute has to run first. The last run is kept in
 * the project under the action's ID, not in the action's properties.
 */
#include "KWFileDependencyAction.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.FileDate.h"

namespace Orvel {

namespace fs = std::filesystem;

EFileNotFoundException::~EFileNotFoundException() = default;

namespace {

constexpr const char* kLastRun = "LastRun";
// 1 January 2005 00:00.
constexpr TDateTime kNeverRun = 38353.0;

// The error_code overload turns an unreadable or missing path into false instead of an exception.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// True for regular files only, links to them included; a folder or a device gives false.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// A copy of the current settings with fixed separators, so 38353.5 is written the same way
// whatever the locale.
TFormatSettings Invariant() {
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  return fs;
}

} // namespace

ORVEL_DEFINE_CLASS(TFileDependencyAction, b) {
  using C = TFileDependencyAction;
  KWActionInfo(b, "File Dependency");
  b.ClassAttr<SerializeAsAttribute>("TFileDependencyAction");
  b.Prop("FileNames", &C::FFileNames);
  b.Prop("Fail", &C::FFail);
  b.Prop("RecurseFolders", &C::FRecurseFolders);
  // The defaults given here repeat the initial values of the fields in the class; keep the two in
  // step.
  b.Prop("LogMatches", &C::FLogMatches).Default(true);
  b.Prop("MatchMode", &C::FMatchMode).Default(dmLastRun);
  b.DateTime("StaticDate", &C::FStaticDate);
  b.Prop("DateFileFolderPath", &C::FDateFileFolderPath);
  b.Prop("DateFolderRecurse", &C::FDateFolderRecurse);
  b.Prop("AllowTolerance", &C::FAllowTolerance);
  b.Prop("ToleranceLength", &C::FToleranceLength).Default(1);
  b.Prop("FailIfFilesNonExistent", &C::FFailIfFilesNonExistent);
  b.Prop("AllowOverride", &C::FAllowOverride);
  b.Prop("OverrideVariable", &C::FOverrideVariable);
  b.Prop("ExecuteOnFileNotFound", &C::FExecuteOnFileNotFound);
}

// A new action starts with its creation time as the static date, which takes the place of the 0 in
// the class.
TFileDependencyAction::TFileDependencyAction() : FStaticDate(Now()) {}
TFileDependencyAction::~TFileDependencyAction() = default;

std::string TFileDependencyAction::LastRunText(TDateTime value) { return FloatToStr(value, Invariant()); }

bool TFileDependencyAction::ParseLastRun(const std::string& text, TDateTime& value) {
  // "38353,5" becomes "38353.5" and parses. Text with a thousands separator does not: "38,353.5"
  // turns into "38.353.5" and gives false, as does empty text.
  std::string dotted = Trim(text);
  for (char& c : dotted)
    if (c == ',') c = '.';
  return !dotted.empty() && TryStrToFloat(dotted, value, Invariant());
}

TDateTime TFileDependencyAction::GetLastRunDateTime() {
  auto project = GetProject();
  TDateTime value = kNeverRun;
  if (project && ParseLastRun(project->ProjectInfoActionRetrieveValue(GetOriginalActionID(), kLastRun), value)) return value;
  // Returns the constant and not value, so nothing depends on what a failed parse leaves in it.
  return kNeverRun;
}

void TFileDependencyAction::SetLastRunDateTime(TDateTime value) {
  auto project = GetProject();
  if (!project) return;
  const std::string text = LastRunText(value);
  // Persists only a changed text, so writing the same time again does not touch the project.
  if (project->ProjectInfoActionRetrieveValue(GetOriginalActionID(), kLastRun) != text)
    project->ProjectInfoActionPersistValue(GetOriginalActionID(), kLastRun, text);
}

bool TFileDependencyAction::Execute() {
  // The reference for the next run is when this check started, on the file system's clock: a
  // file changed while it runs, or right after, is not older than that and counts next time.
  const TDateTime started = FileClockNow();
  bool result = false;
  FChanged = false;
  // The check runs in a lambda called on the spot: its early returns leave only the check, and the
  // last run below is still stored.
  [&] {
    // An override can only force the children to run. A false value falls through to the normal
    // check, while an empty name or a value that is not boolean makes the action fail.
    if (FAllowOverride) {
      if (FOverrideVariable.empty()) {
        SendMessage("Override Variable not specified", TStatusTag::Error);
        return;
      }
      bool value = false;
      try {
        value = GetVariableValue(FOverrideVariable).AsBoolean();
      } catch (const std::exception&) {
        SendMessage("Error : The override variable \"" + FOverrideVariable + "\" is not a boolean variable.",
                    TStatusTag::Error);
        return;
      }
      if (value) {
        SendMessage("Overriding dependency check as variable \"" + FOverrideVariable + "\" has value true.",
                    TStatusTag::Success);
        FChanged = true;
        result = true;
        return;
      }
    }
    try {
      // Two levels are needed: what the inner handler throws is not caught by its own try, so the
      // outer one turns it into an error message. EFileNotFoundException comes only from the
      // comparison files; missing files to check raise a plain Exception, which
      // ExecuteOnFileNotFound does not cover.
      try {
        FChanged = FilesHaveChanged();
      } catch (const EFileNotFoundException& e) {
        if (!FExecuteOnFileNotFound) throw Exception(e.what());
        SendMessage(std::string(e.what()) + " Executing...", TStatusTag::Information);
        FChanged = true;
        result = true;
        return;
      }
      // With Fail set, unchanged files fail the action. Without it the action succeeds either way,
      // and FChanged decides later whether the children run.
      result = FFail ? FChanged : true;
    } catch (const std::exception& e) {
      SendMessage(std::string("Error : ") + e.what(), TStatusTag::Error);
      result = false;
    }
  }();
  // Reached after an override or a reported error too, not only after a completed comparison.
  if (FMatchMode == dmLastRun) SetLastRunDateTime(started);
  return result;
}

void TFileDependencyAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  TKWAction::GetNextActionSource(state, source);
  // Replaces the base class's choice, so it must come after that call. With Fail set nothing is
  // changed here, because Execute has already returned false for unchanged files.
  if (!FFail && !FChanged) source = naDelegateToParent;
}

bool TFileDependencyAction::FilesHaveChanged() {
  std::string text;
  if (!TryExpandExpression("File and Directory List", FFileNames, text, true))
    throw Exception("File and directory list could not be expanded.");
  bool someMissing = false;
  const auto files = ExpandPathNames(text, FRecurseFolders, someMissing);
  // Tested before the empty list, so this message wins when both apply. A mask without matches
  // does not count as missing; only an entry without "*" does.
  if (someMissing && FFailIfFilesNonExistent) throw Exception("Failing because some files could not be found.");
  if (files.empty()) throw Exception("No files were found.");
  // Compared in whole milliseconds, as file times are read: a reference kept as text comes back
  // a few microseconds off. A file stamped in the very millisecond of the last run may have been
  // written after it, so it counts as newer; for the other references "newer" is strict.
  const auto millis = [](TDateTime t) { return std::llround(t * MSecsPerDay); };
  const long long reference = millis(MatchDateTime());
  const bool sameCounts = FMatchMode == dmLastRun;
  bool changed = false;
  for (const auto& file : files) {
    TDateTime modified = 0;
    // A file whose time cannot be read is passed over and does not count as changed.
    if (!GetFileTimes(file, modified, TFileTimes::ftModified)) continue;
    const long long stamp = millis(modified);
    if (stamp < reference || (stamp == reference && !sameCounts)) continue;
    changed = true;
    // One newer file settles the answer; the loop goes on only to log the others.
    if (!FLogMatches) break;
    SendMessage("File " + file + " is newer than dependency.", TStatusTag::Success);
  }
  if (changed) SendMessage("Some files are newer than dependency.", TStatusTag::Success);
  else SendMessage("No files are newer than dependency", TStatusTag::Error);
  return changed;
}

TDateTime TFileDependencyAction::MatchDateTime() {
  TDateTime reference = 0;
  switch (FMatchMode) {
  case dmStatic:
    reference = FStaticDate;
    SendMessage("Using static comparison timestamp : " + DateTimeToStr(reference), TStatusTag::Information);
    break;
  case dmLastRun:
    reference = GetLastRunDateTime();
    SendMessage("Comparing file dates to last run : " + DateTimeToStr(reference), TStatusTag::Information);
    break;
  case dmFileFolderNewest:
  case dmFileFolderOldest: reference = FileFolderDateTime(); break;
  }
  // The tolerance is in minutes and a day has 1440: 5 moves a reference of 12:00 to 12:05, so a
  // file from 12:03 is not newer. The divisor is a double because 5 / 1440 in integers would be 0.
  if (FAllowTolerance) reference += FToleranceLength / 1440.0;
  return reference;
}

TDateTime TFileDependencyAction::FileFolderDateTime() {
  std::string pattern;
  if (!TryExpandExpression("File pattern for dependency", FDateFileFolderPath, pattern, true))
    throw Exception("The file pattern to use for dependency timestamp (" + FDateFileFolderPath + ") was invalid.");
  bool someMissing = false;
  // someMissing is not looked at here: one existing comparison file is enough.
  const auto files = ExpandPathNames(pattern, FDateFolderRecurse, someMissing);
  if (files.empty()) throw EFileNotFoundException("No files were found to match " + pattern + ".");
  const bool newest = FMatchMode == dmFileFolderNewest;
  bool found = false;
  TDateTime best = 0;
  std::string bestFile;
  for (const auto& file : files) {
    TDateTime modified = 0;
    if (!GetFileTimes(file, modified, TFileTimes::ftModified)) continue;
    // The first readable file is taken as it is, since no real file would be older than the
    // starting 0. The comparison is strict, so among equal times the first one stays.
    if (!found || (newest ? modified > best : modified < best)) {
      best = modified;
      bestFile = file;
      found = true;
    }
  }
  SendMessage((newest ? "Newest comparison file found : " : "Oldest comparison file found : ") + bestFile,
              TStatusTag::Information);
  SendMessage("File comparison date : " + DateTimeToStr(best), TStatusTag::Information);
  return best;
}

// Works through a stack of entries: files go to the result, while folders and masks are replaced
// by their matches, which are examined in turn. A file named by two lines is listed twice.
std::vector<std::string> TFileDependencyAction::ExpandPathNames(const std::string& text, bool recurse, bool& someMissing) {
  someMissing = false;
  TStringList lines;
  lines.SetText(text);
  std::vector<std::string> work;
  for (int i = 0; i < lines.Count(); ++i)
    if (!Trim(lines[i]).empty()) work.push_back(Trim(lines[i]));
  std::vector<std::string> result;
  while (!work.empty()) {
    std::string entry = work.back();
    work.pop_back();
    // Only "*" makes a mask; other entries must exist under exactly this name.
    if (entry.find('*') == std::string::npos) {
      if (!IsFolder(entry)) {
        if (IsFile(entry)) {
          result.push_back(entry);
        } else {
          SendMessage("File not found : " + entry, TStatusTag::Error);
          someMissing = true;
        }
        continue;
      }
      entry = (entry.back() == '/' ? entry : entry + "/") + "*.*";
    }
    for (auto& match : FindMatches(entry, recurse)) work.push_back(std::move(match));
  }
  return result;
}

std::vector<std::string> TFileDependencyAction::FindMatches(const std::string& pattern, bool recurse) {
  const fs::path path(pattern);
  const std::string folder = path.parent_path().string();
  const std::string mask = path.filename().string();
  std::vector<std::string> files, folders;
  std::error_code ec;
  // A folder that cannot be opened gives no matches, and an error midway ends the loop with those
  // found so far. An empty folder part means the current directory.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      // Neither hidden folders nor links to folders are walked.
      if (recurse && name.front() != '.' && !it->is_symlink(typeError)) folders.push_back((fs::path(folder) / name / mask).string());
    } else if (MatchSearchMask(mask, name)) {
      files.push_back((fs::path(folder) / name).string());
    }
  }
  // Folders go last and the caller takes from the end, so files in subfolders precede the folder's
  // own.
  files.insert(files.end(), folders.begin(), folders.end());
  return files;
}

} // namespace Orvel
