/*
 * Gives scripts an automation object to test, list, copy, move, delete and open files and folders.
 * TFileSystemObject::InvokeMethodOrGet picks the method by its id, checks the argument count and
 * passes the converted arguments to the free functions above it, which raise a script error on
 * failure. Copy, move and delete first collect their entries through Sources and then treat them
 * one by one, so an error leaves the earlier entries done. Files and folders are handed out as
 * TScriptFileItem, which keeps a path and a kind but no file data.
 */
#include "Core/Scripting/Orvel.Core.Platform.FileSystemObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>

#include "Core/Scripting/Orvel.Core.Platform.TextStream.h"
#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.FileMask.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

// ---- Paths ("/" separated, as written by the script) ---------------------------------------------------

std::string WithoutTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // "/a/b//" gives "/a/b"; the size test keeps the root, so "//" gives "/".
  return p;
}

std::string NameOf(const std::string& path) {
  const std::string p = WithoutTrailingSlash(path);
  // The root has no name of its own, so callers get an empty text for it; "a/b/" gives "b".
  if (p == "/") return "";
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string ParentOf(const std::string& path) {
  const std::string p = WithoutTrailingSlash(path);
  const auto slash = p.rfind('/');
  if (slash == std::string::npos || p == "/") return "";
  // "/a" lies in the root, where cutting at the slash would give an empty text, which here means
  // no folder part at all.
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::string name = NameOf(path);
  // The last dot counts: "a.tar.gz" splits into "a.tar" and "gz". A name such as ".profile" has an
  // empty base and the extension "profile".
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = NameOf(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder adds no slash, so a bare name stays relative and does not turn into a path
  // under the root.
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  // Exactly one slash joins the parts: "a/" and "/b" give "a/b", and so do "a" and "b".
  const bool a = folder.back() == '/', b = name.front() == '/';
  if (a && b) return folder + name.substr(1);
  return a || b ? folder + name : folder + "/" + name;
}

std::string AbsolutePath(const std::string& path) {
  fs::path p = path.empty() ? fs::current_path() : fs::path(path);
  if (p.is_relative()) p = fs::current_path() / p;
  // The path is worked out as text alone: "/a/./b/../c/" becomes "/a/c" whether or not it exists,
  // and a link in place of "b" is not followed.
  return WithoutTrailingSlash(p.lexically_normal().string());
}

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// ---- File facts ------------------------------------------------------------------------------------------

bool StatOf(const std::string& path, struct stat& st) { return !path.empty() && stat(path.c_str(), &st) == 0; }

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder here.
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st;
  // Whatever is there and is no folder counts as a file, devices and pipes included. A link whose
  // target is missing is neither file nor folder.
  return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a link without a target still occupies its name. The checks
  // for a free target rely on this.
  return !path.empty() && lstat(path.c_str(), &st) == 0;
}

// A name without a folder part lies in the current directory.
bool ParentExists(const std::string& path) {
  const std::string parent = ParentOf(path);
  return parent.empty() || IsFolder(parent);
}

// Read-only: no write permission for anyone.
bool IsReadOnly(const std::string& path) {
  struct stat st;
  // Looks at the mode bits, not at what the current user may do: 0444 is read-only, 0644 is not. A
  // missing path answers false.
  return StatOf(path, st) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool ContainsReadOnly(const std::string& folder) {
  std::error_code ec;
  // Looks at all levels below the folder but not at the folder's own mode. Links are left out
  // because deleting one does not touch its target.
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_symlink() && IsReadOnly(it->path().string())) return true;
  return false;
}

// The paths a copy, move or delete names: the path itself, or the matches of a wildcard last
// part of the wanted kind. Nothing there raises `missingError`.
std::vector<std::string> Sources(const std::string& pattern, bool folders, int32_t missingError) {
  const std::string name = NameOf(pattern);
  if (!HasWildcards(name)) {
    // Without wildcards the kind must fit: a folder named in a file call raises the same error as
    // a missing file.
    if (folders ? !IsFolder(pattern) : !IsFile(pattern)) RaiseScriptError(missingError);
    return {WithoutTrailingSlash(pattern)};
  }
  const std::string parent = ParentOf(pattern);
  if (!parent.empty() && !IsFolder(parent)) RaiseScriptError(kErrPathNotFound);
  std::vector<std::string> found;
  std::error_code ec;
  // A bare pattern such as "x*.txt" searches the current directory, yet Join with the empty parent
  // keeps the results as bare names. A folder that cannot be opened yields no entries and so ends
  // in `missingError`.
  for (const auto& entry : fs::directory_iterator(parent.empty() ? "." : parent, ec)) {
    const std::string entryName = entry.path().filename().string();
    const std::string path = Join(parent, entryName);
    if (MatchFileMask(name, entryName) && (folders ? IsFolder(path) : IsFile(path))) found.push_back(path);
  }
  if (found.empty()) RaiseScriptError(missingError);
  // A directory is listed in no fixed order; sorting makes the order of work, and so the entry at
  // which an error stops it, repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

void CopyOneFile(const std::string& from, const std::string& to, bool overwrite) {
  if (Exists(to)) {
    if (!overwrite) RaiseScriptError(kErrFileExists);
    // Overwriting does not extend to a folder or a read-only file: both are refused even when
    // `overwrite` is true.
    if (IsFolder(to) || IsReadOnly(to)) RaiseScriptError(kErrPermissionDenied);
  }
  if (!ParentExists(to)) RaiseScriptError(kErrPathNotFound);
  std::error_code ec;
  // The cases that must not overwrite have left by now, so the copy may replace what is there.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) RaiseFileError(ec.value(), kErrPathNotFound);
}

// Copies a folder's content into `to` (made when missing). Links are copied as links, never
// followed.
void CopyTree(const std::string& from, const std::string& to, bool overwrite) {
  if (IsFile(to)) RaiseScriptError(kErrFileExists);
  std::error_code ec;
  // Links are resolved first, so that a target reached through a link is compared by its real
  // place; the weak form allows a target that does not exist yet. From "/a/b" to "/a/b/c" the
  // relative path is "c", to the folder itself it is ".", and both are refused; to "/a/x" it is
  // "../x" and passes.
  const fs::path source = fs::weakly_canonical(from, ec), target = fs::weakly_canonical(to, ec);
  const auto rel = target.lexically_relative(source);
  // A folder copied into itself would grow for ever.
  if (!rel.empty() && *rel.begin() != "..") RaiseScriptError(kErrPermissionDenied);
  // An existing target folder is kept and merged into. A missing one is made, but only its last
  // level: the parent must be there.
  if (!IsFolder(to)) {
    if (!ParentExists(to)) RaiseScriptError(kErrPathNotFound);
    if (mkdir(to.c_str(), 0755) != 0) RaiseFileError(errno, kErrPathNotFound);
  }
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string src = Join(from, name), dst = Join(to, name);
    // Links are tested first because is_directory follows them; a link to a folder would otherwise
    // be copied as a whole tree.
    if (entry.is_symlink()) {
      if (Exists(dst) && !overwrite) RaiseScriptError(kErrFileExists);
      // copy_symlink does not replace an existing entry, so the old one goes first. If it cannot
      // be removed, copy_symlink fails on the occupied name and sets `ec` itself.
      fs::remove(dst, ec);
      fs::copy_symlink(src, dst, ec);
      if (ec) RaiseFileError(ec.value(), kErrPathNotFound);
    } else if (entry.is_directory()) {
      CopyTree(src, dst, overwrite);
    } else {
      CopyOneFile(src, dst, overwrite);
    }
  }
  // A source that cannot be opened makes the loop run zero times; `ec` tells this from an empty
  // folder.
  if (ec) RaiseFileError(ec.value(), kErrPathNotFound);
}

// rename(2); across file systems a copy, flushed, then the source removed.
void MoveEntry(const std::string& from, const std::string& to, bool folder) {
  // rename would silently replace an existing file, so the caller must have checked that `to` is
  // free, as MoveEntries does.
  if (rename(from.c_str(), to.c_str()) == 0) return;
  if (errno != EXDEV) RaiseFileError(errno, folder ? kErrPathNotFound : kErrFileNotFound);
  if (folder) {
    CopyTree(from, to, false);
  } else {
    CopyOneFile(from, to, false);
    // Asks the system to put the copied file on disk before the source is removed. A descriptor
    // opened for reading is enough for fsync.
    const int fd = open(to.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      fsync(fd);
      close(fd);
    }
  }
  std::error_code ec;
  // Reached only when the copy raised no error, so a failed copy leaves the source in place.
  fs::remove_all(from, ec);
  if (ec) RaiseFileError(ec.value(), kErrPathNotFound);
}

// Where each source goes: into the destination folder when the source has wildcards or the
// destination ends with "/", else to the destination itself.
std::string TargetOf(const std::string& sourcePattern, const std::string& source, const std::string& dest) {
  // "d/x1.txt" found by "d/x*.txt" goes to "e/x1.txt" for the destination "e" as well as "e/".
  // Named directly with the destination "e", the target is "e" itself.
  if (HasWildcards(NameOf(sourcePattern)) || (!dest.empty() && dest.back() == '/')) return Join(WithoutTrailingSlash(dest), NameOf(source));
  return dest;
}

void CopyFiles(const std::string& pattern, const std::string& dest, bool overwrite) {
  const auto sources = Sources(pattern, false, kErrFileNotFound);
  const bool intoFolder = HasWildcards(NameOf(pattern)) || (!dest.empty() && dest.back() == '/');
  // The destination folder is not made here. An empty destination with a wildcard source also ends
  // in this error.
  if (intoFolder && !IsFolder(WithoutTrailingSlash(dest))) RaiseScriptError(kErrPathNotFound);
  for (const auto& src : sources) CopyOneFile(src, TargetOf(pattern, src, dest), overwrite);
}

void CopyFolders(const std::string& pattern, const std::string& dest, bool overwrite) {
  // With the destination "e/" the folder "d/a" is copied to "e/a". CopyTree can make "a" but not
  // "e", which must exist.
  for (const auto& src : Sources(pattern, true, kErrPathNotFound)) CopyTree(src, TargetOf(pattern, src, dest), overwrite);
}

void MoveEntries(const std::string& pattern, const std::string& dest, bool folders) {
  for (const auto& src : Sources(pattern, folders, folders ? kErrPathNotFound : kErrFileNotFound)) {
    const std::string target = TargetOf(pattern, src, dest);
    // A move has no overwrite option: any entry of that name stops it, a link without a target
    // included. The test is made per entry, so two sources with one target cannot replace each
    // other.
    if (Exists(target)) RaiseScriptError(kErrFileExists);
    if (!ParentExists(target)) RaiseScriptError(kErrPathNotFound);
    MoveEntry(src, target, folders);
  }
}

void DeleteEntries(const std::string& pattern, bool folders, bool force) {
  for (const auto& path : Sources(pattern, folders, folders ? kErrPathNotFound : kErrFileNotFound)) {
    // For a folder the whole tree is searched before anything in it is removed, so a refusal
    // leaves that folder complete.
    if (!force && (folders ? ContainsReadOnly(path) : IsReadOnly(path))) RaiseScriptError(kErrPermissionDenied);
    std::error_code ec;
    // remove_all takes links away without following them.
    folders ? fs::remove_all(path, ec) : fs::remove(path, ec);
    if (ec) RaiseFileError(ec.value(), kErrPermissionDenied);
  }
}

// A mounted folder: the root, or a folder on another device than its parent.
bool IsMountPoint(const std::string& path) {
  struct stat st, up;
  if (!StatOf(path, st) || !S_ISDIR(st.st_mode) || !StatOf(Join(path, ".."), up)) return false;
  // The root is its own parent, so there the inode numbers agree while the devices do not differ.
  // Any other folder has to differ in device.
  return st.st_dev != up.st_dev || st.st_ino == up.st_ino;
}

std::string TempName() {
  // One generator per thread needs no lock.
  static thread_local std::mt19937 random{std::random_device{}()};
  char buf[16];
  // The mask leaves 20 bits, which is five hex digits: 0x1A2B gives "rad01A2B.tmp", 12 characters
  // and the end mark in a buffer of 16. This makes a name only; no file is created and none is
  // looked for.
  std::snprintf(buf, sizeof buf, "rad%05X.tmp", static_cast<unsigned>(random() & 0xFFFFF));
  return buf;
}

// ---- File and Folder objects --------------------------------------------------------------------------

enum : TDispID {
  // Path has the id of the default member, so a script that calls the object itself gets its path.
  kItemPath = DISPID_VALUE, kItemName = 1, kItemSize, kItemDateCreated, kItemDateLastModified, kItemAttributes,
  kItemParentFolder, kItemFiles, kItemSubFolders
};

constexpr TScriptMember kFileMembers[] = {
    {"Path", kItemPath, TDispMemberKind::dmkProperty},
    {"Name", kItemName, TDispMemberKind::dmkProperty},
    {"Size", kItemSize, TDispMemberKind::dmkProperty},
    {"DateCreated", kItemDateCreated, TDispMemberKind::dmkProperty},
    {"DateLastModified", kItemDateLastModified, TDispMemberKind::dmkProperty},
    {"Attributes", kItemAttributes, TDispMemberKind::dmkProperty},
    {"ParentFolder", kItemParentFolder, TDispMemberKind::dmkProperty},
    // Folders only
    {"Files", kItemFiles, TDispMemberKind::dmkProperty},
    {"SubFolders", kItemSubFolders, TDispMemberKind::dmkProperty},
};
// Counts the entries at the end of kFileMembers that the constructor cuts off for a file: a folder
// shows all 9, a file the first 7. A new folder-only member belongs at the end of the table and
// raises this count; one for both kinds goes before "Files".
constexpr size_t kFolderOnlyMembers = 2;

// Bits that add up: a hidden read-only folder reads 1 + 2 + 16 = 19.
constexpr int32_t kAttrReadOnly = 1, kAttrHidden = 2, kAttrDirectory = 16;

// A file or a folder by its absolute path; every property reads the file system anew.
class TScriptFileItem : public TScriptObject {
public:
  TScriptFileItem(std::string path, bool folder)
      : TScriptObject(std::span(kFileMembers).first(std::size(kFileMembers) - (folder ? 0 : kFolderOnlyMembers))),
        FPath(std::move(path)),
        FFolder(folder) {}
  ~TScriptFileItem() override = default;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) override;
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override;

private:
  struct stat Stat() const {
    struct stat st;
    // The kind is checked at each call: if a folder now stands where the file was, the file counts
    // as missing.
    if (!StatOf(FPath, st) || S_ISDIR(st.st_mode) != FFolder) RaiseScriptError(FFolder ? kErrPathNotFound : kErrFileNotFound);
    return st;
  }
  // The birth time where the file system keeps one, else the last change of the content.
  TDateTime Time(bool created) const;
  int64_t Size() const;
  Variant List(bool folders) const;

  std::string FPath;
  bool FFolder;
};

