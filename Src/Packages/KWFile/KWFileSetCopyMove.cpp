/*
 * Copies or moves the files of a file set one by one into a destination folder, with progress
 * measured against the byte size of the whole set. DoFileSetOperation resets the counters, reads
 * the set and works out a target for each file; DoFileOperation then applies the overwrite rule
 * and transfers that file. ProgressCallback combines the bytes of finished files with those of the
 * current one. Failures travel as exceptions up to DoFileSetOperation, which reports them and
 * returns false, so the first failing file ends the run and files already transferred stay at
 * their targets.
 */
#include "KWFileSetCopyMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "KWCopyMove.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

// A type of its own lets DoFileSetOperation show these complete texts as they are, while other
// exceptions get a general prefix.
ORVEL_DEFINE_EXCEPTION(ECopyMoveError);

ORVEL_DEFINE_CLASS(TKWFileSetCopyMoveAction, b) {
  using C = TKWFileSetCopyMoveAction;
  KWActionInfo(b, "FileSet Copy/Move");
  b.ClassAttr<SerializeAsAttribute>("action.fileset.copymove");
  b.Prop("DestinationFolder", &C::FDestinationFolder);
  b.Prop("RecreateHierarchy", &C::FRecreateHierarchy);
  b.Prop("Move", &C::FMove);
  b.Prop("FailIfFileNotFound", &C::FFailIfFileNotFound);
  b.Prop("RefreshBefore", &C::FRefreshBefore);
  b.Prop("OverwriteMode", &C::FOverwriteMode).Default(owFail);
  b.Prop("ClearAttributes", &C::FClearAttributes);
}

// Termination is polled between files and handed to CopyFileContents as a callback.
TKWFileSetCopyMoveAction::TKWFileSetCopyMoveAction() { SetCanTerminate(true); }
TKWFileSetCopyMoveAction::~TKWFileSetCopyMoveAction() = default;

std::string TKWFileSetCopyMoveAction::GetFormattedDescription() const {
  if (GetFileSetName().empty()) return TFileSetBaseAction::GetFormattedDescription();
  return (FMove ? "FileSet Move [ " : "FileSet Copy [ ") + GetFileSetName() + " ]";
}

// Both counts concern the current file only. The total is kept in FCurrentSize because
// DoFileOperation adds it to FBytesDone once the file is finished.
void TKWFileSetCopyMoveAction::ProgressCallback(uint64_t total, uint64_t done) {
  FCurrentSize = static_cast<int64_t>(total);
  // With a set of 1000 bytes, 300 finished and 350 done of the current file, this gives 650 / 1000
  // * 100 = 65. A set of size zero stays at 0 instead of dividing by zero.
  const int percent =
      FSetSize > 0 ? static_cast<int>(std::lround(static_cast<double>(FBytesDone + static_cast<int64_t>(done)) / FSetSize * 100))
                   : 0;
  // A large file can call back many times within one percent; only a changed value is sent on.
  if (percent == FLastPercent) return;
  FLastPercent = percent;
  SendProgress(FProgressText, percent);
}

