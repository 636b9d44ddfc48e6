#pragma once
// File/Fileset Iterator: a loop over the files (or folders) a wildcard pattern finds, or
// over the files of a project file set, with the loop variable set to each entry.
#include <atomic>
#include <string>
#include <vector>

#include "Core/Actions/FileSets/Orvel.Core.FileSets.SearchRec.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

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

namespace KWFileIterator {

struct TFolderEntry {
  std::string Name;
  bool Directory = false; // a link to a folder is a folder here, but never walked into
  bool Link = false;
  bool Hidden = false;
};

// Every entry of a folder in name order, without "." and "..".
std::vector<TFolderEntry> ListFolder(const std::string& folder);
// Whether a search for `mask` with `attributes` returns the entry: one that is hidden or a folder
// only when the attributes hold each of those it carries.
bool Returned(const TFolderEntry& e, const std::string& mask, uint32_t attributes);
// The entries of a folder in name order without "." and "..", as a search with `mask` returns
// them: an entry that is hidden or a folder only when the mask holds each of those it carries.
std::vector<TFolderEntry> SearchFolder(const std::string& folder, const std::string& mask, uint32_t attributes);
// The relative path from a base folder to a file, through ".." where needed ("./" when the file
// lies in the base folder itself).
std::string RelativePathTo(const std::string& baseFolder, const std::string& file);

} // namespace KWFileIterator

} // namespace Orvel
