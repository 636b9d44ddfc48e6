#pragma once
// The directory walk behind a file set: pattern splitting, the exclusion mask matcher, the walk
// itself, sorting and the quoted text form.
//
// Patterns may be written with "\" or "/"; both select the same entries. Inside the walk every
// path uses "/". Directory symbolic links are listed as entries but never descended into, so a
// link loop cannot make the walk recurse without end; the depth is bounded as well.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Utils/Orvel.Core.Utils.FileMask.h"

namespace Orvel {

// A pattern text split into its rooted directory ("/bin"), its fragment ("/obj/debug/") and mask.
struct TSplitPattern {
  std::string Rooted;
  std::string Fragment;
  std::string Mask;
};
TSplitPattern SplitFileSetPattern(std::string_view text, bool isInclude);


struct TScanPattern {
  std::string Item;   // the expanded pattern text
  bool Recurse = false;
  TIncludedAttributes IncludedAttributes = TIncludedAttributes::FilesAndDirectories;
};

struct TScanRequest {
  std::string BaseDirectory;  // expanded
  std::vector<TScanPattern> Include;
  std::vector<std::string> Exclude;  // expanded exclude pattern texts
  std::vector<IKWFileSetFilter*> Filters;
  bool RecurseHiddenSystem = false;
  std::function<bool()> StopSignalled;  // may be empty
};

struct TScanResult {
  std::vector<TFileSetEntry> Entries;
  int64_t TotalSize = 0;
  bool Stopped = false;
  std::vector<std::string> Warnings;  // entries left out, for the log
};

// Walks every include pattern in order and appends what it accepts to result (which is cleared
// first). Entries of one directory are visited sorted by name so the order does not depend on the
// file system.
void ScanFileSet(const TScanRequest& request, TScanResult& result);

void SortFileSetEntries(std::vector<TFileSetEntry>& entries, TFileSetSorting by, bool ascending);

std::string FileSetEntriesAsString(const std::vector<TFileSetEntry>& entries, TFileSetQuoteType quote,
                                   std::string_view separator);

// Parses the quoted comma-separated text form back into paths (the inverse of the text form with
// qtDouble or qtSingle and spComma).
std::vector<std::string> ParseFileSetText(std::string_view text);

} // namespace Orvel
