/*
 * Walks directories with POSIX calls to turn a scan request into file entries, then sorts those
 * entries and converts them to and from quoted text. ScanFileSet makes one TWalker and hands it
 * the include patterns in order; each is split, its directories are walked, and matching names go
 * to Accept, which applies exclusions, reads the file status, runs the filters and appends the
 * entry. The excludes and the set of accepted paths last for the whole scan, so a path matched by
 * two patterns is stored once. A stop request ends the walk but keeps what was already found.
 */
#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/Utils/Orvel.Core.Utils.NaturalSort.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace Orvel {
namespace {

constexpr int kMaxDepth = 256;

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Position of needle in hay without regard to ASCII case, or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > hay.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && Fold(hay[i + j]) == Fold(needle[j])) ++j;
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

int32_t ToDosDateTime(time_t t) {
  struct tm lt {};
  localtime_r(&t, &lt);
  int year = lt.tm_year + 1900;
  if (year < 1980) return (1 << 5) | 1 << 16 | 0;  // earliest DOS date, 1980-01-01
  // The date fills the high 16 bits and the time the low 16: 2024-03-15 gives 44<<9 | 3<<5 | 15 =
  // 22639, and 10:30:21 gives 10<<11 | 30<<5 | 10 = 21450. Seconds are halved, so the result has a
  // resolution of two seconds.
  uint32_t date = uint32_t(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
  uint32_t tim = uint32_t((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
  return int32_t((date << 16) | tim);
}

TDateTime ToDateTime(const struct timespec& ts) {
  time_t t = ts.tv_sec;
  struct tm lt {};
  localtime_r(&t, &lt);
  return UnixToDateTime(int64_t(t) + lt.tm_gmtoff);
}

struct TDirEntry {
  std::string Name;
  bool IsDir = false;
  bool IsLink = false;
};

// Lists a directory sorted by name; a directory that cannot be opened gives nothing.
bool ListDirectory(const std::string& dir, std::vector<TDirEntry>& out) {
  out.clear();
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return false;
  int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    TDirEntry de;
    de.Name = std::string(n);
    unsigned char type = e->d_type;
    // Some file systems leave d_type unknown. The name is then checked relative to the open
    // directory without following links, so a link to a directory stays a link; if that fails too,
    // the entry counts as neither.
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(st.st_mode)) type = DT_DIR;
        else if (S_ISLNK(st.st_mode)) type = DT_LNK;
      }
    }
    de.IsDir = type == DT_DIR;
    de.IsLink = type == DT_LNK;
    out.push_back(std::move(de));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const TDirEntry& a, const TDirEntry& b) { return a.Name < b.Name; });
  return true;
}

class TWalker {
 public:
  TWalker(const TScanRequest& req, TScanResult& res) : Req_(req), Res_(res) {
    // isInclude is false, so an exclude ending in a slash keeps an empty mask, which marks it as
    // excluding a whole directory.
    for (const auto& e : req.Exclude) Excludes_.push_back(SplitFileSetPattern(e, false));
    std::string base = NormalizeSlashes(req.BaseDirectory);
    // BaseLen_ counts the trailing slash: "/src/app" becomes "/src/app/" with length 9.
    if (base.empty() || base.back() != '/') base += '/';
    BaseLen_ = base.size();
  }

  bool Stop() {
    if (Res_.Stopped) return true;
    if (Req_.StopSignalled && Req_.StopSignalled()) Res_.Stopped = true;
    return Res_.Stopped;
  }

