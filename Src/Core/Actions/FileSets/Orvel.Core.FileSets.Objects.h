#pragma once
// File-set objects: a file set with its include and exclude patterns, its filters and the entries
// its last refresh found.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/FileSets/Orvel.Core.FileSets.Patterns.h"
#include "Core/Actions/FileSets/Orvel.Core.FileSets.Scan.h"

namespace Orvel {

struct IKWActionInternal;

class TKWFileSetObject : public virtual IKWFileSet {
 public:
  TKWFileSetObject() = default;

  // IProjectObject.
  std::string Get_Category() override { return "FileSetObject"; }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& name) override { FName = name; }
  void Reset() override;

  // IKWFileSet.
  void Refresh() override;
  void RefreshFileSet() override;
  std::string GetBaseDirectory() override { return FBaseDirectory; }
  void SetBaseDirectory(const std::string& dir) override { FBaseDirectory = dir; }
  TFileSetQuoteType GetOutputQuoting() override { return FQuote; }
  TFileSetSepType GetOutputSeparator() override { return FSep; }
  void SetOutputQuoting(TFileSetQuoteType q) override { FQuote = q; }
  void SetOutputSeparator(TFileSetSepType s) override { FSep = s; }
  std::string GetFileListAsString() override { return GetFileListAsString(FQuote, FSep); }
  std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType sep) override {
    return GetFileListAsString(quote, FileSetSeparatorText(sep));
  }
  std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) override {
    return FileSetEntriesAsString(FEntries, quote, separator);
  }
  int64_t GetTotalSize() override { return FTotalSize; }
  bool GetRecurseHiddenSystem() override { return FRecurseHiddenSystem; }
  void SetRecurseHiddenSystem(bool value) override { FRecurseHiddenSystem = value; }
  int GetCount() override { return int(FEntries.size()); }
  std::string GetFileName(int index) override;
  bool GetSortAscending() override { return FSortAscending; }
  TFileSetSorting GetSortBy() override { return FSortBy; }
  void SetSortAscending(bool value) override { FSortAscending = value; }
  void SetSortBy(TFileSetSorting value) override { FSortBy = value; }

  // The path at index; EListError outside the list.
  std::string GetFile(int index);
  const std::vector<TFileSetEntry>& GetFileList() const { return FEntries; }
  TKWFileSetPatternList& PatternList() { return FInclude; }
  TKWFileSetPatternList& ExcludePatternList() { return FExclude; }
  std::vector<IKWFileSetFilter*>& FilterList() { return FFilters; }
  std::string GetExpandedBaseDirectory() const { return FExpandedBase; }

  // Copies the texts into the expanded values (the expression expansion of a driving action goes
  // here) and prepares the filters in order with the action; false when the base directory or a
  // pattern is empty or a filter's Prepare fails (the first failure ends it).
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action = nullptr);
  // Polled during RefreshFileSet; a stop ends the scan early and skips the sort.
  std::function<bool()> StopSignalled;

 private:
  void Scan(const std::function<bool()>& stop, bool& stopped);

  std::string FName;
  std::string FBaseDirectory;
  std::string FExpandedBase;
  TKWFileSetPatternList FInclude{"PATTERNLIST"};
  TKWFileSetPatternList FExclude{"EXCLUDEPATTERNLIST"};
  std::vector<IKWFileSetFilter*> FFilters;
  TFileSetQuoteType FQuote = TFileSetQuoteType::qtDouble;
  TFileSetSepType FSep = TFileSetSepType::spComma;
  bool FRecurseHiddenSystem = false;
  TFileSetSorting FSortBy = TFileSetSorting::fsNone;
  bool FSortAscending = false;
  std::vector<TFileSetEntry> FEntries;
  int64_t FTotalSize = 0;
};

} // namespace Orvel

namespace Orvel::FileSets::Objects {

void UnitInitialization();

} // namespace Orvel::FileSets::Objects
