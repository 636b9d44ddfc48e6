#pragma once
// Test helpers: a temporary folder removed with its content, and an environment variable set
// for the life of a scope.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace KWTest {

// Removes `path` with its content, read-only folders inside it too; what cannot go stays.
inline void RemoveTree(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

class TTempFolder {
public:
  TTempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kwtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    FPath = tmpl;
  }
  ~TTempFolder() { RemoveTree(FPath); }
  const std::string& Path() const { return FPath; }
  std::string operator/(const std::string& name) const { return FPath + "/" + name; }

private:
  std::string FPath;
};

// A folder of the test process's own in the temporary folder (`prefix` and the process id), for
// what the process's tests share; removed with its content when the process ends, unless the
// process ending is a forked child of the one that made it.
class TProcessFolder {
public:
  explicit TProcessFolder(const std::string& prefix)
      : FPath(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))), FOwner(::getpid()) {}
  ~TProcessFolder() { RemoveIfOwned(FPath, FOwner); }
  TProcessFolder(const TProcessFolder&) = delete;
  TProcessFolder& operator=(const TProcessFolder&) = delete;
  const std::filesystem::path& Path() const { return FPath; }

  // Removes `path` with its content when called in process `owner`.
  static void RemoveIfOwned(const std::filesystem::path& path, pid_t owner) {
    if (::getpid() == owner) RemoveTree(path);
  }

private:
  std::filesystem::path FPath;
  pid_t FOwner;
};

class TScopedEnv {
public:
  TScopedEnv(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  TScopedEnv(const char* name, const std::string& value) : TScopedEnv(name, value.c_str()) {}
  ~TScopedEnv() {
    if (FOld)
      setenv(FName.c_str(), FOld->c_str(), 1);
    else
      unsetenv(FName.c_str());
  }

private:
  std::string FName;
  std::optional<std::string> FOld;
};

inline std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

} // namespace KWTest
