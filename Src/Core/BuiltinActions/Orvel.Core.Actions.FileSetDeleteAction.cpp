/*
 * Deletes the entries of a file set straight through the POSIX calls and reports the result in one
 * message group. DoFileSetOperation walks the list and decides whether a failure ends the run,
 * DeleteEntry handles one entry, and DelTree empties a directory from the inside out. A running
 * count of removed files and the text of the first error in an entry are handed back through
 * reference parameters.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDeleteAction.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

// Shared by all delete actions of the process, hence atomic.
std::atomic<uint32_t> gRetryPauseMs{1000};

std::string SystemError(int code) { return std::strerror(code); }

// Uses lstat, which does not follow links, so a link to a directory gives false and is unlinked
// instead of entered. A path that does not exist also gives false; the unlink that follows then
// supplies the error.
bool IsRealDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in a directory other than "." and "..", sorted so deletions run in a fixed order.
bool ListDirectory(const std::string& directory, std::vector<std::string>& names, int& error) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) {
    // Taken at once, since a later library call may overwrite errno.
    error = errno;
    return false;
  }
  // All names are collected and the directory is closed before anything is deleted, so the
  // removals do not disturb the reading and recursion holds no directory open.
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return true;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWFileSetDeleteAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.fileset.deletefiles");
  KWActionInfo(b, "FileSet Delete Files");
  b.Prop("IgnoreDeleteFailures", &TKWFileSetDeleteAction::FIgnoreDeleteFailures).Default(false);
  b.Prop("LogEachFileDelete", &TKWFileSetDeleteAction::FLogEachFileDelete).Default(false);
  b.Prop("PurgeFolders", &TKWFileSetDeleteAction::FPurgeFolders).Default(false);
}

void TKWFileSetDeleteAction::SetDirectoryRetryPauseMs(uint32_t milliseconds) { gRetryPauseMs = milliseconds; }

void TKWFileSetDeleteAction::GetPropertyHelp(TStringList& list) const {
  TFileSetBaseAction::GetPropertyHelp(list);
  list.Add("FileSetName=The name of the FileSet to use");
  list.Add("IgnoreDeleteFailures=Do not fail the action or stop deleting files if a file fails to be deleted");
  list.Add("LogEachFileDelete=Write the filename to the log for each file as it's being deleted");
}

void TKWFileSetDeleteAction::GetPropertyAlias(TStringList& list) const {
  TFileSetBaseAction::GetPropertyAlias(list);
  list.Add("FileSetName=FileSet name");
  list.Add("IgnoreDeleteFailures=Ignore delete failures");
  list.Add("LogEachFileDelete=Log each file deleted");
}

// Empties the directory but leaves the directory itself to the caller. For one holding a.txt and
// sub/b.txt it unlinks a.txt, enters sub, unlinks b.txt and removes sub, which makes a count of 2,
// as directories are not counted. After a failure the count still includes what went before it.
bool TKWFileSetDeleteAction::DelTree(const std::string& directory, bool log, int& count, std::string& error) {
  std::vector<std::string> names;
  int code = 0;
  if (!ListDirectory(directory, names, code)) {
    error = SystemError(code);
    return false;
  }
  for (const auto& name : names) {
    const std::string path = directory + "/" + name;
    if (!IsRealDirectory(path)) {
      // Files and links alike: a link goes, what it points at stays. A file's own mode does not
      // keep it from being removed here, so there are no attributes to clear first.
      if (::unlink(path.c_str()) != 0) {
        error = SystemError(errno);
        return false;
      }
      if (log) SendMessage("Deleted: " + path, TStatusTag::Information);
      ++count;
      continue;
    }
    if (log) SendMessage("Recursing directory [" + path + "]", TStatusTag::Information);
    // Has to finish first, because rmdir removes only an empty directory.
    if (!DelTree(path, log, count, error)) return false;
    if (log) SendMessage("Removing directory [" + path + "]", TStatusTag::Information);
    if (::rmdir(path.c_str()) != 0) {
      // The first failure is only a warning; after the pause one more try decides.
      SendMessage(SystemError(errno) + " : Retrying...", TStatusTag::Warning);
      Sleep(gRetryPauseMs);
      if (::rmdir(path.c_str()) != 0) {
        error = SystemError(errno);
        return false;
      }
    }
  }
  return true;
}

bool TKWFileSetDeleteAction::DeleteEntry(const std::string& entry, int& count, std::string& error) {
  if (FPurgeFolders && IsRealDirectory(entry)) {
    int inside = 0;
    const bool done = DelTree(entry, FLogEachFileDelete, inside, error);
    // Added before the result is tested, so files removed ahead of a failure still count.
    count += inside;
    if (!done) return false;
    if (::rmdir(entry.c_str()) != 0) {
      error = SystemError(errno);
      return false;
    }
    return true;
  }
  // Without PurgeFolders a directory arrives here too; unlink refuses it on Linux, and the entry
  // is reported as failed.
  if (::unlink(entry.c_str()) != 0) {
    error = SystemError(errno);
    return false;
  }
  ++count;
  return true;
}

bool TKWFileSetDeleteAction::DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) {
  // The group is closed on every way out, before the closing line.
  struct TGroup {
    TKWFileSetDeleteAction& Action;
    bool Open = true;
    void Close() {
      if (Open) Action.EndMessageGroup(TStatusTag::Information);
      Open = false;
    }
    ~TGroup() { Close(); }
  };
  StartMessageGroup("Files deleted", gtMessages, TStatusTag::Information);
  TGroup group{*this};
  int count = 0;
  for (const auto& file : fileSet->GetFileList()) {
    std::string error;
    if (DeleteEntry(file.Path, count, error)) {
      if (FLogEachFileDelete) SendMessage("Deleted: " + file.Path, TStatusTag::Information);
      continue;
    }
    // A failure ends the run at this entry unless failures are ignored. Then it is logged as
    // information and the action still succeeds: 5 files with one failure end in "Deleted 4
    // files."
    const std::string text = "Delete failed (" + error + ") : " + file.Path;
    if (!FIgnoreDeleteFailures) {
      SendMessage(text, TStatusTag::Error);
      group.Close();
      return false;
    }
    SendMessage(text, TStatusTag::Information);
  }
  // Closed by hand so that the total appears after the group and not inside it.
  group.Close();
  SendMessage("Deleted " + IntToStr(count) + " files.", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::FileSetDeleteAction {

void RegisterAction() { Orvel::RegisterAction<TKWFileSetDeleteAction>("File Sets", "FILESETDELETE"); }

} // namespace Orvel::Actions::FileSetDeleteAction