Variant ItemVariant(const std::string& path, bool folder) {
  // The path is made absolute at once, so a later change of the current directory does not move
  // the object. Whether the entry exists is left to the caller.
  return ObjectVariant(std::make_shared<TScriptFileItem>(AbsolutePath(path), folder));
}

TDateTime TScriptFileItem::Time(bool created) const {
  struct statx sx;
  if (statx(AT_FDCWD, FPath.c_str(), 0, STATX_MTIME | STATX_BTIME, &sx) != 0) RaiseFileError(errno, kErrFileNotFound);
  // stx_mask tells which fields the file system filled in; without the STATX_BTIME bit stx_btime
  // holds no usable value.
  const auto& t = created && (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime;
  return UTCToLocal(TimePointToDateTime(std::timespec{static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)}));
}

int64_t TScriptFileItem::Size() const {
  // For a folder the result is not used, but the call raises the error when the folder is gone;
  // the walk below would just give 0.
  const struct stat st = Stat();
  if (!FFolder) return st.st_size;
  int64_t total = 0;
  std::error_code ec;
  // Adds up the regular files at all levels. is_regular_file follows links, so the second test is
  // needed to keep a linked file out of the sum.
  for (fs::recursive_directory_iterator it(FPath, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) total += static_cast<int64_t>(it->file_size(ec));
  return total;
}

Variant TScriptFileItem::List(bool folders) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(FPath, ec)) {
    const std::string name = entry.path().filename().string();
    // Entries that are no folder, links without a target among them, land in the file list.
    if (IsFolder(Join(FPath, name)) == folders) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<Variant> items;
  // Items are built from the sorted names, so both lists have the same order. They are a snapshot:
  // files made later do not appear in it.
  for (const auto& name : names) items.push_back(ItemVariant(Join(FPath, name), folders));
  return ObjectVariant(std::make_shared<TScriptItemList>(std::move(items), std::move(names), folders ? kErrPathNotFound : kErrFileNotFound));
}

