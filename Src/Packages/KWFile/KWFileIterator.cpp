/*
 * Builds a list of file or folder names from a pattern or a fileset and hands out one name per
 * iteration. BeforeFirstIteration fills FEntries and sets the iteration count, GetCurrentValue
 * reads the entry of the current iteration, and AfterLastIteration empties the list. A recursive
 * pattern search walks the tree on the calling thread while TFolderPrefetch lists folders ahead on
 * threads of its own. Both sides watch FStop, which StopSignalled sets and the next run clears. A
 * fileset can also be merged into the list again after each iteration.
 */
#include "KWFileIterator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWFileIterator {

namespace {

// The texts one after the other, in one allocation.
std::string Joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string text;
  text.reserve(a.size() + b.size() + c.size());
  text.append(a).append(b).append(c);
  return text;
}

} // namespace

// An empty folder name means the current directory. A folder that can't be opened gives an empty
// list, just as a folder without entries does.
std::vector<TFolderEntry> ListFolder(const std::string& folder) {
  std::vector<TFolderEntry> found;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return found;
  // The types come from the folder listing itself; only a link (or a file system that gives no
  // type) costs a stat, made relative to the open folder.
  const int fd = ::dirfd(dir);
  while (const dirent* d = ::readdir(dir)) {
    const char* name = d->d_name;
    // Skips exactly "." and "..", which would lead a recursive walk back into the same folder or
    // its parent. A name such as "..data" passes, as its third character is not the terminator.
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    TFolderEntry e;
    e.Name = name;
    unsigned char type = d->d_type;
    struct stat st {};
    // If this stat fails too, the type stays unknown and the entry counts as neither link nor
    // folder.
    if (type == DT_UNKNOWN && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
    e.Link = type == DT_LNK;
    // A link is followed here to learn what it points to. One with a missing target fails the stat
    // and is treated as a file.
    e.Directory = e.Link ? ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) : type == DT_DIR;
    e.Hidden = name[0] == '.';
    found.push_back(std::move(e));
  }
  ::closedir(dir);
  // readdir gives no particular order; sorting makes results repeatable and sets the order of the
  // walk.
  std::sort(found.begin(), found.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
  return found;
}

// Only faHidden and faDirectory are looked at. With attributes 0, visible files remain and every
// folder is dropped.
bool Kept(const TFolderEntry& e, uint32_t attributes) {
  if (e.Hidden && !(attributes & faHidden)) return false;
  return !e.Directory || (attributes & faDirectory);
}

bool Returned(const TFolderEntry& e, const std::string& mask, uint32_t attributes) {
  return Kept(e, attributes) && MatchSearchMask(mask, e.Name);
}

// Sorts the mask into a kind once, so that the common masks need no wildcard matching for each
// name. "*.TXT" becomes the tail ".txt", while "a*.txt", which does not start with a star, and
// "*a*.txt", which has a second wildcard group, are left to MatchSearchMask.
TNameMask::TNameMask(std::string mask) : FMask(std::move(mask)) {
  if (FMask == "*" || FMask == "*.*") {
    FKind = TKind::Every;
    return;
  }
  const size_t tail = FMask.find_first_not_of('*');
  if (tail == 0 || tail == std::string::npos || FMask.find_first_of("*?[", tail) != std::string::npos) return;
  FKind = TKind::Tail;
  FTail = FMask.substr(tail);
  for (char& c : FTail) c = AsciiLower(c);
}

bool TNameMask::Matches(std::string_view name) const {
  switch (FKind) {
    case TKind::Every: return true;
    case TKind::Tail:
      // The length test must come first: for the name "a" and the tail ".txt", 1 - 4 would wrap
      // round and substr would throw.
      return name.size() >= FTail.size() && SameTextAsLower(name.substr(name.size() - FTail.size()), FTail);
    default: return MatchSearchMask(FMask, name);
  }
}

bool Returned(const TFolderEntry& e, const TNameMask& mask, uint32_t attributes) {
  return Kept(e, attributes) && mask.Matches(e.Name);
}

std::vector<TFolderEntry> SearchFolder(const std::string& folder, const std::string& mask, uint32_t attributes) {
  auto entries = ListFolder(folder);
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const TFolderEntry& e) { return !Returned(e, mask, attributes); }),
                entries.end());
  return entries;
}

