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

#include "Core/Actions/FileSets/Orvel.Core.FileSets.SearchRec.h"

namespace Orvel {

enum class TFileSetSepType { spCRLF = 0, spCR, spLF, spComma, spSpace, spTab, spColon, spSemiColon, spOther, spNone };
enum class TFileSetQuoteType { qtDouble = 0, qtSingle, qtNone };
enum class TFileSetSorting { fsNone = 0, fsNameNatural, fsNameASCII, fsSize, fsDate };
enum class TIncludedAttributes { FilesOnly = 0, DirectoriesOnly, FilesAndDirectories };

std::string FileSetSeparatorText(TFileSetSepType sep);
std::string FileSetQuoteText(TFileSetQuoteType quote);

// One found entry.
struct TFileRec {
  int32_t Time = 0;          // last-write time as a DOS date-time, local time
  int64_t Size = 0;          // bytes; 0 for directories
  int64_t OriginalOrder = 0; // entries in the list when this one was added
};

struct TFileSetEntry {
  std::string Path;
  TFileRec Rec;
};

// A pattern text split into its rooted directory ("/bin"), its fragment ("/obj/debug/") and mask.
struct TSplitPattern {
  std::string Rooted;
  std::string Fragment;
  std::string Mask;
};
TSplitPattern SplitFileSetPattern(std::string_view text, bool isInclude);

// "*", "?", "[a-f]", "[!x]"; ASCII letters match without regard to case.
bool MatchFileMask(std::string_view mask, std::string_view name);

// A filter consulted for every entry the walk is about to accept; all filters must accept.
class IKWFileSetFilter {
 public:
  virtual ~IKWFileSetFilter() = default;
  virtual bool TestMatch(const TKWSearchRec& rec, const std::string& dir) = 0;
};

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