  // A leading slash means below the base directory, not the file system root: with base
  // "/src/app", "\bin\*.dll" walks from "/src/app/bin/". Without it, "obj\*.o" walks from
  // "/src/app/" and the fragment "/obj/" picks directories on the way. Only the address of p is
  // kept, so it must outlive the walk.
  void ScanPattern(const TScanPattern& p) {
    TSplitPattern sp = SplitFileSetPattern(p.Item, true);
    std::string root = NormalizeSlashes(Req_.BaseDirectory);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root == "/") root.clear();
    root += sp.Rooted;
    if (root.empty() || root.back() != '/') root += '/';
    Pattern_ = &p;
    Split_ = sp;
    Walk(root, "", 0);
  }

  static std::string NormalizeSlashes(std::string_view s) {
    std::string r(s);
    std::replace(r.begin(), r.end(), '\\', '/');
    return r;
  }

 private:
  void Walk(const std::string& root, const std::string& rel, int depth) {
    if (Stop() || depth > kMaxDepth) return;
    std::string key = (!rel.empty() && rel.front() == '/') ? rel : "/" + rel;
    const std::string& frag = Split_.Fragment;
    bool list = frag.empty();
    if (!list) {
      // The key starts and ends with a slash so that the fragment matches whole directory names.
      // With "/obj/", the directory "lib/obj/" is listed either way, but "lib/obj/x/" only with
      // Recurse, since otherwise the match must end the path.
      size_t pos = FindNoCase(key, frag);
      if (pos != std::string::npos && (Pattern_->Recurse || pos + frag.size() == key.size())) list = true;
    }
    std::string dir = root + rel;
    std::vector<TDirEntry> entries;
    if (!ListDirectory(dir, entries)) return;
    if (list) {
      for (const auto& e : entries) {
        if (Stop()) break;
        // A link to a directory is no directory here, so DirectoriesOnly drops it, while FilesOnly
        // lets it through until Accept has looked at its target.
        bool isDir = e.IsDir;
        if (Pattern_->IncludedAttributes == TIncludedAttributes::FilesOnly && isDir) continue;
        if (Pattern_->IncludedAttributes == TIncludedAttributes::DirectoriesOnly && !isDir) continue;
        if (!MatchSearchMask(Split_.Mask, e.Name)) continue;
        Accept(e, dir);
      }
    }
    // With a fragment the walk goes on even without Recurse, because matching directories may lie
    // at several depths.
    if (!Pattern_->Recurse && frag.empty()) return;
    if (Stop()) return;
    for (const auto& e : entries) {
      if (Stop()) return;
      if (!e.IsDir) continue;  // symbolic links to directories are never followed
      if (!Req_.RecurseHiddenSystem && !e.Name.empty() && e.Name[0] == '.') continue;
      std::string sub = rel + e.Name + "/";
      // Pruning keeps the walk out of the whole subtree; the directory's own entry may already
      // have been accepted above.
      if (DirectoryExcluded(sub)) continue;
      Walk(root, sub, depth + 1);
    }
  }

  bool DirectoryExcluded(const std::string& sub) const {
    std::string key = "/" + sub;
    for (const auto& x : Excludes_) {
      // Excludes with a mask are left to FileExcluded. One without, such as "obj/", has the
      // fragment "/obj/", which is found in "/lib/obj/".
      if (!x.Mask.empty()) continue;
      if (!x.Rooted.empty() && EqualNoCase(x.Rooted + "/", key)) return true;
      if (!x.Fragment.empty() && FindNoCase(key, x.Fragment) != std::string::npos) return true;
    }
    return false;
  }

  bool FileExcluded(const TSplitPattern& x, const std::string& name, const std::string& dir) const {
    if (x.Mask.empty()) return false;
    if ((x.Rooted.empty() && x.Fragment.empty()) || dir.empty()) return MatchFileMask(x.Mask, name);
    // For "/src/app/bin/" and BaseLen_ 9 this yields "/bin/", the form of Rooted plus a slash. The
    // min keeps substr from throwing when dir is shorter than the base.
    std::string_view relDir = std::string_view(dir).substr(std::min(dir.size(), BaseLen_ - 1));
    if (!x.Rooted.empty() && !EqualNoCase(relDir, x.Rooted + "/")) return false;
    if (!x.Fragment.empty() && FindNoCase(relDir, x.Fragment) == std::string_view::npos) return false;
    return MatchFileMask(x.Mask, name);
  }

  // The name checks run before the costlier status calls. Only an accepted path enters Seen_, so
  // an entry refused under one pattern can still be taken by a later one.
  void Accept(const TDirEntry& e, const std::string& dir) {
    if (Stop() || Trim(e.Name).empty()) return;
    std::string path = dir + e.Name;
    // Masks ignore case, identity does not: a folder may hold a.txt and A.TXT.
    if (Seen_.count(path)) return;
    for (const auto& x : Excludes_)
      if (FileExcluded(x, e.Name, dir)) return;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return;
    const bool isLink = S_ISLNK(st.st_mode);
    // A link counts with its target's size and times; one that leads nowhere is no file.
    if (isLink && stat(path.c_str(), &st) != 0) {
      Res_.Warnings.push_back("Skipping dangling link : " + path);
      return;
    }
    TKWSearchRec rec;
    rec.Name = e.Name;
    bool isDir = S_ISDIR(st.st_mode);
    // By now st describes the target, so a link to a directory, which Walk took for a
    // non-directory, can be dropped for FilesOnly.
    if (isDir && isLink && Pattern_ && Pattern_->IncludedAttributes == TIncludedAttributes::FilesOnly) return;
    if (isDir) rec.Attr |= faDirectory;
    if (isLink) rec.Attr |= faSymLink;
    if (e.Name[0] == '.') rec.Attr |= faHidden;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) rec.Attr |= faReadOnly;
    if (rec.Attr == 0) rec.Attr = faNormal;
    rec.Size = isDir ? 0 : int64_t(st.st_size);
    rec.LastWriteTime = ToDateTime(st.st_mtim);
    rec.CreationTime = ToDateTime(st.st_ctim);
    rec.LastAccessTime = ToDateTime(st.st_atim);
    for (auto* f : Req_.Filters)
      if (f && !f->TestMatch(rec, dir)) return;
    TFileSetEntry entry;
    entry.Path = std::move(path);
    entry.Rec.Time = ToDosDateTime(st.st_mtim.tv_sec);
    entry.Rec.Size = rec.Size;
    // This is the index the entry is about to get, so it must be read before push_back; sorting by
    // fsNone uses it to restore the scan order.
    entry.Rec.OriginalOrder = int64_t(Res_.Entries.size());
    Res_.TotalSize += rec.Size;
    Seen_.insert(entry.Path);
    Res_.Entries.push_back(std::move(entry));
  }

  const TScanRequest& Req_;
  TScanResult& Res_;
  std::vector<TSplitPattern> Excludes_;
  size_t BaseLen_ = 1;
  const TScanPattern* Pattern_ = nullptr;
  TSplitPattern Split_;
  std::unordered_set<std::string> Seen_;
};