void TKWFileSetCopyMoveAction::DoFileOperation(const std::string& source, const std::string& target) {
  FProgressText = GetVerb() + " " + source + " to " + target + "...";
  SendMessage(FProgressText, TStatusTag::Information);
  SendProgress(FProgressText, FLastPercent);
  const std::string dir = DirectoryPart(target);
  std::error_code ec;
  // create_directories also returns false without an error when there was nothing left to create,
  // so only a set error code counts as failure.
  if (!dir.empty() && !DirectoryExists(dir) && !std::filesystem::create_directories(dir, ec) && ec)
    throw ECopyMoveError("Error : Unable to create directory " + dir + " - " + ErrorText(ec.value()));
  struct stat st {};
  // lstat looks at the entry itself, so a dangling link at the target also counts as an existing
  // destination.
  if (::lstat(target.c_str(), &st) == 0) {
    if (FOverwriteMode == owFail) throw ECopyMoveError("Error : Destination file " + target + " already exists.");
    // Returning normally lets the set continue with its next file.
    if (FOverwriteMode == owIgnore) {
      SendMessage("(Destination file already exists. Skipping.)", TStatusTag::Warning);
      return;
    }
    SendMessage("Overwriting destination file " + target, TStatusTag::Warning);
    constexpr mode_t writeBits = S_IWUSR | S_IWGRP | S_IWOTH;
    // Read-only means a regular file with no write bit for anyone: 0444 qualifies, 0464 does not.
    // owOverwrite stops here, while owReadOnly goes on and adds the owner's write bit, turning
    // 0444 into 0644.
    if (S_ISREG(st.st_mode) && (st.st_mode & writeBits) == 0) {
      if (FOverwriteMode == owOverwrite) throw ECopyMoveError("Error : Destination file " + target + " is read only.");
      if (::chmod(target.c_str(), st.st_mode | S_IWUSR) != 0)
        throw ECopyMoveError("Error : Unable to write to destination file " + target + ". " + ErrorText(errno));
    }
  }
  std::string error;
  bool ok = false;
  if (FMove) {
    // A rename on one file system; elsewhere a copy that reaches the disk, then the source goes.
    const unsigned flags = FOverwriteMode == owFail ? RENAME_NOREPLACE : 0;
    // With owFail the kernel itself refuses to replace a target that appeared after the lstat
    // check above.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), flags) == 0) {
      ok = true;
      // A rename transfers no bytes and so never calls back; reporting the full size once keeps
      // the set's progress moving.
      if (::stat(target.c_str(), &st) == 0) ProgressCallback(static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_size));
    } else if (errno == EXDEV) {
      // EXDEV means source and target lie on different file systems. The && order matters: the
      // source is unlinked only after the copy has reported Copied.
      ok = KWCopyMove::CopyFileContents(source, target, true, [this] { return GetTerminated(); },
                                        [this](uint64_t total, uint64_t done) { ProgressCallback(total, done); },
                                        error) == KWCopyMove::TCopyResult::Copied &&
           ::unlink(source.c_str()) == 0;
      if (!ok && error.empty()) error = ErrorText(errno);
    } else {
      error = ErrorText(errno);
    }
  } else {
    ok = KWCopyMove::CopyFileContents(source, target, false, [this] { return GetTerminated(); },
                                      [this](uint64_t total, uint64_t done) { ProgressCallback(total, done); },
                                      error) == KWCopyMove::TCopyResult::Copied;
  }
  // When the plain copy fails without giving a text, the message falls back to the one for
  // ECANCELED.
  if (!ok) throw ECopyMoveError("Error : Unable to copy file. Received " + (error.empty() ? ErrorText(ECANCELED) : error));
  // No attributes at all: nothing read-only about the new file.
  if (FClearAttributes && ::stat(target.c_str(), &st) == 0 && ::chmod(target.c_str(), st.st_mode | S_IWUSR) != 0)
    throw ECopyMoveError("Error : Could not clear attributes on destination file. Received " + ErrorText(errno));
  // From here on the next file's progress starts after this one's bytes.
  FBytesDone += FCurrentSize;
}