unsigned WalkThreads() {
  // Half the processors, at most six: listings of cached folders scale that far (the walk of
  // 5,000 folders takes two thirds of the time with six that it takes with three), and the
  // runner keeps processors of its own.
  return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u);
}

// ---- TFolderPrefetch ---------------------------------------------------------------------------

namespace {
// Listings a walk may have waiting: enough to keep the threads busy, not a whole tree held twice.
constexpr size_t kMostAhead = 4096;
} // namespace

// FStop refers to the caller's flag, so that flag must outlive this object.
TFolderPrefetch::TFolderPrefetch(TDescend descend, const std::atomic<bool>& stop, unsigned threads)
    : FDescend(std::move(descend)), FStop(stop) {
  for (unsigned i = 0; i < threads; ++i) FThreads.emplace_back([this] { Work(); });
}

TFolderPrefetch::~TFolderPrefetch() {
  {
    // FQuit is set under the lock so that a thread which has just tested it can't miss the wake-up
    // and sleep through the join. A thread in the middle of a listing finishes that folder first.
    std::lock_guard guard(FLock);
    FQuit = true;
  }
  FWork.notify_all();
  for (auto& t : FThreads) t.join();
}

// An exception that left a worker thread would end the process. It is caught here and carried to
// Take, which throws it on the walk's thread.
std::vector<TFolderEntry> TFolderPrefetch::List(const std::string& folder, std::exception_ptr& error) {
  std::vector<TFolderEntry> entries;
  try {
    entries = ListFolder(folder);
  } catch (...) {
    error = std::current_exception();
  }
  return entries;
}

std::vector<std::string> TFolderPrefetch::Children(const std::string& folder, const std::vector<TFolderEntry>& entries) const {
  std::vector<std::string> children;
  // Goes backwards because Work takes from the end of the queue: subfolders a, b, c are queued as
  // c, b, a and listed as a, b, c, the order in which the walk asks for them. The joined text is
  // also the key in FItems and must equal the one SearchIn builds.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e)
    if (FDescend(*e)) children.push_back(Joined(folder, e->Name, "/"));
  return children;
}

// The caller must hold FLock. A folder already in the map is not queued a second time.
void TFolderPrefetch::QueueChildren(std::vector<std::string>& children) {
  const size_t before = FQueue.size();
  for (auto& child : children)
    if (FItems.try_emplace(child).second) FQueue.push_back(std::move(child));
  // Only threads with nothing to do sleep here: one new folder needs one of them.
  const size_t added = FQueue.size() - before;
  if (added == 1) FWork.notify_one();
  else if (added > 1) FWork.notify_all();
}

void TFolderPrefetch::Work() {
  std::unique_lock lock(FLock);
  while (!FQuit) {
    // After a stop the threads sleep here until the destructor wakes them. FAhead counts finished
    // listings not yet taken; threads already listing may carry it past the limit, with six
    // threads up to 4095 + 6 = 4101.
    if (FStop.load() || FQueue.empty() || FAhead >= kMostAhead) {
      FWork.wait(lock);
      continue;
    }
    std::string folder = std::move(FQueue.back());
    FQueue.pop_back();
    auto it = FItems.find(folder);
    if (it == FItems.end() || it->second.State != TState::Queued) continue; // the walk took it itself
    // Good even while the lock is let go: Take does not remove an item in the Listing state before
    // it is Done, and the map does not move its elements when it grows.
    TItem& item = it->second;
    item.State = TState::Listing;
    lock.unlock();
    std::exception_ptr error;
    auto entries = List(folder, error);
    auto children = error ? std::vector<std::string>() : Children(folder, entries);
    lock.lock();
    QueueChildren(children);
    item.Entries = std::move(entries);
    item.Error = error;
    item.State = TState::Done;
    ++FAhead;
    // Wakes the walk only when the listing it is waiting for is the one just finished.
    if (FAwaited == &item) FListed.notify_one();
  }
}