bool TScriptFileItem::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  // Holds for all members, as each is a property without an index.
  CheckArgCount(args, 0, 0);
  switch (id) {
    case kItemPath: result = Variant(FPath); return true;
    case kItemName: result = Variant(NameOf(FPath)); return true;
    // Passed as a double because a size may not fit into 32 bits.
    case kItemSize: result = Variant(static_cast<double>(Size())); return true;
    case kItemDateCreated:
    case kItemDateLastModified: result = Variant::FromDate(Time(id == kItemDateCreated)); return true;
    case kItemAttributes: {
      const struct stat st = Stat();
      int32_t attributes = FFolder ? kAttrDirectory : 0;
      if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
      if (NameOf(FPath).starts_with('.')) attributes |= kAttrHidden;
      result = Variant(attributes);
      return true;
    }
    case kItemParentFolder: {
      const std::string parent = ParentOf(FPath);
      // Only the root has no parent; a script gets a null object for it.
      result = parent.empty() ? Variant(std::shared_ptr<IInterface>()) : ItemVariant(parent, true);
      return true;
    }
    case kItemFiles:
    case kItemSubFolders:
      // A file does not show these members in its table; a call by id is turned down as well.
      if (!FFolder) return false;
      // List gives an empty list for a folder it cannot open, so a folder that has gone is caught
      // here.
      Stat();
      result = List(id == kItemSubFolders);
      return true;
    default: return false;
  }
}

