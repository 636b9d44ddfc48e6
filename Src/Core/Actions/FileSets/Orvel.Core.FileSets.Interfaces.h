#pragma once
// File-set enumerations, the found-entry record, the filter interface the walk calls and the
// file-set interface itself; the unit's start-up routine registers the file-set design services.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Actions/Custom/KW80CustomActionInterfaces_TLB.h"
#include "Core/Actions/FileSets/Orvel.Core.FileSets.SearchRec.h"
#include "Core/Actions/Orvel.Core.Actions.Types.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

enum class TFileSetSepType { spCRLF = 0, spCR, spLF, spComma, spSpace, spTab, spColon, spSemiColon, spOther, spNone };
enum class TFileSetQuoteType { qtDouble = 0, qtSingle, qtNone };
enum class TFileSetSorting { fsNone = 0, fsNameNatural, fsNameASCII, fsSize, fsDate };

std::string FileSetSeparatorText(TFileSetSepType sep);
std::string FileSetQuoteText(TFileSetQuoteType quote);

// One found entry.
struct TFileRec {
  int32_t Time = 0;          // last-write time as a DOS date-time, local time
  int64_t Size = 0;          // bytes; 0 for directories
  int64_t OriginalOrder = 0; // entries in the list when this one was added
};

// A filter consulted for every entry the walk is about to accept; all filters must accept
// (declared with the filters).
struct IKWFileSetFilter;

// A file set: a base directory, include and exclude patterns and filters; a refresh walks the disk.
struct IKWFileSet : virtual IProjectObject {
  ORVEL_INTERFACE(IKWFileSet);
  ~IKWFileSet() override;
  // Scan with the current (expanded) pattern texts; does not sort.
  virtual void Refresh() = 0;
  // Scan, then sort by SortBy / SortAscending unless stop was signalled.
  virtual void RefreshFileSet() = 0;
  virtual std::string GetBaseDirectory() = 0;
  virtual void SetBaseDirectory(const std::string& dir) = 0;
  virtual TFileSetQuoteType GetOutputQuoting() = 0;
  virtual TFileSetSepType GetOutputSeparator() = 0;
  virtual void SetOutputQuoting(TFileSetQuoteType q) = 0;
  virtual void SetOutputSeparator(TFileSetSepType s) = 0;
  virtual std::string GetFileListAsString() = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType sep) = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) = 0;
  virtual int64_t GetTotalSize() = 0;
  virtual bool GetRecurseHiddenSystem() = 0;
  virtual void SetRecurseHiddenSystem(bool value) = 0;
  virtual int GetCount() = 0;
  // The path at index, or an empty text outside 0 to Count - 1.
  virtual std::string GetFileName(int index) = 0;
  virtual bool GetSortAscending() = 0;
  virtual TFileSetSorting GetSortBy() = 0;
  virtual void SetSortAscending(bool value) = 0;
  virtual void SetSortBy(TFileSetSorting value) = 0;
};

} // namespace Orvel

namespace Orvel::FileSets::Interfaces {

void UnitInitialization();

} // namespace Orvel::FileSets::Interfaces
