#pragma once
// File-set filters: the five kinds that narrow what a file set accepts (attributes, content, date,
// size, path), the ordered filter list a file set owns, and the process-wide registry that creates
// filters by type name for editors and scripts.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.FileSets.SearchRec.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

ORVEL_ENUM(TFilterWhen, swBefore, swAfter, swEqual)
ORVEL_ENUM(TFileDateAttrib, daCreated, daModified, daAccessed)
ORVEL_ENUM(TSizeCompare, scLess, scMore, scEqual)
ORVEL_ENUM(TFileSizeUnits, fsuBytes, fsuKBs, fsuMBs, fsuGBs)

// One filter of a file set. TestMatch gets the entry and its folder (ending with "/"); true keeps it.
struct IKWFileSetFilter : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetFilter);
  ~IKWFileSetFilter() override;
  virtual bool TestMatch(const TKWSearchRec& rec, const std::string& dir) = 0;
  virtual std::string GetTypeName() const = 0;
  virtual std::string GetFilterInfo() const = 0;
  // Expands the filter's texts through the refreshing action; false after the action reported why.
  virtual bool Prepare(const std::shared_ptr<IKWActionInternal>& action) = 0;
  virtual Variant GetDispatch() = 0;
};

struct IKWFileSetFilterContains : virtual IKWFileSetFilter {
  ORVEL_INTERFACE(IKWFileSetFilterContains);
  ~IKWFileSetFilterContains() override;
  virtual std::string GetCompareText() const = 0;
  virtual void SetCompareText(const std::string& value) = 0;
  virtual bool GetCaseSensitive() const = 0;
  virtual void SetCaseSensitive(bool value) = 0;
};

struct IKWFileSetFilterPathContains : virtual IKWFileSetFilter {
  ORVEL_INTERFACE(IKWFileSetFilterPathContains);
  ~IKWFileSetFilterPathContains() override;
  virtual std::string GetCompareText() const = 0;
  virtual void SetCompareText(const std::string& value) = 0;
  virtual bool GetCaseSensitive() const = 0;
  virtual void SetCaseSensitive(bool value) = 0;
  virtual bool GetIsRegExp() const = 0;
  virtual void SetIsRegexp(bool value) = 0;
};

struct IKWFileSetFilterAttribs : virtual IKWFileSetFilter {
  ORVEL_INTERFACE(IKWFileSetFilterAttribs);
  ~IKWFileSetFilterAttribs() override;
  virtual std::string GetAttribs() const = 0;
  virtual void SetAttribs(const std::string& value) = 0;
};

struct IKWFileSetFilterDate : virtual IKWFileSetFilter {
  ORVEL_INTERFACE(IKWFileSetFilterDate);
  ~IKWFileSetFilterDate() override;
  virtual TDateTime GetTheDateTime() const = 0;
  virtual void SetTheDateTime(TDateTime value) = 0;
  virtual TFilterWhen GetWhen() const = 0;
  virtual void SetWhen(TFilterWhen value) = 0;
  virtual uint32_t GetGranularity() const = 0;
  virtual void SetGranularity(uint32_t value) = 0;
  virtual std::string GetTheDateTimeAsStr() const = 0;
  virtual void SetTheDateTimeAsStr(const std::string& value) = 0;
  virtual TFileDateAttrib GetFileDateAttrib() const = 0;
  virtual void SetFileDateAttrib(TFileDateAttrib value) = 0;
};

struct IKWFileSetFilterSize : virtual IKWFileSetFilter {
  ORVEL_INTERFACE(IKWFileSetFilterSize);
  ~IKWFileSetFilterSize() override;
  virtual TSizeCompare GetCompareBy() const = 0;
  virtual uint32_t GetSize() const = 0;
  virtual TFileSizeUnits GetUnits() const = 0;
  virtual void SetCompareBy(TSizeCompare value) = 0;
  virtual void SetSize(uint32_t value) = 0;
  virtual void SetUnits(TFileSizeUnits value) = 0;
};

struct IKWFileSetFilterList : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetFilterList);
  ~IKWFileSetFilterList() override;
  virtual std::shared_ptr<IKWFileSetFilter> AddFileSetFilter(const std::shared_ptr<IKWFileSetFilter>& filter) = 0;
  virtual int GetCount() const = 0;
  virtual void Clear() = 0;
  // Nothing outside 0 .. Count - 1.
  virtual std::shared_ptr<IKWFileSetFilter> GetFileSetFilter(int index) const = 0;
  virtual Variant GetDispatch() = 0;
};

// Left to the hosts' editors; nothing in the core implements or calls it.
struct IKWFileSetFilterFrame : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetFilterFrame);
  ~IKWFileSetFilterFrame() override;
};