bool TScriptFileItem::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) {
  if (id != kItemAttributes) return false;
  CheckArgCount(indexArgs, 0, 0);
  // Only read-only can be set here: hidden is the name, the others are never kept.
  const struct stat st = Stat();
  // Setting read-only takes the write bit from everyone, 0644 to 0444; clearing it gives the bit
  // back to the owner alone, so 0664 comes back as 0644. Other bits of the value are ignored.
  const mode_t mode = (IntArg({value}, 0) & kAttrReadOnly) ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
  // st_mode also carries the file type, which the mask removes: 0100644 becomes 0644, while the
  // set-id and sticky bits stay.
  if (chmod(FPath.c_str(), mode & 07777) != 0) RaiseFileError(errno, kErrFileNotFound);
  return true;
}

// ---- The object ---------------------------------------------------------------------------------------

enum : TDispID {
  // Numbering starts at 1 because 0 is the default member, which this object does not have.
  kFileExists = 1, kFolderExists, kDriveExists, kCopyFile, kCopyFolder, kMoveFile, kMoveFolder, kDeleteFile,
  kDeleteFolder, kCreateFolder, kCreateTextFile, kOpenTextFile, kGetFile, kGetFolder, kGetFileName, kGetBaseName,
  kGetExtensionName, kGetParentFolderName, kGetAbsolutePathName, kBuildPath, kGetTempName, kGetSpecialFolder
};

