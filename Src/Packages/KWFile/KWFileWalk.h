#pragma once
// The directory searches of the file actions: the entries of one folder that a mask matches,
// and its subfolders. Links are entries of their own and are never walked into.
#include <cstdint>
#include <string>
#include <vector>

namespace Orvel::KWFileWalk {

struct TEntry {
  std::string Name;
  bool IsDirectory = false; // a real directory, not a link to one
  bool IsRegular = false;   // a regular file, not a link
  int64_t Size = 0;
};

// Entries of `dir` (its text as written, "" for the current folder) whose name matches `mask`
// ("*" and "?"; "*.*" matches every name), without "." and "..", in the folder's order.
std::vector<TEntry> Matches(const std::string& dir, const std::string& mask);
// The real subdirectories of `dir` (links to folders are left out).
std::vector<std::string> SubDirectories(const std::string& dir);
// Whether anything is at the path (a dangling link counts).
bool Exists(const std::string& path);

} // namespace Orvel::KWFileWalk