// The class a filter type name stands for: the object each name of GetFilterTypes carries.
class TFileSetFilterClassRef : public TWeakReferencedObject {
public:
  explicit TFileSetFilterClassRef(const TClassInfo* cls) : Class(cls) {}
  const TClassInfo* const Class;
};

struct IKWFileSetFilterRegistry : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetFilterRegistry);
  ~IKWFileSetFilterRegistry() override;
  // Replaces the list's contents with the type names, in registration order, each carrying its
  // class as a TFileSetFilterClassRef.
  virtual void GetFilterTypes(TStringList& list) = 0;
  virtual std::shared_ptr<IKWFileSetFilter> CreateFilter(const std::string& typeName) = 0;
  virtual const TClassInfo* GetFilterFrameClass(const std::string& typeName) = 0;
  // The first registration of a type name wins.
  virtual void RegisterFilter(const TClassInfo* filterClass) = 0;
  virtual void RegisterFilterFrame(const TClassInfo* filterClass, const TClassInfo* frameClass) = 0;
};

// The persisted base of every filter kind.
class TKWFileSetFilter : public TSerializableObject {
  ORVEL_CLASS(TKWFileSetFilter, TSerializableObject)
public:
  ~TKWFileSetFilter() override;
  virtual std::string GetTypeName() const { return {}; }
};

class TKWFileSetFilterBase : public TKWFileSetFilter, public virtual IKWFileSetFilter {
  ORVEL_CLASS(TKWFileSetFilterBase, TKWFileSetFilter)
public:
  ~TKWFileSetFilterBase() override;
  std::string GetTypeName() const override { return {}; }
  std::string GetFilterInfo() const override { return {}; }
  bool TestMatch(const TKWSearchRec&, const std::string&) override { return true; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override { return true; }
  Variant GetDispatch() override;
  std::string GetFilterTypeName() const { return GetTypeName(); }
};

class TKWFileSetFilterContains : public TKWFileSetFilterBase, public virtual IKWFileSetFilterContains {
  ORVEL_CLASS(TKWFileSetFilterContains, TKWFileSetFilterBase)
public:
  ~TKWFileSetFilterContains() override;
  std::string GetTypeName() const override { return "Contains"; }
  std::string GetFilterInfo() const override { return "Select files that contain a particular text string"; }
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action) override;
  std::string GetCompareText() const override { return FCompareText; }
  void SetCompareText(const std::string& value) override { FCompareText = value; }
  bool GetCaseSensitive() const override { return FCaseSensitive; }
  void SetCaseSensitive(bool value) override { FCaseSensitive = value; }

private:
  std::string FCompareText, FExpanded;
  bool FCaseSensitive = false;
};

class TKWFileSetFilterPathContains : public TKWFileSetFilterBase, public virtual IKWFileSetFilterPathContains {
  ORVEL_CLASS(TKWFileSetFilterPathContains, TKWFileSetFilterBase)
public:
  ~TKWFileSetFilterPathContains() override;
  std::string GetTypeName() const override { return "Path Contains"; }
  std::string GetFilterInfo() const override { return "Select files where the path contains a particular text string"; }
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action) override;
  std::string GetCompareText() const override { return FCompareText; }
  void SetCompareText(const std::string& value) override { FCompareText = value; }
  bool GetCaseSensitive() const override { return FCaseSensitive; }
  void SetCaseSensitive(bool value) override { FCaseSensitive = value; }
  bool GetIsRegExp() const override { return FIsRegExp; }
  void SetIsRegexp(bool value) override { FIsRegExp = value; }

private:
  std::string FCompareText, FExpanded;
  bool FCaseSensitive = false, FIsRegExp = false;
  // The expression compiled at the first test after a prepare, for every later entry.
  std::shared_ptr<IRegularExpression> FRegex;
  bool FRegexCaseSensitive = false;
};

class TKWFileSetFilterAttribs : public TKWFileSetFilterBase, public virtual IKWFileSetFilterAttribs {
  ORVEL_CLASS(TKWFileSetFilterAttribs, TKWFileSetFilterBase)
public:
  ~TKWFileSetFilterAttribs() override;
  std::string GetTypeName() const override { return "Attributes"; }
  std::string GetFilterInfo() const override { return "Select files that match certain attributes"; }
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override { return true; }
  std::string GetAttribs() const override { return FAttribs; }
  // Normalises to the four positions read-only, system, hidden, archive ("ah" -> "..ha").
  void SetAttribs(const std::string& value) override;

private:
  std::string FAttribs;
};

