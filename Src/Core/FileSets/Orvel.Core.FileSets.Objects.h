#pragma once
// File-set objects: a file set with its include and exclude patterns, its filters and the entries
// its last refresh found. Stored as "fileset" with the three lists as its children.
#include <memory>
#include <string>
#include <vector>

#include "Core/FileSets/Orvel.Core.FileSets.Patterns.h"
#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TKWFileSetObject : public TSerializableObject, public virtual IKWFileSet {
  ORVEL_CLASS(TKWFileSetObject, TSerializableObject)
public:
  // Empty lists named "PATTERNLIST" and "EXCLUDEPATTERNLIST", an empty filter list, double
  // quotes and commas for the text form.
  TKWFileSetObject();
  ~TKWFileSetObject() override;

  // IProjectObject.
  std::string Get_Category() override { return "FileSetObject"; }
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& name) override { FName = name; }
  // Clears the found entries; patterns, filters and settings stay.
  void Reset() override;

  // IKWFileSet.
  TObject* GetObject() override { return this; }
  std::string GetPropertyAsString(const std::string& name, bool raiseIfMissing) override;
  bool HasProperty(const std::string& name) override;
  void RefreshFileSet(const std::shared_ptr<IKWActionInternal>& action) override;
  void Refresh() override;
  const std::vector<TFileSetEntry>& GetFileList() const override { return FEntries; }
  std::shared_ptr<IKWFileSetPatternList> GetPatternList() const override { return FInclude; }
  void SetPatternList(const std::shared_ptr<IKWFileSetPatternList>& value) override;
  std::shared_ptr<IKWFileSetPatternList> GetExcludePatternList() const override { return FExclude; }
  void SetExcludePatternList(const std::shared_ptr<IKWFileSetPatternList>& value) override;
  std::shared_ptr<IKWFileSetFilterList> GetFilterList() const override { return FFilters; }
  void SetFilterList(const std::shared_ptr<IKWFileSetFilterList>& value) override;
  std::string GetBaseDirectory() const override { return FBaseDirectory; }
  void SetBaseDirectory(const std::string& dir) override { FBaseDirectory = dir; }
  std::string GetExpandedBaseDirectory() const override { return FExpandedBase; }
  TFileSetQuoteType GetOutputQuoting() const override { return FQuote; }
  TFileSetSepType GetOutputSeparator() const override { return FSep; }
  void SetOutputQuoting(TFileSetQuoteType q) override { FQuote = q; }
  void SetOutputSeparator(TFileSetSepType s) override { FSep = s; }
  std::string GetFileListAsString() override { return GetFileListAsString(FQuote, FSep); }
  std::string GetFileListAsString(TFileSetQuoteType quote) override { return GetFileListAsString(quote, FSep); }
  std::string GetFileListAsString(TFileSetSepType sep) override { return GetFileListAsString(FQuote, sep); }
  std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType sep) override {
    return GetFileListAsString(quote, FileSetSeparatorText(sep));
  }
  std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) override {
    return FileSetEntriesAsString(FEntries, quote, separator);
  }
  std::string GetFileListAsString(const std::string& separator) override { return GetFileListAsString(FQuote, separator); }
  int64_t GetTotalSize() const override { return FTotalSize; }
  bool GetRecurseHiddenSystem() const override { return FRecurseHiddenSystem; }
  void SetRecurseHiddenSystem(bool value) override { FRecurseHiddenSystem = value; }
  int GetCount() const override { return static_cast<int>(FEntries.size()); }
  std::string GetFileName(int index) override;
  bool GetSortAscending() const override { return FSortAscending; }
  TFileSetSorting GetSortBy() const override { return FSortBy; }
  void SetSortAscending(bool value) override { FSortAscending = value; }
  void SetSortBy(TFileSetSorting value) override { FSortBy = value; }

  // Stored children: the include list, the exclude list, the filter list.
  void GetChildren(const TSerializeChildProc& proc) override;
  // A pattern list named "PATTERNLIST" (any case) becomes the include list, any other pattern
  // list the exclude list, a filter list the filter list.
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  // The path at index; EListError outside the list.
  std::string GetFile(int index);
  // Expands the base directory and the patterns through the action and prepares the filters
  // (without an action the texts are taken as they are); false at the first failure, which the
  // action has reported.
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action = nullptr);
  Variant GetAsIDispatch();
  const std::string& GetName() const { return FName; }
  void SetName(const std::string& name) { FName = name; }
  // The three lists as script objects.
  Variant GetIncludePatterns() const;
  Variant GetExcludePatterns() const;
  Variant GetFilters() const;

  // A copy of the settings, patterns and filters (not the found entries), under a new ID.
  std::shared_ptr<TKWFileSetObject> Clone() const;
  // Takes over the settings, patterns and filters of source (copies, not shared); the found
  // entries are cleared.
  void Assign(const TKWFileSetObject& source);

 private:
  bool StopSignalled() const;
  void Scan();

  std::string FName;
  std::string FBaseDirectory;
  std::string FExpandedBase;
  std::shared_ptr<IKWFileSetPatternList> FInclude;
  std::shared_ptr<IKWFileSetPatternList> FExclude;
  std::shared_ptr<IKWFileSetFilterList> FFilters;
  TFileSetQuoteType FQuote = TFileSetQuoteType::qtDouble;
  TFileSetSepType FSep = TFileSetSepType::spComma;
  bool FRecurseHiddenSystem = false;
  TFileSetSorting FSortBy = TFileSetSorting::fsNone;
  bool FSortAscending = false;
  std::vector<TFileSetEntry> FEntries;
  int64_t FTotalSize = 0;
  // The action of the refresh in progress, for the stop checks.
  std::shared_ptr<IKWActionInternal> FAction;
};

// For the hosts' script editors.
class TFileSetCodeCompletion {
public:
  TFileSetCodeCompletion() = delete;
  // True only for TKWFileSetObject.
  static bool IsFileSetClass(const TClassInfo* cls);
  // False for "BaseDirectory", "PatternList", "ExcludePatternList" and "FilterList" (any case).
  static bool ShowInCodeCompletion(const std::string& memberName);
};

} // namespace Orvel

namespace Orvel::FileSets::Objects {

// Registers TKWFileSetObject with the serialization registry and IKWFileSet with the service
// container (a new file set per resolve).
void UnitInitialization();

} // namespace Orvel::FileSets::Objects