// A string that is a prefix of the other sorts first: "ab" comes before "ABc". Names that differ
// only in ASCII case compare equal and keep their earlier order in the stable sort.
int AsciiCompare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = (unsigned char)Fold(a[i]), cb = (unsigned char)Fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::string FileSetSeparatorText(TFileSetSepType sep) {
  switch (sep) {
    case TFileSetSepType::spCRLF: return "\r\n";
    case TFileSetSepType::spCR: return "\r";
    case TFileSetSepType::spLF: return "\n";
    case TFileSetSepType::spComma: return ",";
    case TFileSetSepType::spSpace: return " ";
    case TFileSetSepType::spTab: return "\t";
    case TFileSetSepType::spColon: return ":";
    case TFileSetSepType::spSemiColon: return ";";
    default: return "";
  }
}

std::string FileSetQuoteText(TFileSetQuoteType quote) {
  switch (quote) {
    case TFileSetQuoteType::qtDouble: return "\"";
    case TFileSetQuoteType::qtSingle: return "'";
    default: return "";
  }
}

// "obj\debug\*.o" gives Fragment "/obj/debug/" and Mask "*.o"; "/bin/" gives Rooted "/bin", with
// mask "*.*" for an include and an empty mask for an exclude. An empty exclude leaves all three
// parts empty and matches nothing.
TSplitPattern SplitFileSetPattern(std::string_view text, bool isInclude) {
  std::string t = TWalker::NormalizeSlashes(Trim(text));
  TSplitPattern r;
  std::string dirPart;
  size_t pos = t.rfind('/');
  if (pos == std::string::npos) {
    r.Mask = t.empty() && isInclude ? "*.*" : t;
  } else if (pos + 1 == t.size()) {
    dirPart = t;
    r.Mask = isInclude ? "*.*" : "";
  } else {
    dirPart = t.substr(0, pos + 1);
    r.Mask = t.substr(pos + 1);
  }
  if (!dirPart.empty() && dirPart.back() == '/') dirPart.pop_back();
  if (!dirPart.empty()) {
    if (dirPart.front() == '/') r.Rooted = dirPart;
    else r.Fragment = "/" + dirPart + "/";
  }
  return r;
}


void ScanFileSet(const TScanRequest& request, TScanResult& result) {
  result = TScanResult{};
  TWalker w(request, result);
  for (const auto& p : request.Include) {
    if (w.Stop()) break;
    w.ScanPattern(p);
  }
}


void SortFileSetEntries(std::vector<TFileSetEntry>& entries, TFileSetSorting by, bool ascending) {
  auto cmp = [by](const TFileSetEntry& a, const TFileSetEntry& b) -> int {
    switch (by) {
      case TFileSetSorting::fsNameNatural: return XPSortCompareStrings(a.Path, b.Path);
      case TFileSetSorting::fsNameASCII: return AsciiCompare(a.Path, b.Path);
      case TFileSetSorting::fsSize: return a.Rec.Size < b.Rec.Size ? -1 : (a.Rec.Size > b.Rec.Size);
      case TFileSetSorting::fsDate: return a.Rec.Time < b.Rec.Time ? -1 : (a.Rec.Time > b.Rec.Time);
      default: return a.Rec.OriginalOrder < b.Rec.OriginalOrder ? -1 : (a.Rec.OriginalOrder > b.Rec.OriginalOrder);
    }
  };
  bool asc = ascending || by == TFileSetSorting::fsNone;
  std::stable_sort(entries.begin(), entries.end(), [&](const TFileSetEntry& a, const TFileSetEntry& b) {
    // Swapping the arguments instead of reversing the sorted list keeps equal entries in their
    // earlier order when descending too.
    return asc ? cmp(a, b) < 0 : cmp(b, a) < 0;
  });
}

std::string FileSetEntriesAsString(const std::vector<TFileSetEntry>& entries, TFileSetQuoteType quote,
                                   std::string_view separator) {
  std::string q = FileSetQuoteText(quote);
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += separator;
    out += q;
    out += entries[i].Path;
    out += q;
  }
  return out;
}

// Runs of commas and spaces between items are skipped, so unquoted empty items vanish while a
// quoted empty item yields an empty string. Commas inside quotes are kept: "a,b", c gives a,b and
// c. Without a closing quote the item takes the rest of the text.
std::vector<std::string> ParseFileSetText(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    std::string item;
    if (text[i] == '"' || text[i] == '\'') {
      char q = text[i++];
      while (i < text.size() && text[i] != q) item += text[i++];
      if (i < text.size()) ++i;
    } else {
      while (i < text.size() && text[i] != ',') item += text[i++];
      item = std::string(Trim(item));
    }
    out.push_back(std::move(item));
  }
  return out;
}

} // namespace Orvel