// Hands out the listing of a folder and removes it from the map, or throws the error met while
// listing it. Only one thread may call this, since FAwaited holds a single item.
std::vector<TFolderEntry> TFolderPrefetch::Take(const std::string& folder) {
  std::unique_lock lock(FLock);
  auto it = FItems.find(folder);
  if (it == FItems.end() || it->second.State == TState::Queued) {
    // Not foreseen, or no thread has come to it: listed here, as it would be without the threads.
    if (it == FItems.end()) it = FItems.try_emplace(folder).first;
    // Set before the lock is let go, so that a thread which finds the folder's name still in the
    // queue passes over it.
    it->second.State = TState::Listing;
    lock.unlock();
    std::exception_ptr error;
    auto entries = List(folder, error);
    auto children = error ? std::vector<std::string>() : Children(folder, entries);
    lock.lock();
    // Removed by name, because the map may have grown during the listing and made the iterator
    // invalid. FAhead stays as it is, since this listing was never counted.
    auto taken = FItems.extract(folder);
    QueueChildren(children);
    lock.unlock();
    if (error) std::rethrow_exception(error);
    return entries;
  }
  TItem& item = it->second;
  if (item.State != TState::Done) {
    // The element, not the iterator: the threads add folders meanwhile, and the map may grow.
    FAwaited = &item;
    FListed.wait(lock, [&] { return item.State == TState::Done; });
    FAwaited = nullptr;
    it = FItems.find(folder);
  }
  // Freed after the lock is let go: the listing and its key are the walk's own now.
  auto taken = FItems.extract(it);
  // Threads held back by the limit are woken just once, on the step from 4096 to 4095. If the
  // count stood at 4101, that is the sixth listing taken.
  const bool roomAgain = FAhead-- == kMostAhead;
  lock.unlock();
  if (roomAgain) FWork.notify_all();
  if (taken.mapped().Error) std::rethrow_exception(taken.mapped().Error);
  return std::move(taken.mapped().Entries);
}

std::string RelativePathTo(const std::string& baseFolder, const std::string& file) {
  const fs::path from = fs::absolute(baseFolder).lexically_normal();
  const fs::path to = fs::absolute(file).lexically_normal();
  fs::path rel = to.parent_path().lexically_relative(from);
  std::string text = rel.string();
  if (text.empty() || text == ".") return "./" + to.filename().string();
  if (text.rfind("..", 0) != 0) text = "./" + text;
  return text + "/" + to.filename().string();
}

} // namespace KWFileIterator

using namespace KWFileIterator;

namespace {

constexpr uint32_t faAnyFile = 0x1FF; // every attribute bit of a search mask

// Whether a recursive search walks into the entry. A link to a folder is listed but never walked into.
bool Walked(const TFolderEntry& e, uint32_t mask) {
  // faDirectory is added so that a search for files alone still enters subfolders. Hidden folders
  // are entered only if the mask holds faHidden. Following links could lead back to a parent
  // folder and never end.
  return e.Directory && !e.Link && Kept(e, mask | faDirectory);
}

} // namespace

ORVEL_DEFINE_CLASS(TCustomFileIterator, b) { (void)b; }

ORVEL_DEFINE_CLASS(TFileIterator, b) {
  // Scripts make the next execution start a new loop.
  b.Method("Reset", &TFileIterator::Reset);
  KWActionInfo(b, "File/Fileset Iterator");
  b.ClassAttr<SerializeAsAttribute>("action.file.iterator");
  b.Prop("FileSpec", &TFileIterator::FFileSpec);
  b.Prop("Recurse", &TFileIterator::GetRecurse, &TFileIterator::SetRecurse);
  b.Prop("IncludeFilePath", &TFileIterator::GetIncludeFilePath, &TFileIterator::SetIncludeFilePath).Default(true);
  b.Prop("FileCount", &TFileIterator::GetFileCount);
  b.Prop("FileIndex", &TFileIterator::GetFileIndex);
  b.Prop("FindAnyFile", &TFileIterator::FFindAnyFile);
  b.Prop("UseFileSet", &TFileIterator::FUseFileSet);
  b.Prop("FileSetName", &TFileIterator::FFileSetName);
  b.Prop("FileSetRefreshBefore", &TFileIterator::FFileSetRefreshBefore).Default(true);
  b.Prop("FileSetRefreshAfterEach", &TFileIterator::FFileSetRefreshAfterEach);
  b.Prop("StrictExtensionMatch", &TFileIterator::FStrictExtensionMatch);
  b.Prop("IncludeRelativePath", &TFileIterator::GetIncludeRelativePath, &TFileIterator::SetIncludeRelativePath);
  b.Prop("IncludedAttributes", &TFileIterator::FIncludedAttributes).Default(static_cast<int>(FilesAndDirectories));
  b.Prop("DirectoriesOnly", &TFileIterator::GetDirectoriesOnly, &TFileIterator::SetDirectoriesOnly).Stored(false);
}

