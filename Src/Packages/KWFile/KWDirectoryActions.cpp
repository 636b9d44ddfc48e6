#include "KWDirectoryActions.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileOptions.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

namespace KWDirectoryActions {

namespace {

constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string Join(const std::string& dir, const std::string& name) { return WithTrailingDelimiter(dir) + name; }

[[noreturn]] void RaiseEntryError(bool clean, const char* what, const std::string& path, int code) {
  if (clean) throw EOSError("System Error.  Code: " + std::to_string(code) + ".\r\n" + ErrorText(code));
  throw Exception(std::string("Error deleting ") + what + " : [" + path + "] \r\n" + ErrorText(code));
}

} // namespace

bool RemoveDirWithRetry(TKWAction& action, const std::string& dir, uint32_t retryMs, int& error) {
  if (::rmdir(dir.c_str()) == 0) return true;
  error = errno;
  action.SendMessage(ErrorText(error) + " : Retrying..", TStatusTag::Warning);
  TKWAction::Sleep(retryMs);
  if (::rmdir(dir.c_str()) == 0) return true;
  error = errno;
  return !std::filesystem::exists(std::filesystem::symlink_status(dir));
}

void TTreeDeleter::Delete(const std::string& dir) {
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), ::closedir);
  if (!stream) return; // nothing found: nothing happens
  const int fd = ::dirfd(stream.get());
  while (dirent* entry = ::readdir(stream.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = Join(dir, name);
    unsigned char type = entry->d_type;
    struct stat st {};
    const bool needStat = type == DT_UNKNOWN || (type == DT_REG && !DeleteReadOnly && !CleanErrors);
    if (needStat) {
      if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    if (type != DT_DIR) {
      // A file, or a link of any kind: the entry itself goes. A file without write bits is
      // read-only: refused unless the action may delete read-only files.
      if (LogDeletedFiles) Action.SendMessage("Deleting " + path + "...", TStatusTag::Information);
      if (type == DT_REG && !DeleteReadOnly && !CleanErrors && (st.st_mode & kWriteBits) == 0)
        RaiseEntryError(false, "file", path, EACCES);
      if (::unlinkat(fd, entry->d_name, 0) != 0 && errno != ENOENT) RaiseEntryError(CleanErrors, "file", path, errno);
      continue;
    }
    if (LogDeletedFiles) Action.SendMessage("Recursing directory " + Join(path, "*.*") + "...", TStatusTag::Information);
    Delete(path);
    if (LogDeletedFiles) Action.SendMessage("Removing directory " + path, TStatusTag::Information);
    if (EnableDelay) TKWAction::Sleep(KWFileOptions()->DirDelayMs());
    int error = 0;
    if (!RemoveDirWithRetry(Action, path, KWFileOptions()->TreeRetryMs(), error)) {
      TKWAction::Sleep(KWFileOptions()->DirDelayMs());
      // A subdirectory that stays for another reason is left; the top directory's removal then fails.
      if ((error == ENOENT || error == ENOTDIR) && std::filesystem::exists(std::filesystem::symlink_status(path)))
        RaiseEntryError(CleanErrors, "directory", path, error);
    }
  }
}

} // namespace KWDirectoryActions

using namespace KWDirectoryActions;

ORVEL_DEFINE_CLASS(TFileOrDirectoryAction, b) {
  b.Prop("FileOrDirectory", &TFileOrDirectoryAction::FFileOrDirectory);
  b.Prop("Force", &TFileOrDirectoryAction::FForce);
}

ORVEL_DEFINE_CLASS(TCreateDirectoryAction, b) {
  KWActionInfo(b, "Create Directory", "Folder");
  b.ClassAttr<SerializeAsAttribute>("action.directory.create");
}

ORVEL_DEFINE_CLASS(TDeleteDirectoryAction, b) {
  using C = TDeleteDirectoryAction;
  KWActionInfo(b, "Delete Directory", "Folder");
  b.ClassAttr<SerializeAsAttribute>("action.directory.delete");
  b.Prop("DeleteTree", &C::FDeleteTree);
  b.Prop("DeleteReadOnly", &C::FDeleteReadOnly);
  b.Prop("DeleteHidden", &C::FDeleteHidden);
  b.Prop("LogDeletedFiles", &C::FLogDeletedFiles);
  b.Prop("EnableDelay", &C::FEnableDelay);
  b.Prop("FailIfNoDirectory", &C::FFailIfNoDirectory);
}

TFileOrDirectoryAction::~TFileOrDirectoryAction() = default;
TCreateDirectoryAction::~TCreateDirectoryAction() = default;
TDeleteDirectoryAction::~TDeleteDirectoryAction() = default;

void TFileOrDirectoryAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("Force=Use Force Directories to create a directory and all parent directories that do not already exist.");
}

