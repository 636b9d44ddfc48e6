/*
 * Path, locking and file-set helpers that the file actions build on. The path functions work on
 * text alone and accept both delimiters, while the existence checks ask the file system. TPathLock
 * shares one process-wide table of reference-counted mutexes keyed by resolved path, and
 * FileSetFiles pairs each acquired project object with its release.
 */
#include "KWFileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"

namespace Orvel::KWFileUtils {

char DelimiterOf(std::string_view path) {
  // The length test comes first so that short paths are never indexed. "C:/x" and "a\b" both give
  // a backslash, "a/b" a slash.
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive || path.find('\\') != std::string_view::npos ? '\\' : '/';
}

bool EndsWithDelimiter(std::string_view path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// An empty path comes back as "/".
std::string WithTrailingDelimiter(std::string_view path) {
  std::string out(path);
  if (!EndsWithDelimiter(out)) out += DelimiterOf(path);
  return out;
}

std::string WithoutTrailingDelimiter(std::string_view path) {
  // Stopping at one character keeps "/" whole: "/a//" becomes "/a".
  std::string out(path);
  while (out.size() > 1 && EndsWithDelimiter(out)) out.pop_back();
  return out;
}

std::string DirectoryPart(std::string_view path) {
  size_t pos = path.find_last_of("/\\");
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

// A path that ends in a delimiter has an empty name.
std::string NamePart(std::string_view path) {
  size_t pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TFd::~TFd() {
  if (Fd >= 0) ::close(Fd);
}

std::string ErrorText(int code) { return std::strerror(code); }

struct TPathLock::TEntry {
  std::recursive_mutex Lock;
  int Users = 0; // guarded by the table's lock
};

namespace {

// Guard protects the map and the user counts, not the files; those are covered by each entry's own
// Lock.
struct TPathLockTable {
  std::mutex Guard;
  std::unordered_map<std::string, TPathLock::TEntry> Entries;
};

TPathLockTable& PathLocks() {
  static TPathLockTable table;
  return table;
}

// The path as the file system resolves it: its folder's links and "." and ".." steps taken.
std::string LockKeyOf(const std::string& path) {
  namespace fs = std::filesystem;
  // weakly_canonical also accepts a path whose last parts do not exist yet, so a file about to be
  // created gets a key. The error codes replace exceptions, with a less resolved spelling as the
  // fallback.
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) return path;
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : resolved).string();
}

} // namespace

// The user is counted before waiting, so the entry cannot be erased under a waiting thread. Guard
// is released before Lock is taken; otherwise a waiter would block the holder's destructor, which
// needs Guard to finish.
TPathLock::TPathLock(const std::string& path) : FKey(LockKeyOf(path)) {
  auto& table = PathLocks();
  {
    std::lock_guard guard(table.Guard);
    FEntry = &table.Entries[FKey]; // the nodes of the map stay where they are
    ++FEntry->Users;
  }
  FEntry->Lock.lock();
}

TPathLock::~TPathLock() {
  FEntry->Lock.unlock();
  auto& table = PathLocks();
  std::lock_guard guard(table.Guard);
  // With one holder and one waiter the count goes 2, 1, 0, and only the last user removes the
  // entry.
  if (--FEntry->Users == 0) table.Entries.erase(FKey);
}

bool FileSetFiles(TKWAction& action, const std::string& name, bool acquire, std::vector<std::string>& files,
                  std::string* baseDirectory) {
  files.clear();
  auto service = action.GetProjectObjectService();
  if (!service) return false;
  auto object = acquire ? service->AquireProjectObject(name, "FileSetObject")
                        : service->GetRegisteredObject(name, "FileSetObject");
  auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object);
  if (!fileSet) {
    // An object of that name that is no file set was still acquired and has to be given back.
    if (object && acquire) service->ReleaseObject(object);
    return false;
  }
  // Both reads may raise, so the object is released before the exception goes on.
  try {
    for (const auto& entry : fileSet->GetFileList()) files.push_back(entry.Path);
    if (baseDirectory) *baseDirectory = fileSet->GetExpandedBaseDirectory();
  } catch (...) {
    if (acquire) service->ReleaseObject(object);
    throw;
  }
  if (acquire) service->ReleaseObject(object);
  return true;
}

void AddLines(TStringList& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(line);
}

void AddSwitches(ICommandLineBuilder& builder, std::initializer_list<std::pair<bool, const char*>> switches) {
  for (const auto& [on, text] : switches)
    if (on) builder.AddArgument(text, "", qtNone);
}

} // namespace Orvel::KWFileUtils
