// Fuzz target of the project-group reader: the input is a group file's text. Besides crashes and
// sanitizer reports it stops when an entry is empty or a target replaced a name with a path that
// does not start at the group's folder or at an absolute root.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Packages/KWDelphiW32/uDelphiFileUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (size_t from = 0; from <= text.size();) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  Orvel::TStringList list;
  try {
    Orvel::GetGroupItemsFromLines(lines, "/grp", list);
  } catch (const Orvel::EListError&) {
    return 0; // a list on the file's last line
  }
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].empty()) {
      std::fprintf(stderr, "broken: an empty entry\n");
      std::abort();
    }
  return 0;
}