constexpr TScriptMember kMembers[] = {
    {"FileExists", kFileExists, TDispMemberKind::dmkMethod},
    {"FolderExists", kFolderExists, TDispMemberKind::dmkMethod},
    {"DriveExists", kDriveExists, TDispMemberKind::dmkMethod},
    {"CopyFile", kCopyFile, TDispMemberKind::dmkMethod},
    {"CopyFolder", kCopyFolder, TDispMemberKind::dmkMethod},
    {"MoveFile", kMoveFile, TDispMemberKind::dmkMethod},
    {"MoveFolder", kMoveFolder, TDispMemberKind::dmkMethod},
    {"DeleteFile", kDeleteFile, TDispMemberKind::dmkMethod},
    {"DeleteFolder", kDeleteFolder, TDispMemberKind::dmkMethod},
    {"CreateFolder", kCreateFolder, TDispMemberKind::dmkMethod},
    {"CreateTextFile", kCreateTextFile, TDispMemberKind::dmkMethod},
    {"OpenTextFile", kOpenTextFile, TDispMemberKind::dmkMethod},
    {"GetFile", kGetFile, TDispMemberKind::dmkMethod},
    {"GetFolder", kGetFolder, TDispMemberKind::dmkMethod},
    {"GetFileName", kGetFileName, TDispMemberKind::dmkMethod},
    {"GetBaseName", kGetBaseName, TDispMemberKind::dmkMethod},
    {"GetExtensionName", kGetExtensionName, TDispMemberKind::dmkMethod},
    {"GetParentFolderName", kGetParentFolderName, TDispMemberKind::dmkMethod},
    {"GetAbsolutePathName", kGetAbsolutePathName, TDispMemberKind::dmkMethod},
    {"BuildPath", kBuildPath, TDispMemberKind::dmkMethod},
    {"GetTempName", kGetTempName, TDispMemberKind::dmkMethod},
    {"GetSpecialFolder", kGetSpecialFolder, TDispMemberKind::dmkMethod},
};

