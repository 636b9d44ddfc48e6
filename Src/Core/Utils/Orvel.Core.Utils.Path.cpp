#include "Core/Utils/Orvel.Core.Utils.Path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EPathError);

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool HasDrive(std::string_view p) { return p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':'; }
bool IsUNC(std::string_view p) { return p.size() >= 2 && p[0] == '\\' && p[1] == '\\'; }
bool IsWindowsPath(std::string_view p) { return p.find('\\') != std::string_view::npos || HasDrive(p); }

// The separator of one or two paths that belong together: Linux when either starts at the root
// "/", else Windows when either carries a backslash or a drive, else Linux.
char SeparatorOf(std::string_view a, std::string_view b = {}) {
  if ((!a.empty() && a[0] == '/') || (!b.empty() && b[0] == '/')) return '/';
  return IsWindowsPath(a) || IsWindowsPath(b) ? '\\' : '/';
}

std::string IncludeTrailing(std::string s, char sep) {
  if (s.empty() || s.back() != sep) s += sep;
  return s;
}

std::vector<std::string> SplitElements(std::string_view p, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(sep, start);
    if (end == std::string_view::npos) end = p.size();
    if (end > start) out.emplace_back(p.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string Join(const std::vector<std::string>& elements, char sep, size_t from = 0) {
  std::string out;
  for (size_t i = from; i < elements.size(); ++i) {
    if (i > from) out += sep;
    out += elements[i];
  }
  return out;
}

bool StartsWithCase(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Normalisation of Windows paths, as stored projects expect it.
std::string CompressWindows(std::string_view base, std::string_view path) {
  bool network = false;
  std::string b(base), p(path);
  size_t baseDepth = 1;
  if (!b.empty()) {
    if (IsUNC(b)) {
      network = true;
      b.erase(0, 2);
      p = (!p.empty() && p[0] == '\\') ? b + p : IncludeTrailing(b, '\\') + p;
    } else if (!TPathUtils::IsPathRooted(p)) {
      p = IncludeTrailing(b, '\\') + p;
    } else if (!StartsWithCase(p, b)) {
      return p;
    }
    baseDepth = SplitElements(b, '\\').size();
  }
  if (IsUNC(p)) {
    p.erase(0, 2);
    network = true;
  }
  const std::string joined = network ? "\\\\" + p : p;

  std::vector<std::string> stack;
  for (auto& e : SplitElements(p, '\\')) {
    if (e == "..") {
      if (stack.size() > 1) stack.pop_back();
    } else if (e != ".") {
      stack.push_back(std::move(e));
    }
  }
  if (stack.size() < baseDepth) return joined;

  std::string result = Join(stack, '\\');
  if (!p.empty() && p.back() == '\\') result = IncludeTrailing(result, '\\');
  if (!result.empty() && result.back() == ':') result += '\\';
  if (network) result = "\\\\" + result;
  if (!b.empty() && !StartsWithCase(result, network ? "\\\\" + b : b)) return joined;
  return result;
}

// Lexical POSIX normalisation: the root is never climbed out of, and a relative path keeps the
// ".." it cannot resolve.
std::string NormalizeLinux(std::string_view p) {
  const bool rooted = !p.empty() && p[0] == '/';
  std::vector<std::string> stack;
  for (auto& e : SplitElements(p, '/')) {
    if (e == ".") continue;
    if (e == "..") {
      if (!stack.empty() && stack.back() != "..") {
        stack.pop_back();
        continue;
      }
      if (rooted) continue;
    }
    stack.push_back(std::move(e));
  }
  std::string result = rooted ? "/" : "";
  result += Join(stack, '/');
  if (result.empty()) return ".";
  if (p.back() == '/' && result.back() != '/') result += '/';
  return result;
}

// The Linux form of the same algorithm: the root counts as the first element of a rooted path.
std::string CompressLinux(std::string_view base, std::string_view path) {
  std::string p(path);
  size_t baseDepth = 0;
  if (!base.empty()) {
    if (p[0] != '/') {
      p = IncludeTrailing(std::string(base), '/') + p;
    } else if (!StartsWithCase(p, base)) {
      return p;
    }
    baseDepth = SplitElements(base, '/').size() + (base[0] == '/' ? 1 : 0);
  }
  std::string result = NormalizeLinux(p);
  if (base.empty()) return result;
  size_t depth = result == "." ? 0 : SplitElements(result, '/').size() + (result[0] == '/' ? 1 : 0);
  if (depth < baseDepth || !StartsWithCase(result, base)) return p;
  return result;
}

// What the system's full-path expansion does to a Windows path: the root is kept, "." and ".."
// are resolved, a ".." at the root is dropped, doubled separators collapse.
std::string NormalizeWindowsFull(std::string_view p) {
  std::string root;
  std::string_view rest;
  if (IsUNC(p)) {
    // "\\server\share" is the root of a UNC path.
    size_t server = p.find('\\', 2);
    size_t share = server == std::string_view::npos ? server : p.find('\\', server + 1);
    if (share == std::string_view::npos) return std::string(p);
    root = std::string(p.substr(0, share + 1));
    rest = p.substr(share + 1);
  } else {
    root = std::string(p.substr(0, 2)) + "\\";
    rest = p.substr(2);
  }
  std::vector<std::string> stack;
  for (auto& e : SplitElements(rest, '\\')) {
    if (e == ".") continue;
    if (e == "..") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    stack.push_back(std::move(e));
  }
  std::string out = root + Join(stack, '\\');
  if (!rest.empty() && rest.back() == '\\' && out.back() != '\\') out += '\\';
  return out;
}

std::string CurrentDir() {
  std::vector<char> buf(PATH_MAX);
  if (!getcwd(buf.data(), buf.size())) RaiseLastOSError(errno);
  return buf.data();
}

// The folder routines share one error form: a fixed prefix and the lookup's own message.
template <class F>
std::string FolderOrRaise(const char* prefix, F&& lookup) {
  try {
    return lookup();
  } catch (const Exception& e) {
    throw EPathError(prefix + e.Message());
  }
}

bool IsExecutableFile(const std::string& name) {
  struct stat st{};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(name.c_str(), X_OK) == 0;
}

} // namespace

// ---- Normalising --------------------------------------------------------------------------------

std::string TPathUtils::CompressRelativePath(std::string_view path) {
  if (path.empty()) return {};
  return CompressRelativePath({}, path);
}

std::string TPathUtils::CompressRelativePath(std::string_view basePath, std::string_view path) {
  if (path.empty()) return {};
  if (SeparatorOf(basePath, path) == '\\') return CompressWindows(basePath, path);
  return CompressLinux(basePath, path);
}

std::string TPathUtils::ExpandRelativePath(std::string_view fileName, std::string_view relativeTo, bool /*allowUNC*/) {
  if (fileName.empty()) return {};
  if (fileName[0] == '/') return NormalizeLinux(fileName);
  if (IsUNC(fileName) || (HasDrive(fileName) && fileName.size() >= 3 && fileName[2] == '\\'))
    return NormalizeWindowsFull(fileName);
  if (HasDrive(fileName)) // drive-relative: there is no current folder per drive here
    return NormalizeWindowsFull(std::string(fileName.substr(0, 2)) + "\\" + std::string(fileName.substr(2)));

  std::string base = relativeTo.empty() ? CurrentDir() : std::string(relativeTo);
  if (base[0] == '/') return NormalizeLinux(IncludeTrailing(base, '/') + std::string(fileName));
  if (IsUNC(base) || HasDrive(base)) {
    if (fileName[0] == '\\') { // rooted on the base's drive or share
      if (HasDrive(base)) return NormalizeWindowsFull(base.substr(0, 2) + std::string(fileName));
      auto parts = SplitElements(std::string_view(base).substr(2), '\\');
      std::string share = "\\\\" + (parts.size() > 0 ? parts[0] : "") + (parts.size() > 1 ? "\\" + parts[1] : "");
      return NormalizeWindowsFull(share + std::string(fileName));
    }
    return NormalizeWindowsFull(IncludeTrailing(base, '\\') + std::string(fileName));
  }
  // A relative base: expand it first.
  return ExpandRelativePath(IncludeTrailing(base, SeparatorOf(base, fileName)) + std::string(fileName), {}, false);
}

std::string TPathUtils::ExtractRelativePath(std::string_view filePath, std::string_view basePath) {
  const char sep = SeparatorOf(filePath, basePath);
  if (basePath.empty() || filePath.size() < basePath.size()) return std::string(filePath);
  std::string_view head = filePath.substr(0, basePath.size());
  // Windows names compare without regard to case; Linux names are case-sensitive.
  const bool same = sep == '\\' ? SameText(head, basePath) : head == basePath;
  if (!same) return std::string(filePath);
  const bool boundary = basePath.back() == sep || filePath.size() == basePath.size() || filePath[basePath.size()] == sep;
  if (!boundary) return std::string(filePath);
  return std::string(filePath.substr(basePath.size()));
}

std::string TPathUtils::GetParentDir(std::string_view dir) {
  if (dir.empty()) return {};
  const char sep = SeparatorOf(dir);
  std::string_view d = dir;
  if (d.back() == sep) d.remove_suffix(1);
  size_t last = d.rfind(sep);
  if (last == std::string_view::npos) return std::string(dir);
  return std::string(d.substr(0, last + 1));
}

bool TPathUtils::IsPathRooted(std::string_view path) {
  if (!path.empty() && path[0] == '/') return true;
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  return path.find("\\\\") != std::string_view::npos;
}

bool TPathUtils::IsRelativePath(std::string_view path) {
  if (!IsWindowsPath(path)) return !path.empty() && path[0] != '/';
  if (!IsUNC(path) && path.substr(0, 2) == ".\\") return true;
  return path.size() >= 2 && path[0] != '\\' && path[1] != ':';
}

bool TPathUtils::DirectoryExists(std::string_view dir) {
  if (dir.empty()) return false;
  struct stat st{};
  return ::stat(std::string(dir).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- Folders ------------------------------------------------------------------------------------

std::string TPathUtils::GetTemporaryPath() {
  std::string path = TXdgFolders::TempDir();
  if (!DirectoryExists(path)) {
    std::string partial;
    for (auto& e : SplitElements(path, '/')) {
      partial += "/" + e;
      ::mkdir(partial.c_str(), 0700);
    }
    if (!DirectoryExists(path)) throw EPathError("Unable to find/create temporary path: " + path);
  }
  return path;
}

std::string TPathUtils::GetUserAppDataFolder() {
  return FolderOrRaise("Unable to get Application Data folder path for user : ", [] { return TXdgFolders::UserConfigHome(); });
}

std::string TPathUtils::GetMyDocumentsFolder() {
  return FolderOrRaise("Error getting My Documents folder : ", [] { return IncludeTrailing(TXdgFolders::UserDocuments(), '/'); });
}

std::string TPathUtils::GetCommonFilesFolder() {
  return FolderOrRaise("Error getting Common Files folder : ", [] { return IncludeTrailing(TXdgFolders::CommonFiles(), '/'); });
}

std::string TPathUtils::GetCommonAppDataFolder() {
  return FolderOrRaise("Error getting All Users\\Application Data folder : ",
                       [] { return IncludeTrailing(TXdgFolders::CommonAppData(), '/'); });
}

std::string TPathUtils::GetCommonDocumentsFolder() {
  return FolderOrRaise("Error getting All Users\\Documents folder : ",
                       [] { return IncludeTrailing(TXdgFolders::CommonDocuments(), '/'); });
}

std::string TPathUtils::GetSysDirectory() { return TXdgFolders::SystemDir(); }

std::string TPathUtils::GetWinDirectory() { return TXdgFolders::WindowsDir(); }

std::string TPathUtils::GetAppPath() {
  std::vector<char> buf(PATH_MAX + 1);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return IncludeTrailing(CurrentDir(), '/');
  std::string exe(buf.data(), static_cast<size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

std::string TPathUtils::GetAppPathForApplication(std::string_view) { return {}; }

std::string TPathUtils::GetShortPath(std::string_view path) { return std::string(path); }

bool TPathUtils::SearchPath(std::string_view path, std::string_view executable, std::string& fullPath) {
  fullPath.clear();
  if (executable.empty()) return false;
  if (executable.find('/') != std::string_view::npos) {
    std::string name(executable);
    if (!IsExecutableFile(name)) return false;
    fullPath = name[0] == '/' ? name : NormalizeLinux(IncludeTrailing(CurrentDir(), '/') + name);
    return true;
  }
  std::string dirs = path.empty() ? GetEnvNonEmpty("PATH").value_or("/usr/local/bin:/usr/bin:/bin") : std::string(path);
  const char listSep = dirs.find(';') != std::string::npos ? ';' : ':';
  for (auto& dir : SplitElements(dirs, listSep)) {
    std::string candidate = IncludeTrailing(dir, '/') + std::string(executable);
    if (IsExecutableFile(candidate)) {
      fullPath = candidate;
      return true;
    }
  }
  return false;
}

// ---- Folder-browse callback ---------------------------------------------------------------------

int TSelectDirCallback::SelectDirCB(void*, unsigned msg, const std::string& typedText, void*) {
  if (msg == BFFM_INITIALIZED) {
    if (!FDirectory.empty() && OnSelect) OnSelect(BFFM_SETSELECTIONW, FDirectory);
    return 0;
  }
  if (msg == BFFM_VALIDATEFAILED) {
    if (OnError) OnError(Format("The folder '%s' is not a valid path.", {typedText}));
    return 1;
  }
  return 0;
}

} // namespace Orvel
