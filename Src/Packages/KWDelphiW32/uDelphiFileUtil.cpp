/*
 * Turns the make-file text of a project group into a list of project paths. It first collects the
 * target names from the PROJECTS list, then reads the "target: path" rules below and replaces each
 * matching name by its path. A target without a rule keeps its bare name. Without a PROJECTS line
 * the result is empty.
 */
#include "Packages/KWDelphiW32/uDelphiFileUtil.h"

#include <filesystem>
#include <fstream>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"

namespace Orvel {

namespace {

bool EndsWithBackslash(const std::string& line) { return !line.empty() && line.back() == '\\'; }

// Words separated by blanks (a tab is part of a word), up to a lone "\".
void AddWords(const std::string& text, TStringList& list) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    if (end == i) break;
    std::string word = text.substr(i, end - i);
    // A lone backslash marks a continued line and is no project name; words after it are ignored.
    if (word == "\\") return;
    list.Add(word);
    i = end;
  }
}

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
         (path.size() > 1 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'));
}

} // namespace

void GetGroupItemsFromLines(const std::vector<std::string>& raw, const std::string& folder, TStringList& list) {
  list.Clear();
  std::vector<std::string> lines;
  lines.reserve(raw.size());
  for (const auto& line : raw) lines.push_back(Trim(line));
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("PROJECTS", 0) != 0) ++i;
  if (i == lines.size()) return;
  const std::string& head = lines[i];
  size_t eq = head.find('=');
  AddWords(eq == std::string::npos ? std::string() : head.substr(eq + 1), list);
  // The line after the list's first line is always read, as the IDE's reader does.
  if (++i >= lines.size()) throw EListError("List index out of bounds (" + IntToStr(static_cast<int>(i)) + ")");
  // Takes the continued lines; the next statement takes the line that ends the list. With
  // "PROJECTS = a.exe \" followed by "b.dll", the list becomes a.exe, b.dll.
  for (; i < lines.size() && EndsWithBackslash(lines[i]); ++i) AddWords(lines[i], list);
  if (i < lines.size() && !lines[i].empty() && lines[i][0] != '#') AddWords(lines[i], list);
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Only the first colon separates, so a drive letter in the path survives: "a.exe: C:\p\a.dpr"
    // gives "C:\p\a.dpr".
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (list.Count() == 0) return;
    const std::string target = line.substr(0, colon);
    if (SameText(target, "default")) continue;
    std::string path = Trim(line.substr(colon + 1));
    if (!IsAbsolute(path)) path = AppendWindowsTail(folder, "\\" + path);
    for (int k = 0; k < list.Count(); ++k)
      if (SameText(list[k], target)) {
        list.Put(k, path);
        // Only the first entry with this name is replaced, so a target listed twice needs two
        // rules.
        break;
      }
  }
}

void GetGroupItems(const std::string& fileName, TStringList& list) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EOSError("Cannot open file \"" + fileName + "\". No such file or directory");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  GetGroupItemsFromLines(lines, std::filesystem::path(fileName).parent_path().string(), list);
}

} // namespace Orvel
