#pragma once
// File/Fileset Iterator: a loop over the files (or folders) a wildcard pattern finds, or
// over the files of a project file set, with the loop variable set to each entry.
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Core/Contracts/Orvel.Core.FileSets.SearchRec.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

namespace KWFileIterator {

struct TFolderEntry {
  std::string Name;
  bool Directory = false; // a link to a folder is a folder here, but never walked into
  bool Link = false;
  bool Hidden = false;
};

// Every entry of a folder in name order, without "." and "..".
std::vector<TFolderEntry> ListFolder(const std::string& folder);
// Whether a search with `attributes` keeps the entry, whatever its name: one that is hidden or a
// folder only when the attributes hold each of those it carries.
bool Kept(const TFolderEntry& e, uint32_t attributes);
// Whether a search for `mask` with `attributes` returns the entry: its name matches, and it is kept.
bool Returned(const TFolderEntry& e, const std::string& mask, uint32_t attributes);
// A search mask looked at once for a whole walk: "*" and "*.*" take every name, stars before a
// plain tail ("*.cpp") compare the end of a name without regard to case, any other mask is matched
// as MatchSearchMask matches it.
class TNameMask {
public:
  explicit TNameMask(std::string mask);
  bool Matches(std::string_view name) const;

private:
  enum class TKind { Every, Tail, General };
  std::string FMask;
  TKind FKind = TKind::General;
  std::string FTail; // in lower case
};
bool Returned(const TFolderEntry& e, const TNameMask& mask, uint32_t attributes);
// The entries of a folder in name order without "." and "..", as a search with `mask` returns
// them: an entry that is hidden or a folder only when the mask holds each of those it carries.
std::vector<TFolderEntry> SearchFolder(const std::string& folder, const std::string& mask, uint32_t attributes);

// The folders of a walk listed ahead of it on a few threads: once a folder is listed, the subfolders
// `descend` picks from its listing are listed next, so that the walk, taking the folders in its own
// order, mostly finds their listings made (a folder no thread has come to yet it lists itself).
// Each listing is taken once; what a walk takes is what ListFolder gives. A stop ends the listing
// ahead: the walk's own takes still list.
class TFolderPrefetch {
public:
  // Whether the walk goes into a listed entry; called from several threads at once.
  using TDescend = std::function<bool(const TFolderEntry&)>;
  TFolderPrefetch(TDescend descend, const std::atomic<bool>& stop, unsigned threads);
  ~TFolderPrefetch();
  TFolderPrefetch(const TFolderPrefetch&) = delete;
  TFolderPrefetch& operator=(const TFolderPrefetch&) = delete;
  // The listing of `folder`, "" or a path ending in '/' (the subfolders are that path, the name and '/').
  std::vector<TFolderEntry> Take(const std::string& folder);

private:
  enum class TState { Queued, Listing, Done };
  struct TItem {
    TState State = TState::Queued;
    std::vector<TFolderEntry> Entries;
    std::exception_ptr Error;
  };
  void Work();
  // The subfolders of a listing to list ahead, in the order they are queued (no lock needed).
  std::vector<std::string> Children(const std::string& folder, const std::vector<TFolderEntry>& entries) const;
  // Under the lock: queues them.
  void QueueChildren(std::vector<std::string>& children);
  std::vector<TFolderEntry> List(const std::string& folder, std::exception_ptr& error);

  TDescend FDescend;
  const std::atomic<bool>& FStop;
  // Held for a few hundred instructions at a time by up to seven threads: one that finds it held
  // spins for a moment before it sleeps. Half the search's time had gone to waking up for it.
  TBriefLock FLock;
  std::condition_variable_any FWork, FListed;
  std::unordered_map<std::string, TItem> FItems; // nodes keep their place when the map grows
  std::vector<std::string> FQueue;               // taken from the back: depth first, as the walk goes
  size_t FAhead = 0;                             // listings made and not yet taken
  const TItem* FAwaited = nullptr;               // the listing the walk waits for, if it waits
  bool FQuit = false;
  std::vector<std::thread> FThreads;
};

// How many threads list ahead of a recursive walk.
unsigned WalkThreads();

// The relative path from a base folder to a file, through ".." where needed ("./" when the file
// lies in the base folder itself).
std::string RelativePathTo(const std::string& baseFolder, const std::string& file);

} // namespace KWFileIterator

class TCustomFileIterator : public TKWBaseIterator {
  ORVEL_CLASS(TCustomFileIterator, TKWBaseIterator)
public:
  ~TCustomFileIterator() override;

  bool BeforeFirstIteration() override;
  Variant GetCurrentValue() override;
  void AfterEachIteration() override;
  void AfterLastIteration() override;
  void StopSignalled() override;
  void ResetBuildStatus() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\FileIterator.html"; }
  int GetHelpTopicID() const override { return 950; }

  void PopulateFileList_Pattern(const std::string& pattern);
  void PopulateFileList_FileSet(bool refresh);

  int GetFileCount() const { return static_cast<int>(FEntries.size()); }
  int GetFileIndex() const { return GetCurrentIteration() - 1; }
  bool GetRecurse() const { return FRecurse; }
  void SetRecurse(bool value);
  bool GetIncludeFilePath() const { return FIncludeFilePath; }
  void SetIncludeFilePath(bool value);
  bool GetIncludeRelativePath() const { return FIncludeRelativePath; }
  void SetIncludeRelativePath(bool value);
  bool GetDirectoriesOnly() const { return FIncludedAttributes == DirectoriesOnly; }
  void SetDirectoriesOnly(bool value) { FIncludedAttributes = value ? DirectoriesOnly : FilesOnly; }
  const std::vector<std::string>& Entries() const { return FEntries; }

  std::string FFileSpec;
  bool FFindAnyFile = false;
  bool FUseFileSet = false;
  std::string FFileSetName;
  bool FFileSetRefreshBefore = true;
  bool FFileSetRefreshAfterEach = false;
  bool FStrictExtensionMatch = false;
  TIncludedAttributes FIncludedAttributes = FilesAndDirectories;

private:
  void Search(const std::string& pattern, uint32_t mask);
  // What one search looks for, worked out once for all its folders.
  struct TSearchTerms;
  // Matches a folder's listing and, with a prefetch (a recursive search), walks into its subfolders.
  void SearchIn(const std::string& folder, const TSearchTerms& terms,
                const std::vector<KWFileIterator::TFolderEntry>& entries, KWFileIterator::TFolderPrefetch* prefetch);
  std::string JoinedEntries() const;

  bool FRecurse = false;
  bool FIncludeFilePath = true;
  bool FIncludeRelativePath = false;
  std::vector<std::string> FEntries;
  std::atomic<bool> FStop{false};
};

class TFileIterator : public TCustomFileIterator {
  ORVEL_CLASS(TFileIterator, TCustomFileIterator)
public:
  ~TFileIterator() override;
};


} // namespace Orvel
