#include "KWDeleteFilesAction.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

ORVEL_DEFINE_CLASS(TCustomDeleteFilesAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TDeleteFilesAction, b) {
  using C = TCustomDeleteFilesAction;
  KWActionInfo(b, "Delete File(s)");
  b.ClassAttr<SerializeAsAttribute>("action.files.delete");
  b.Prop("FileSpec", &C::FFileSpec);
  b.Prop("DeleteReadOnly", &C::FDeleteReadOnly);
  b.Prop("DeleteHidden", &C::FDeleteHidden);
  b.Prop("FailIfNoFile", &C::FFailIfNoFile);
}

TCustomDeleteFilesAction::~TCustomDeleteFilesAction() = default;
TDeleteFilesAction::~TDeleteFilesAction() = default;

bool TCustomDeleteFilesAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return Require(error, FFileSpec.empty(), "File Pattern", "The file pattern has not been set");
}

// Deletes what the pattern's mask matches in its folder: plain files (hidden ones too) and links,
// never directories or special files. False after the first failure, which is logged.
bool TCustomDeleteFilesAction::DeleteMatches(const std::string& pattern, int& count) {
  const std::string dir = DirectoryPart(pattern), mask = NamePart(pattern);
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.c_str()), ::closedir);
  if (!stream) return true;
  while (dirent* entry = ::readdir(stream.get())) {
    if (!MatchSearchMask(mask, entry->d_name)) continue;
    const std::string path = dir + entry->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    int error = 0;
    if (S_ISREG(st.st_mode) && (st.st_mode & writeBits) == 0) {
      // Read-only: the bit is dropped only when asked, else the file is refused as the system would.
      if (FDeleteReadOnly) ::chmod(path.c_str(), st.st_mode | S_IWUSR);
      else error = EACCES;
    }
    if (error == 0 && ::unlink(path.c_str()) != 0) error = errno;
    if (error != 0) {
      SendMessage("Error deleting file : " + path, TStatusTag::Error);
      SendMessage("Error Reason: " + ErrorText(error), TStatusTag::Error);
      return false;
    }
    ++count;
  }
  return true;
}

bool TCustomDeleteFilesAction::Execute() {
  bool result = true;
  int count = 0;
  FFilesAffected = 0;
  std::string pattern;
  try {
    pattern = Trim(ExpandExpression(FFileSpec, true));
  } catch (const std::exception& e) {
    SendMessage("Unable to delete file: ", TStatusTag::Error);
    SendMessage(std::string("Error: ") + e.what(), TStatusTag::Error);
    return false;
  }
  if (pattern.empty()) return !FFailIfNoFile;
  const std::string dir = DirectoryPart(pattern);
  if (dir.empty() || dir == "\\") {
    SendMessage("Unable to delete files: " + pattern, TStatusTag::Error);
    SendMessage("File pattern must include a path", TStatusTag::Error);
    result = false;
  } else {
    SendMessage("Deleting files matching the pattern: " + pattern, TStatusTag::Information);
    result = DeleteMatches(pattern, count);
  }
  FFilesAffected = count;
  if (count == 0 && FFailIfNoFile) {
    SendMessage("Failing because 0 files deleted.", TStatusTag::Error);
    return false;
  }
  if (result) SendMessage(count == 1 ? std::string("1 file deleted.") : std::to_string(count) + " files deleted.",
                          TStatusTag::Success);
  return result;
}

void TCustomDeleteFilesAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Delete Files]", "FileSpec=File pattern", "DeleteReadOnly=Delete read only files",
                           "DeleteHidden=Delete hidden files", "FailIfNoFile=Fail if no file"});
}

void TCustomDeleteFilesAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"FileSpec=Either specify the name/path of a file, or use a file pattern that includes wild cards (* or ?)",
        "DeleteReadOnly=Force deletion of files marked as Read Only",
        "DeleteHidden=Force deletion of files marked as Hidden",
        "FailIfNoFile=Force the action to fail if no files are deleted"});
}

} // namespace Orvel