TCustomFileIterator::~TCustomFileIterator() = default;
TFileIterator::~TFileIterator() = default;

void TCustomFileIterator::SetRecurse(bool value) {
  FRecurse = value;
  if (value) FIncludeFilePath = true;
}

// This setter and SetIncludeRelativePath call each other, but only a true value is passed on, and
// always as false, so the calls end after one step. Turning the path off also turns off Recurse,
// which needs it.
void TCustomFileIterator::SetIncludeFilePath(bool value) {
  FIncludeFilePath = value;
  if (!value) FRecurse = false;
  if (FIncludeFilePath) SetIncludeRelativePath(false);
}

void TCustomFileIterator::SetIncludeRelativePath(bool value) {
  FIncludeRelativePath = value;
  if (value) SetIncludeFilePath(false);
}

void TCustomFileIterator::StopSignalled() {
  TKWBaseIterator::StopSignalled();
  FStop = true;
}

void TCustomFileIterator::ResetBuildStatus() {
  TKWBaseIterator::ResetBuildStatus();
  Reset();
}

std::string TCustomFileIterator::JoinedEntries() const {
  // One allocation for the list of a large search rather than a temporary per entry.
  size_t size = 0;
  // The 2 is for the line break; three entries of 5 characters reserve 21 and use 19.
  for (const auto& e : FEntries) size += e.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& e : FEntries) {
    if (!text.empty()) text += "\r\n";
    text += e;
  }
  return text;
}

bool TCustomFileIterator::BeforeFirstIteration() {
  FStop = false;
  std::string pattern;
  try {
    pattern = ExpandExpression(FFileSpec, true);
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error Setting File Pattern : ") + e.what());
  }
  if (FUseFileSet) {
    try {
      PopulateFileList_FileSet(false);
    } catch (const EIteratorException&) {
      // This already carries its full message, such as that of a fileset not found, and goes on
      // without a second prefix.
      throw;
    } catch (const std::exception& e) {
      throw EIteratorException(std::string("Error while evaluating fileset : ") + e.what());
    }
    if (FStop) return false;
    StartMessageGroup("FileSet " + FFileSetName + " contents (" + std::to_string(FEntries.size()) + " files)", gtMessages,
                      TStatusTag::Information);
    SendMessage(JoinedEntries(), TStatusTag::Information);
    EndMessageGroup();
  } else {
    try {
      SendMessage("Searching for Files...", TStatusTag::Information);
      // Search only appends, so entries of an earlier run must go first.
      FEntries.clear();
      PopulateFileList_Pattern(pattern);
    } catch (const std::exception& e) {
      throw EIteratorException(std::string("Error while searching for files : ") + e.what());
    }
    // A search that was stopped leaves a partial list, so the iteration is refused before any
    // count is set.
    if (FStop) return false;
    SendMessage("Found " + std::to_string(FEntries.size()) + " Files.", TStatusTag::Information);
    SendMessage(JoinedEntries(), TStatusTag::Information);
  }
  SetIterationCount(static_cast<int>(FEntries.size()));
  return true;
}

// Turns the kind of entry wanted into the bits Kept tests. FilesOnly without FFindAnyFile gives 0,
// which is visible files only; FilesAndDirectories takes hidden entries whatever FFindAnyFile
// says.
void TCustomFileIterator::PopulateFileList_Pattern(const std::string& pattern) {
  uint32_t mask = 0;
  switch (FIncludedAttributes) {
    case FilesOnly: mask = FFindAnyFile ? faAnyFile & ~faDirectory : 0; break;
    case DirectoriesOnly: mask = FFindAnyFile ? (faReadOnly | faHidden | faSysFile | faDirectory) : faDirectory; break;
    case FilesAndDirectories: mask = faAnyFile; break;
  }
  Search(pattern, mask);
}

// Built once per search and shared by every folder of the walk, so the mask is analysed a single
// time.
struct TCustomFileIterator::TSearchTerms {
  TNameMask Name;
  uint32_t Attributes = 0;
  std::string Extension; // of the pattern's name, for StrictExtensionMatch
};

