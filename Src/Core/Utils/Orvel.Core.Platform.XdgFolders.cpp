/*
 * Turns environment variables, the password database and fixed defaults into folder paths, and
 * creates the private lock folder. Each lookup tries its sources in order and returns the first
 * usable one; nothing is cached, so a changed variable counts from the next call. EnsureLockDir
 * resolves the paths first and then hands them to EnsurePrivateFolder, which creates and checks
 * them.
 */
#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EXdgFolderError);

std::optional<std::string> GetEnvNonEmpty(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

namespace {

// Stops at one character so that the root survives: "/a//" becomes "/a", while "/" stays "/".
std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string FirstOfList(const char* name, const char* fallback) {
  if (auto v = GetEnvNonEmpty(name)) {
    // Without a ':' find returns npos and the whole value is taken. "/a:/b" gives "/a"; a list
    // that starts with ':' gives an empty first item and so the fallback.
    std::string first = v->substr(0, v->find(':'));
    if (!first.empty()) return WithoutTrailingSlash(first);
  }
  return fallback;
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::optional<std::string> DocumentsFromUserDirs(const std::string& configHome, const std::string& home) {
  std::ifstream in(configHome + "/user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    // The key must start the line, so commented-out or indented settings are passed over.
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string v = line.substr(key.size());
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With home "/home/u", "$HOME/Documents" becomes "/home/u/Documents". A result that is not
    // absolute is dropped and the search goes on with the next line.
    if (v.compare(0, 5, "$HOME") == 0) v = home + v.substr(5);
    if (!v.empty() && v[0] == '/') return WithoutTrailingSlash(v);
  }
  return std::nullopt;
}

} // namespace

std::string TXdgFolders::Home() {
  if (auto h = GetEnvNonEmpty("HOME")) return WithoutTrailingSlash(*h);
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* res = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and then res is null, so both are
  // tested. pw_dir points into buf and must be copied before buf goes away.
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir && *res->pw_dir)
    return WithoutTrailingSlash(res->pw_dir);
  throw EXdgFolderError("Specified folder does not exist");
}

std::string TXdgFolders::UserConfigHome() {
  if (auto v = GetEnvNonEmpty("KW_CONFIG_HOME")) return WithoutTrailingSlash(*v);
  // A relative value is ignored. Indexing [0] is valid because GetEnvNonEmpty never yields an
  // empty string.
  if (auto v = GetEnvNonEmpty("XDG_CONFIG_HOME"); v && (*v)[0] == '/') return WithoutTrailingSlash(*v);
  return Home() + "/.config";
}

std::string TXdgFolders::UserDocuments() {
  if (auto v = GetEnvNonEmpty("KW_DOCUMENTS_DIR")) return WithoutTrailingSlash(*v);
  if (auto v = GetEnvNonEmpty("XDG_DOCUMENTS_DIR"); v && (*v)[0] == '/') return WithoutTrailingSlash(*v);
  std::string home = Home();
  std::string configHome = GetEnvNonEmpty("XDG_CONFIG_HOME").value_or(home + "/.config");
  if (auto v = DocumentsFromUserDirs(configHome, home)) return *v;
  return home + "/Documents";
}

std::string TXdgFolders::CommonAppData() {
  if (auto v = GetEnvNonEmpty("KW_COMMON_APPDATA")) return WithoutTrailingSlash(*v);
  return FirstOfList("XDG_CONFIG_DIRS", "/etc/xdg");
}

std::string TXdgFolders::CommonDocuments() {
  if (auto v = GetEnvNonEmpty("KW_COMMON_DOCUMENTS")) return WithoutTrailingSlash(*v);
  return FirstOfList("XDG_DATA_DIRS", "/usr/local/share");
}

std::string TXdgFolders::CommonFiles() {
  return WithoutTrailingSlash(GetEnvNonEmpty("KW_COMMON_FILES").value_or("/usr/local/lib"));
}

std::string TXdgFolders::SystemDir() { return WithoutTrailingSlash(GetEnvNonEmpty("KW_SYSTEM_DIR").value_or("/usr/bin")); }

std::string TXdgFolders::WindowsDir() { return WithoutTrailingSlash(GetEnvNonEmpty("KW_WINDOWS_DIR").value_or("/usr")); }

std::string TXdgFolders::TempDir() { return WithoutTrailingSlash(GetEnvNonEmpty("TMPDIR").value_or("/tmp")); }

std::string TXdgFolders::RuntimeDir() {
  if (auto v = GetEnvNonEmpty("KW_RUNTIME_DIR")) return WithoutTrailingSlash(*v);
  // The effective user id in the name keeps the folders of different users apart in the shared
  // /tmp.
  return "/tmp/kilnworth-" + std::to_string(geteuid());
}

std::string TXdgFolders::LockDir() {
  if (auto v = GetEnvNonEmpty("KW_LOCK_DIR")) return WithoutTrailingSlash(*v);
  return RuntimeDir() + "/locks";
}

// With KW_LOCK_DIR set, the runtime folder is not resolved or checked on its own.
std::string TXdgFolders::EnsureLockDir() {
  // In a shared folder such as /tmp, a parent that someone else made could have our folder
  // swapped under it.
  if (!GetEnvNonEmpty("KW_LOCK_DIR")) EnsurePrivateFolder(RuntimeDir());
  std::string folder = LockDir();
  EnsurePrivateFolder(folder);
  return folder;
}

// The search starts at index 1 to skip the root: "/tmp/a/b" makes "/tmp", "/tmp/a" and then the
// full path. Owner and mode are checked for the full path alone, so a parent that must be private
// needs its own earlier call.
void TXdgFolders::EnsurePrivateFolder(const std::string& path) {
  // Create the missing parents first (the ones we create are private too).
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string parent = path.substr(0, slash);
    // EEXIST is the usual case, and it also lets two processes create the same folder at once.
    if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
      throw EXdgFolderError(Format("Cannot create folder %s: %s", {parent, SysErrorMessage(errno)}));
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw EXdgFolderError(Format("Cannot create folder %s: %s", {path, SysErrorMessage(errno)}));
  struct stat st{};
  // lstat does not follow a link in the last component, so a link to a folder fails the S_ISDIR
  // test below.
  if (::lstat(path.c_str(), &st) != 0)
    throw EXdgFolderError(Format("Cannot create folder %s: %s", {path, SysErrorMessage(errno)}));
  // Mode 0700 leaves no bits under the 077 mask and passes; 0750 leaves 050 and is refused. An
  // existing folder is never changed to fit.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    throw EXdgFolderError(Format("Folder %s is not private to the current user", {path}));
}

} // namespace Orvel
