/*
 * Lists one folder at a time: Each reads the entries with their link-aware status, and Matches and
 * SubDirectories filter what it delivers.
 */
#include "KWFileWalk.h"

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace Orvel::KWFileWalk {

namespace {

// A folder that cannot be opened yields no entries and no error, so callers cannot tell it from an
// empty one.
template <class F>
void Each(const std::string& dir, F&& f) {
  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!stream) return;
  const int fd = ::dirfd(stream.get());
  while (dirent* e = ::readdir(stream.get())) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Skips an entry whose status cannot be read, for instance one deleted since readdir returned
    // it. Unfollowed links count as neither folder nor regular file.
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    f(name, st);
  }
}

} // namespace

std::vector<TEntry> Matches(const std::string& dir, const std::string& mask) {
  std::vector<TEntry> out;
  Each(dir, [&](const std::string& name, const struct stat& st) {
    if (!MatchSearchMask(mask, name)) return;
    out.push_back({name, S_ISDIR(st.st_mode), S_ISREG(st.st_mode), static_cast<int64_t>(st.st_size)});
  });
  return out;
}

std::vector<std::string> SubDirectories(const std::string& dir) {
  std::vector<std::string> out;
  Each(dir, [&](const std::string& name, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) out.push_back(name);
  });
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

} // namespace Orvel::KWFileWalk