class TKWFileSetFilterDate : public TKWFileSetFilterBase, public virtual IKWFileSetFilterDate {
  ORVEL_CLASS(TKWFileSetFilterDate, TKWFileSetFilterBase)
public:
  ~TKWFileSetFilterDate() override;
  std::string GetTypeName() const override { return "Date/Time"; }
  std::string GetFilterInfo() const override { return "Select files that match a certain date/time"; }
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>& action) override;
  TDateTime GetTheDateTime() const override { return FTheDateTime; }
  void SetTheDateTime(TDateTime value) override { FTheDateTime = value; }
  TFilterWhen GetWhen() const override { return FWhen; }
  void SetWhen(TFilterWhen value) override { FWhen = value; }
  uint32_t GetGranularity() const override { return FGranularity; }
  void SetGranularity(uint32_t value) override { FGranularity = value; }
  std::string GetTheDateTimeAsStr() const override { return FTheDateTimeAsStr; }
  void SetTheDateTimeAsStr(const std::string& value) override { FTheDateTimeAsStr = value; }
  TFileDateAttrib GetFileDateAttrib() const override { return FFileDateAttrib; }
  void SetFileDateAttrib(TFileDateAttrib value) override { FFileDateAttrib = value; }

private:
  TDateTime FTheDateTime = 0, FExpanded = 0;
  std::string FTheDateTimeAsStr;
  TFilterWhen FWhen = swBefore;
  uint32_t FGranularity = 0;
  TFileDateAttrib FFileDateAttrib = daCreated;
};

class TKWFileSetFilterSize : public TKWFileSetFilterBase, public virtual IKWFileSetFilterSize {
  ORVEL_CLASS(TKWFileSetFilterSize, TKWFileSetFilterBase)
public:
  ~TKWFileSetFilterSize() override;
  std::string GetTypeName() const override { return "Size"; }
  std::string GetFilterInfo() const override { return "Select files that are of a certain size"; }
  bool TestMatch(const TKWSearchRec& rec, const std::string& dir) override;
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override { return true; }
  TSizeCompare GetCompareBy() const override { return FCompareBy; }
  uint32_t GetSize() const override { return FSize; }
  TFileSizeUnits GetUnits() const override { return FUnits; }
  void SetCompareBy(TSizeCompare value) override { FCompareBy = value; }
  void SetSize(uint32_t value) override { FSize = value; }
  void SetUnits(TFileSizeUnits value) override { FUnits = value; }

private:
  uint32_t FSize = 0;
  TSizeCompare FCompareBy = scLess;
  TFileSizeUnits FUnits = fsuBytes;
};

// The ordered filters of one file set, stored as its children.
class TKWFileSetFilterList : public TSerializableObject, public virtual IKWFileSetFilterList {
  ORVEL_CLASS(TKWFileSetFilterList, TSerializableObject)
public:
  ~TKWFileSetFilterList() override;
  std::shared_ptr<IKWFileSetFilter> AddFileSetFilter(const std::shared_ptr<IKWFileSetFilter>& filter) override;
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  void Clear() override { FItems.clear(); }
  std::shared_ptr<IKWFileSetFilter> GetFileSetFilter(int index) const override;
  Variant GetDispatch() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  // For scripts.
  Variant AddFilter(const std::string& typeName);
  void ClearForScripting() { Clear(); }
  void Delete(int index);
  int IndexOf(const Variant& filter);
  Variant GetFilter(int index);

private:
  std::vector<std::shared_ptr<IKWFileSetFilter>> FItems;
};

class TKWFileSetFilterRegistry : public TWeakReferencedObject, public virtual IKWFileSetFilterRegistry {
public:
  void GetFilterTypes(TStringList& list) override;
  std::shared_ptr<IKWFileSetFilter> CreateFilter(const std::string& typeName) override;
  const TClassInfo* GetFilterFrameClass(const std::string& typeName) override;
  void RegisterFilter(const TClassInfo* filterClass) override;
  void RegisterFilterFrame(const TClassInfo* filterClass, const TClassInfo* frameClass) override;

private:
  struct TEntry {
    std::string Name;
    const TClassInfo* Class = nullptr;
  };
  static const TEntry* Find(const std::vector<TEntry>& table, const std::string& name);
  mutable std::mutex FLock;
  std::vector<TEntry> FFilters, FFrames;
};

} // namespace Orvel

namespace Orvel::FileSets::Filters {

// The list and registry with the service container; the stored classes with the serialization registry.
void RegisterTypes();
// The five kinds with the filter registry: Contains, Path Contains, Attributes, Date/Time, Size.
void RegisterFilterTypes();
// The list's script methods AddFilter, Clear, Delete, IndexOf, GetFilter.
void RegisterScriptFunctions();

} // namespace Orvel::FileSets::Filters