bool TKWFileSetCopyMoveAction::DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) {
  try {
    // The counters are members, so values from an earlier run of the same action would otherwise
    // leak into this one.
    FBytesDone = FCurrentSize = FSetSize = 0;
    FLastPercent = 0;
    FProgressText.clear();
    // The refresh has to come before the size and the file list are read, or both would describe
    // the old contents.
    if (FRefreshBefore) {
      SendMessage("Refreshing file list...", TStatusTag::Information);
      fileSet->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
    }
    FSetSize = fileSet->GetTotalSize();
    std::string destination;
    if (!TryExpandExpression("Destination Folder", FDestinationFolder, destination, true)) return false;
    destination = WithTrailingDelimiter(destination);
    const std::string base = fileSet->GetExpandedBaseDirectory();
    std::vector<std::string> files;
    // The paths are collected first, which gives the group title its count and keeps the loop
    // independent of the set's own list.
    for (const auto& entry : fileSet->GetFileList()) files.push_back(entry.Path);
    StartMessageGroup(GetVerb() + " " + std::to_string(files.size()) + " files", gtMessages, TStatusTag::Information);
    // The destructor closes the message group on every way out of the loop, including a
    // termination or an exception. Unwinding runs before the handlers below, so their error
    // message comes after the group has ended.
    struct TGroupEnd {
      TKWAction& A;
      ~TGroupEnd() { A.EndMessageGroup(TStatusTag::Information); }
    } groupEnd{*this};
    for (const auto& file : files) {
      if (GetTerminated()) return false;
      // FileExists accepts regular files only, so a listed path that is now a folder or a dangling
      // link is treated as not found too.
      if (!KWFileUtils::FileExists(file)) {
        if (FFailIfFileNotFound) throw ECopyMoveError("File not found : " + file);
        SendMessage("Skipping file not found : " + file, TStatusTag::Warning);
        continue;
      }
      const size_t pos = base.empty() ? std::string::npos : file.find(base);
      if (pos == std::string::npos && FRecreateHierarchy)
        SendMessage("WARNING : File " + file + " not contained within FileSet base directory. Cannot recreate "
                    "hierarchy. File will be copied to root of target directory.",
                    TStatusTag::Warning);
      // The flat target is the default and stays in force whenever no hierarchy can be rebuilt.
      std::string target = destination + NamePart(file);
      if (FRecreateHierarchy && pos != std::string::npos) {
        // The base is matched with its delimiter, so that it ends at a folder boundary. With base
        // "/src" and destination "/out/", "/src/a/b.txt" becomes "/out/a/b.txt"; "/src2/b.txt"
        // contains "/src" but not "/src/" and keeps the flat target "/out/b.txt".
        const std::string prefix = WithTrailingDelimiter(base);
        const size_t at = file.find(prefix);
        target = at == std::string::npos ? target : file.substr(0, at) + destination + file.substr(at + prefix.size());
      }
      DoFileOperation(file, target);
    }
    SendMessage("Finished " + GetVerb() + " files in FileSet " + GetFileSetName(), TStatusTag::Success);
    return true;
  } catch (const ECopyMoveError& e) {
    SendMessage(e.what(), TStatusTag::Error);
  } catch (const std::exception& e) {
    SendMessage(std::string("An error occurred : ") + e.what(), TStatusTag::Error);
  }
  return false;
}

void TKWFileSetCopyMoveAction::GetPropertyAlias(TStringList& list) const {
  TFileSetBaseAction::GetPropertyAlias(list);
  // Each line pairs a property name, spelled as in the class registration, with its label.
  AddLines(list, {"DestinationFolder=Destination Folder", "RecreateHierarchy=Recreate Hierarchy", "Move=Move Files",
                  "FailIfFileNotFound=Fail if file not found", "RefreshBefore=Refresh before copy/move",
                  "OverwriteMode=Overwrite mode", "ClearAttributes=Clear attributes", "FileSetName=FileSet name"});
}

void TKWFileSetCopyMoveAction::GetPropertyHelp(TStringList& list) const {
  TFileSetBaseAction::GetPropertyHelp(list);
  AddLines(list,
           {"DestinationFolder=The new location to move or copy the files to",
            "RecreateHierarchy=If this option is not set, then all the files in the FileSet (regardless of their path) "
            "will be placed in the destination directory",
            "Move=Set this to Move files, otherwise a copy will be performed",
            "FailIfFileNotFound=The action will fail if any of the files in the FileSet are not found when performing "
            "the copy or move",
            "RefreshBefore=If this option is set the FileSet will be refreshed before this action runs.  This means it "
            "will be recreated by using the patterns/filters from the FileSet Define action.",
            "OverwriteMode=Select what you would like the action to do if files of the same name are found in the "
            "destination directory",
            "ClearAttributes=This option removes the following flags from the newly created files: ReadOnly, System, "
            "Hidden, Archive",
            "FileSetName=The name of the FileSet to use"});
}

} // namespace Orvel