Variant OpenText(const std::string& name, int32_t ioMode, bool create, int32_t format) {
  if (ioMode != kForReading && ioMode != kForWriting && ioMode != kForAppending) RaiseScriptError(kErrInvalidCall);
  if (format == 2) format = kTristateUseDefault; // the value the action scripts' constant has
  if (format != kTristateTrue && format != kTristateFalse && format != kTristateUseDefault) RaiseScriptError(kErrInvalidCall);
  // Tested before the existence check, which a folder would pass.
  if (IsFolder(name)) RaiseScriptError(kErrPermissionDenied);
  if (!Exists(name)) {
    // Tells a missing file from a missing folder on the way to it.
    if (!create) RaiseScriptError(ParentExists(name) ? kErrFileNotFound : kErrPathNotFound);
    if (!ParentExists(name)) RaiseScriptError(kErrPathNotFound);
    if (ioMode == kForReading) {
      // Reading needs a file that is there, so an empty one is made first. There is no O_TRUNC: a
      // file that appeared since the check keeps its content.
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) RaiseFileError(errno, kErrPathNotFound);
      close(fd);
    }
  } else if (ioMode != kForReading && IsReadOnly(name)) {
    RaiseScriptError(kErrPermissionDenied);
  }
  return ObjectVariant(std::make_shared<TTextStream>(name, ioMode, format));
}

} // namespace

TFileSystemObject::TFileSystemObject() : TScriptObject(kMembers) {}
TFileSystemObject::~TFileSystemObject() = default;