void TCustomFileIterator::Search(const std::string& pattern, uint32_t mask) {
  const auto slash = pattern.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  const TSearchTerms terms{TNameMask(name), mask, fs::path(name).extension().string()};
  if (!FRecurse) {
    SearchIn(folder, terms, ListFolder(folder), nullptr);
    return;
  }
  // A recursive search has its folders listed ahead, so that the folder reads overlap the matching.
  TFolderPrefetch prefetch(
      [mask](const TFolderEntry& e) { return Walked(e, mask); }, FStop, WalkThreads());
  // The first folder was never queued, so Take lists it on this thread and queues its subfolders
  // for the others. The test given to the prefetch must agree with the one in SearchIn: listings
  // the walk never took would stay counted and in time hold the threads back.
  SearchIn(folder, terms, prefetch.Take(folder), &prefetch);
}

void TCustomFileIterator::SearchIn(const std::string& folder, const TSearchTerms& terms,
                                   const std::vector<TFolderEntry>& entries, TFolderPrefetch* prefetch) {
  // One listing of the folder serves the matches and the walk into its subfolders.
  for (const auto& e : entries) {
    if (FStop) return;
    if (!Returned(e, terms.Name, terms.Attributes)) continue;
    // The extensions must be equal apart from letter case. The pattern "report*" has none, so
    // "report.txt" is dropped here and "report" stays.
    if (FStrictExtensionMatch && !SameText(fs::path(e.Name).extension().string(), terms.Extension)) continue;
    if (FIncludedAttributes == FilesOnly && e.Directory) continue;
    // Kept removes unwanted folders but lets visible files through under any mask, so a search for
    // folders has to drop the files here.
    if (FIncludedAttributes == DirectoriesOnly && !e.Directory) continue;
    FEntries.push_back(FIncludeFilePath ? Joined(folder, e.Name) : e.Name);
  }
  if (!prefetch || FStop) return;
  // Runs after the matches, so the entries of a folder come before those of its subfolders. The
  // name mask plays no part here: "*.txt" does not match a folder "logs", yet the folder is
  // walked.
  for (const auto& e : entries) {
    if (FStop) return;
    if (!Walked(e, terms.Attributes)) continue;
    const std::string sub = Joined(folder, e.Name, "/");
    SearchIn(sub, terms, prefetch->Take(sub), prefetch);
  }
}

// With refresh false this loads the list for the first iteration; with refresh true it merges the
// fileset's present contents into a list already being iterated.
void TCustomFileIterator::PopulateFileList_FileSet(bool refresh) {
  auto service = GetProjectObjectService();
  auto object = service ? service->AquireProjectObject(FFileSetName, "FileSetObject") : nullptr;
  auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object);
  if (!fileSet) {
    // An object of that name which is not a fileset was still acquired and has to be given back
    // before the throw.
    if (object) service->ReleaseObject(object);
    throw EIteratorException("FileSet \"" + FFileSetName + "\" not found.");
  }
  std::string list, base;
  // Every way out of this block releases the object. The list and base folder are held in local
  // strings, so the work below no longer needs the fileset.
  try {
    if ((!refresh && FFileSetRefreshBefore) || (refresh && FFileSetRefreshAfterEach)) {
      SendMessage("Refreshing fileset...", TStatusTag::Information);
      fileSet->RefreshFileSet(std::dynamic_pointer_cast<IKWActionInternal>(Self()));
    }
    list = fileSet->GetFileListAsString(TFileSetQuoteType::qtNone, "\r\n");
    base = fileSet->GetExpandedBaseDirectory();
  } catch (...) {
    service->ReleaseObject(object);
    throw;
  }
  service->ReleaseObject(object);

  std::vector<std::string> entries;
  TStringList lines;
  lines.SetText(list);
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& path = lines[i];
    if (path.empty()) continue;
    // The relative form takes precedence over the full path; with neither, only the file name is
    // kept.
    if (FIncludeRelativePath) entries.push_back(RelativePathTo(base, path));
    else entries.push_back(FIncludeFilePath ? path : fs::path(path).filename().string());
  }
  if (!refresh) {
    FEntries = std::move(entries);
    return;
  }
  // Compares without regard to letter case and scans the whole list, so the cost of a merge grows
  // with the product of the two list lengths.
  auto holds = [](const std::vector<std::string>& list, const std::string& entry) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameText(e, entry); });
  };
  // Entries already visited, and the current one, stay as they are.
  const size_t next = static_cast<size_t>(std::max(0, GetCurrentIteration()));
  size_t removed = 0;
  for (size_t i = next; i < FEntries.size();) {
    if (holds(entries, FEntries[i])) {
      ++i;
      continue;
    }
    // The index stays put, since the following entry moves into this place.
    FEntries.erase(FEntries.begin() + static_cast<long>(i));
    ++removed;
  }
  if (removed) SendMessage(std::to_string(removed) + " file(s) no longer appear in the fileset.", TStatusTag::Information);
  size_t added = 0;
  for (const auto& e : entries) {
    // The whole list is searched, visited entries included, so a file already handled is not
    // iterated again. New ones go to the end, which leaves earlier positions unchanged.
    if (holds(FEntries, e)) continue;
    FEntries.push_back(e);
    ++added;
  }
  if (added) SendMessage(std::to_string(added) + " new file(s) found in the fileset.", TStatusTag::Information);
  // The loop's length was set from the old list and has to follow the merge.
  SetIterationCount(static_cast<int>(FEntries.size()));
}

