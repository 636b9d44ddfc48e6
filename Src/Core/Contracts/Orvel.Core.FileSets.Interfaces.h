#pragma once
// File-set enumerations, the found-entry record, the interfaces of file sets, their patterns and
// pattern lists, the design services that list a project's file sets for editors, and the
// class-level accessors. The unit's start-up routine registers the design services; its script
// registration adds the file set's "File" method and the enumeration constants.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.FileSets.SearchRec.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

ORVEL_ENUM_CLASS(TFileSetSepType, spCRLF, spCR, spLF, spComma, spSpace, spTab, spColon, spSemiColon, spOther, spNone)
ORVEL_ENUM_CLASS(TFileSetQuoteType, qtDouble, qtSingle, qtNone)
ORVEL_ENUM_CLASS(TFileSetSorting, fsNone, fsNameNatural, fsNameASCII, fsSize, fsDate)

std::string FileSetSeparatorText(TFileSetSepType sep);
std::string FileSetQuoteText(TFileSetQuoteType quote);

// One found entry.
struct TFileRec {
  int32_t Time = 0;          // last-write time as a DOS date-time, local time
  int64_t Size = 0;          // bytes; 0 for directories
  int64_t OriginalOrder = 0; // entries in the list when this one was added
};

// A found path with its record.
struct TFileSetEntry {
  std::string Path;
  TFileRec Rec;
};

struct IKWActionInternal;
// A filter consulted for every entry the walk is about to accept; all filters must accept
// (declared with the filters).
struct IKWFileSetFilter;
struct IKWFileSetFilterList;
struct IKWFileSetFilterRegistry;

// One include or exclude pattern: a text such as 'bin\*.dll', which may hold references.
struct IKWFileSetPattern : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetPattern);
  ~IKWFileSetPattern() override;
  virtual bool GetRecurse() const = 0;
  virtual void SetRecurse(bool value) = 0;
  virtual std::string GetItem() const = 0;
  virtual void SetItem(const std::string& value) = 0;
  virtual std::string GetComment() const = 0;
  virtual void SetComment(const std::string& value) = 0;
  virtual std::string GetExpandedItem() const = 0;
  virtual Variant GetDispatch() = 0;
  // Expands Item through the action (without one, takes it as it is); false after the action
  // reported why, an empty pattern among the reasons.
  virtual bool Prepare(const std::shared_ptr<IKWActionInternal>& action, bool isInclude) = 0;
  virtual bool GetDirectoriesOnly() const = 0;
  virtual void SetDirectoriesOnly(bool value) = 0;
  virtual TIncludedAttributes GetIncludedAttributes() const = 0;
  virtual void SetIncludedAttributes(TIncludedAttributes value) = 0;
};

struct IKWFileSetPatternList : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetPatternList);
  ~IKWFileSetPatternList() override;
  virtual int GetCount() const = 0;
  // Nothing outside 0 .. Count - 1.
  virtual std::shared_ptr<IKWFileSetPattern> GetFileSetPattern(int index) const = 0;
  virtual void Clear() = 0;
  // Appends a new pattern with its initial values.
  virtual std::shared_ptr<IKWFileSetPattern> AddFileSetPattern() = 0;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual Variant GetDispatch() = 0;
};