// Answers true once a member is handled and false for an unknown id. Methods without a value, such
// as CopyFile, leave `result` as it was.
bool TFileSystemObject::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (id) {
    case kFileExists:
    case kFolderExists:
    case kDriveExists: {
      CheckArgCount(args, 1, 1);
      const std::string path = TextArg(args, 0);
      // A drive is taken to be a mounted folder, so "/" answers true and an ordinary subfolder
      // false.
      result = Variant(id == kFileExists ? IsFile(path) : id == kFolderExists ? IsFolder(path) : IsMountPoint(path));
      return true;
    }
    case kCopyFile:
    case kCopyFolder:
      CheckArgCount(args, 2, 3);
      (id == kCopyFile ? CopyFiles : CopyFolders)(TextArg(args, 0), TextArg(args, 1), BoolArg(args, 2, true));
      return true;
    case kMoveFile:
    case kMoveFolder:
      CheckArgCount(args, 2, 2);
      MoveEntries(TextArg(args, 0), TextArg(args, 1), id == kMoveFolder);
      return true;
    case kDeleteFile:
    case kDeleteFolder:
      CheckArgCount(args, 1, 2);
      // Without the second argument read-only entries are protected.
      DeleteEntries(TextArg(args, 0), id == kDeleteFolder, BoolArg(args, 1, false));
      return true;
    case kCreateFolder: {
      CheckArgCount(args, 1, 1);
      const std::string path = TextArg(args, 0);
      // Any entry of that name counts, a file too. Just one level is made, so "a/b" needs "a" to
      // exist.
      if (Exists(path)) RaiseScriptError(kErrFileExists);
      if (!ParentExists(path)) RaiseScriptError(kErrPathNotFound);
      if (mkdir(path.c_str(), 0755) != 0) RaiseFileError(errno, kErrPathNotFound);
      result = ItemVariant(path, true);
      return true;
    }
    case kCreateTextFile: {
      CheckArgCount(args, 1, 3);
      const std::string name = TextArg(args, 0);
      // Overwriting is the default; with false as second argument an existing name is an error.
      if (Exists(name) && !BoolArg(args, 1, true)) RaiseScriptError(kErrFileExists);
      result = OpenText(name, kForWriting, true, BoolArg(args, 2, false) ? kTristateTrue : kTristateFalse);
      return true;
    }
    case kOpenTextFile:
      CheckArgCount(args, 1, 4);
      // With the name alone a script opens an existing file for reading, in the kTristateFalse
      // format.
      result = OpenText(TextArg(args, 0), IntArg(args, 1, kForReading), BoolArg(args, 2, false), IntArg(args, 3, kTristateFalse));
      return true;
    case kGetFile:
    case kGetFolder: {
      CheckArgCount(args, 1, 1);
      const std::string path = TextArg(args, 0);
      if (id == kGetFile ? !IsFile(path) : !IsFolder(path)) RaiseScriptError(id == kGetFile ? kErrFileNotFound : kErrPathNotFound);
      result = ItemVariant(path, id == kGetFolder);
      return true;
    }
    case kGetFileName:
    case kGetBaseName:
    case kGetExtensionName:
    case kGetParentFolderName:
    case kGetAbsolutePathName: {
      CheckArgCount(args, 1, 1);
      const std::string path = TextArg(args, 0);
      // These work on the text of the path alone, so the file need not exist; the absolute path
      // also depends on the current directory.
      switch (id) {
        case kGetFileName: result = Variant(NameOf(path)); break;
        case kGetBaseName: result = Variant(BaseNameOf(path)); break;
        case kGetExtensionName: result = Variant(ExtensionOf(path)); break;
        case kGetParentFolderName: result = Variant(ParentOf(path)); break;
        default: result = Variant(AbsolutePath(path)); break;
      }
      return true;
    }
    case kBuildPath:
      CheckArgCount(args, 2, 2);
      result = Variant(Join(TextArg(args, 0), TextArg(args, 1)));
      return true;
    case kGetTempName:
      CheckArgCount(args, 0, 0);
      result = Variant(TempName());
      return true;
    case kGetSpecialFolder: {
      CheckArgCount(args, 1, 1);
      const int32_t which = IntArg(args, 0);
      if (which < 0 || which > 2) RaiseScriptError(kErrInvalidCall);
      // The range check above leaves 2 as the last case. The folder object is made without a look
      // at whether the folder exists; its properties find that out when read.
      result = ItemVariant(which == 0 ? TXdgFolders::WindowsDir() : which == 1 ? TXdgFolders::SystemDir() : TXdgFolders::TempDir(), true);
      return true;
    }
    default: return false;
  }
}

} // namespace Orvel