Variant TCustomFileIterator::GetCurrentValue() {
  // Before the first iteration, past the end or once the list is emptied, the index is out of
  // range and the value is an empty string.
  const int index = GetCurrentIteration() - 1;
  if (index < 0 || index >= static_cast<int>(FEntries.size())) return Variant(std::string());
  return Variant(StripQuotes(FEntries[static_cast<size_t>(index)]));
}

void TCustomFileIterator::AfterEachIteration() {
  TKWBaseIterator::AfterEachIteration();
  if (FUseFileSet && FFileSetRefreshAfterEach) PopulateFileList_FileSet(true);
}

void TCustomFileIterator::AfterLastIteration() {
  TKWBaseIterator::AfterLastIteration();
  if (FUseFileSet && FFileSetRefreshAfterEach) {
    SendMessage("Final file list which was iterated (after all intermediate updates):", TStatusTag::Information);
    SendMessage(JoinedEntries(), TStatusTag::Information);
    SendMessage("(" + std::to_string(FEntries.size()) + " files.)", TStatusTag::Information);
  }
  // Must follow the report above, which still reads the list.
  FEntries.clear();
}

std::string TCustomFileIterator::GetFormattedDescription() const {
  if (FUseFileSet) return "Iterate FileSet [ " + FFileSetName + " ]";
  return GetActionName() + " [ " + FFileSpec + " ]";
}

// Collects every problem instead of ending at the first, so that all are reported together.
bool TCustomFileIterator::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (!FUseFileSet && FFileSpec.empty()) {
    error->AddError("File Pattern", "File Pattern has not been set");
    ok = false;
  }
  if (FUseFileSet && FFileSetName.empty()) {
    error->AddError("FileSet", "FileSet name has not been set");
    ok = false;
  }
  // Both flags can be on at once because SetRecurse sets FIncludeFilePath directly, without going
  // through its setter.
  if (FIncludeFilePath && FIncludeRelativePath) {
    error->AddError("Include Path", "Can not include the path and relative path at the same time.");
    ok = false;
  }
  return ok;
}

void TCustomFileIterator::GetHiddenProperties(TStringList& list) const {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("FileIndex");
  list.Add("FileCount");
}

void TCustomFileIterator::GetPropertyAlias(TStringList& list) const {
  TKWBaseIterator::GetPropertyAlias(list);
  for (const char* line : {"FileSpec=File Pattern", "Recurse=Recurse", "IncludeFilePath=Include File Path",
                           "FindAnyFile=Find Any File", "UseFileSet=Use FileSet", "FileSetName=FileSet Name",
                           "FileSetRefreshBefore=Refresh FileSet Before", "FileSetRefreshAfterEach=Refresh FileSet After"})
    list.Add(line);
}

void TCustomFileIterator::GetPropertyHelp(TStringList& list) const {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line : {"FileSpec=File pattern to use to find files (eg. c:\\temp\\*.pdf)",
                           "Recurse=Recurse subdirectories", "IncludeFilePath=Include the file path when setting the variable",
                           "FindAnyFile=Include hidden and system files in the search",
                           "UseFileSet=Use a pre-defined FileSet instead of giving a file pattern",
                           "FileSetName=The name of the pre-defined FileSet",
                           "FileSetRefreshBefore=Refresh the FileSet contents before the first iteration",
                           "FileSetRefreshAfterEach=Refresh the FileSet contents after each iteration"})
    list.Add(line);
}

} // namespace Orvel