// ---- Create Directory

bool TCreateDirectoryAction::Execute() {
  std::string dir;
  try {
    dir = ExpandExpression(FFileOrDirectory, true);
    if (Trim(dir).empty()) return true;
    if (DirectoryExists(dir)) {
      SendMessage("Directory already exists: " + dir, TStatusTag::Success);
      return true;
    }
    std::error_code ec;
    bool made = FForce ? std::filesystem::create_directories(dir, ec) : std::filesystem::create_directory(dir, ec);
    if (made && !ec) {
      SendMessage("Created directory: " + dir, TStatusTag::Success);
      return true;
    }
    SendMessage("Unable to create directory: " + dir, TStatusTag::Error);
    std::string reason = Trim(ec ? ErrorText(ec.value()) : std::string());
    if (!reason.empty()) SendMessage(reason, TStatusTag::Error);
    return false;
  } catch (const std::exception& e) {
    SendMessage("Error creating directory: " + dir, TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

bool TCreateDirectoryAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFileOrDirectory.empty(), "Directory", "The name of the directory to create has not been set");
}

void TCreateDirectoryAction::GetPropertyAlias(TStringList& list) const {
  TFileOrDirectoryAction::GetPropertyAlias(list);
  list.Add("[Create Directory]");
  list.SetValue("FileOrDirectory", "Directory");
  list.Add("Force=Force Directories");
}

void TCreateDirectoryAction::GetPropertyHelp(TStringList& list) const {
  TFileOrDirectoryAction::GetPropertyHelp(list);
  list.Add("FileOrDirectory=The name of the new directory to create.");
  list.Add("Force=Force directories will create the directory and all parent directories that do not already exist.");
}

// ---- Delete Directory

std::string TDeleteDirectoryAction::GetFormattedDescription() const {
  return (FDeleteTree ? "Delete Tree [ " : "Delete Directory [ ") + FFileOrDirectory + " ]";
}

bool TDeleteDirectoryAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFileOrDirectory.empty(), "Directory", "The directory to delete has not been set");
}

bool TDeleteDirectoryAction::Execute() {
  std::string dir;
  try {
    dir = ExpandExpression(FFileOrDirectory, true);
    if (!DirectoryExists(dir)) {
      SendMessage("Delete directory not necessary because directory does not exist: " + dir, TStatusTag::Success);
      return !FFailIfNoDirectory;
    }
    // Read-only is the want of write bits; hidden is the name and cannot be cleared.
    struct stat st {};
    if (FDeleteReadOnly && ::stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0)
      ::chmod(dir.c_str(), st.st_mode | S_IWUSR);
    if (FDeleteTree) {
      TTreeDeleter deleter{*this};
      deleter.DeleteReadOnly = FDeleteReadOnly;
      deleter.LogDeletedFiles = FLogDeletedFiles;
      deleter.EnableDelay = FEnableDelay;
      deleter.Delete(dir);
    }
    if (FEnableDelay) Sleep(KWFileOptions()->DirDelayMs());
    int error = 0;
    // The directory counts as deleted only when it is gone.
    if (!RemoveDirWithRetry(*this, dir, KWFileOptions()->DirRetryMs(), error))
      throw Exception("Error deleting directory : [" + ErrorText(error) + "] ");
    SendMessage("Directory deleted: " + dir, TStatusTag::Success);
    return true;
  } catch (const std::exception& e) {
    SendMessage(e.what(), TStatusTag::Error);
    SendMessage("Failed to delete directory : " + dir, TStatusTag::Error);
    return false;
  }
}

void TDeleteDirectoryAction::GetHiddenProperties(TStringList& list) const {
  TFileOrDirectoryAction::GetHiddenProperties(list);
  list.Add("Force");
}

void TDeleteDirectoryAction::GetPropertyAlias(TStringList& list) const {
  TFileOrDirectoryAction::GetPropertyAlias(list);
  AddLines(list, {"[Delete Directory]", "FileOrDirectory=Directory", "DeleteTree=Delete Tree",
                           "DeleteReadOnly=Delete read only directories", "DeleteHidden=Delete hidden directories",
                           "LogDeletedFiles=Log Deleted Files"});
}

void TDeleteDirectoryAction::GetPropertyHelp(TStringList& list) const {
  TFileOrDirectoryAction::GetPropertyHelp(list);
  AddLines(list, {"FileOrDirectory=The name of the directory to delete",
        "DeleteTree=Set this if the directory is not empty and all files and subdirectories will also be deleted",
        "DeleteReadOnly=Delete Read Only Files, only has any affect when Delete Tree is True",
        "DeleteHidden=Hidden directories will usually cause the action to fail, setting this will force hidden "
        "directories to be deleted",
        "LogDeletedFiles=Records the name of each file and subdirectory deleted"});
}

} // namespace Orvel