// A file set: a base directory, include and exclude patterns and filters; a refresh walks the disk.
struct IKWFileSet : virtual IProjectObject {
  ORVEL_INTERFACE(IKWFileSet);
  ~IKWFileSet() override;
  // The implementing object.
  virtual TObject* GetObject() = 0;
  // A published property as text; an unknown name gives an empty text, or with raiseIfMissing
  // the exception "Object does not have a property named : <name>".
  virtual std::string GetPropertyAsString(const std::string& name, bool raiseIfMissing) = 0;
  virtual bool HasProperty(const std::string& name) = 0;
  // Prepare through the action, scan, then sort by SortBy / SortAscending unless the action
  // signalled stop; raises "Failed to prepare FileSet." when the prepare fails.
  virtual void RefreshFileSet(const std::shared_ptr<IKWActionInternal>& action) = 0;
  // Scan with the values of the last prepare; no sort, no stop.
  virtual void Refresh() = 0;
  // The found entries, still owned by the file set.
  virtual const std::vector<TFileSetEntry>& GetFileList() const = 0;
  virtual std::shared_ptr<IKWFileSetPatternList> GetPatternList() const = 0;
  virtual void SetPatternList(const std::shared_ptr<IKWFileSetPatternList>& value) = 0;
  virtual std::shared_ptr<IKWFileSetPatternList> GetExcludePatternList() const = 0;
  virtual void SetExcludePatternList(const std::shared_ptr<IKWFileSetPatternList>& value) = 0;
  virtual std::shared_ptr<IKWFileSetFilterList> GetFilterList() const = 0;
  virtual void SetFilterList(const std::shared_ptr<IKWFileSetFilterList>& value) = 0;
  virtual std::string GetBaseDirectory() const = 0;
  virtual void SetBaseDirectory(const std::string& dir) = 0;
  virtual std::string GetExpandedBaseDirectory() const = 0;
  virtual TFileSetQuoteType GetOutputQuoting() const = 0;
  virtual TFileSetSepType GetOutputSeparator() const = 0;
  virtual void SetOutputQuoting(TFileSetQuoteType q) = 0;
  virtual void SetOutputSeparator(TFileSetSepType s) = 0;
  // The text form: every path in the quote, joined by the separator; a missing quote is
  // OutputQuoting, a missing separator OutputSeparator.
  virtual std::string GetFileListAsString() = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote) = 0;
  virtual std::string GetFileListAsString(TFileSetSepType sep) = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote, TFileSetSepType sep) = 0;
  virtual std::string GetFileListAsString(TFileSetQuoteType quote, const std::string& separator) = 0;
  virtual std::string GetFileListAsString(const std::string& separator) = 0;
  virtual int64_t GetTotalSize() const = 0;
  virtual bool GetRecurseHiddenSystem() const = 0;
  virtual void SetRecurseHiddenSystem(bool value) = 0;
  virtual int GetCount() const = 0;
  // The path at index, or an empty text outside 0 to Count - 1.
  virtual std::string GetFileName(int index) = 0;
  virtual bool GetSortAscending() const = 0;
  virtual TFileSetSorting GetSortBy() const = 0;
  virtual void SetSortAscending(bool value) = 0;
  virtual void SetSortBy(TFileSetSorting value) = 0;
};

struct IKWFileSetList;

// The file sets of the project being edited, for editors.
struct IKWFileSetDesignServices : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetDesignServices);
  ~IKWFileSetDesignServices() override;
  // A new list with the project objects of the category "FileSetObject" that the project-object
  // design service lists, in its order; empty when no design service is set.
  virtual std::shared_ptr<IKWFileSetList> GetFileSets() = 0;
};

class TKWFileSetDesignServices : public TWeakReferencedObject, public virtual IKWFileSetDesignServices {
public:
  ~TKWFileSetDesignServices() override;
  std::shared_ptr<IKWFileSetList> GetFileSets() override;
};

// Class-level accessors: resolved from the service container on every call.
class TCoreFileSets {
public:
  TCoreFileSets() = delete;
  static std::shared_ptr<IKWFileSetDesignServices> DesignService();
  static std::shared_ptr<IKWFileSetFilterRegistry> FilterRegistry();
};

} // namespace Orvel

namespace Orvel::FileSets::Interfaces {

// Registers IKWFileSetDesignServices (one instance) with the service container.
void UnitInitialization();
// The file set's method "GetFile" under the alias "File", then the integer constants of the
// file-set and filter enumerations ("spCRLF" 0 ... "fsuGBs" 3).
void RegisterScriptFunctions();

} // namespace Orvel::FileSets::Interfaces
