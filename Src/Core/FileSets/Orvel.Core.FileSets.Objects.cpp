/*
 * Holds a file set's settings and turns them into a list of found files. A refresh first expands
 * the texts (Prepare), then walks the directories with a request built from them (Scan), then
 * sorts the entries. The action passed to a refresh is shared state for its duration: it supplies
 * expansion, messages and the stop signal. Copies are made through the stored form, so the
 * property table and the child handling decide what a clone contains.
 */
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"

#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

namespace {

// Both names must stay in upper case: AddChildObject compares them exactly with an upper-cased
// list name.
constexpr const char* kIncludeListName = "PATTERNLIST";
constexpr const char* kExcludeListName = "EXCLUDEPATTERNLIST";

// Prefers the registered implementation and falls back to the class given as T, so file sets can
// be built before anything is registered.
template <class I, class T>
std::shared_ptr<I> NewFromContainer() {
  if (TCoreIoCRegister::IsRegistered<I>()) return TCoreIoC::Resolve<I>();
  return MakeObject<T>();
}

std::shared_ptr<IKWFileSetPatternList> NewPatternList(const char* name) {
  auto list = NewFromContainer<IKWFileSetPatternList, TKWFileSetPatternList>();
  list->SetName(name);
  return list;
}

// A deep copy made the way a reader makes one: the stored properties as text, then a copy of
// every child handed to AddChildObject, then Loaded.
std::shared_ptr<TSerializableObject> CopyStoredObject(TSerializableObject& source) {
  // The instance comes from the source's run-time class, so a derived object is copied as its own
  // class.
  auto copy = std::dynamic_pointer_cast<TSerializableObject>(source.ClassType().CreateInstance());
  if (!copy) throw Exception("Cannot copy " + source.ClassName());
  {
    // The reading state covers the property texts only; it ends with this block, before children
    // are added and Loaded runs.
    TObjectStateScope reading(*copy, osReading);
    for (const auto& sp : StoredProperties(source, nullptr, true)) ReadStoredProperty(*copy, sp.Prop->Name, sp.Text, nullptr);
  }
  // The children are gathered first and copied after the enumeration has ended.
  std::vector<std::shared_ptr<ISerializable>> children;
  source.GetChildren([&](const std::shared_ptr<ISerializable>& child) { children.push_back(child); });
  // Each child is copied completely, name included, before the parent receives it.
  // TKWFileSetObject::AddChildObject needs that name to tell include lists from exclude lists.
  for (const auto& child : children) copy->AddChildObject(CopyStoredObject(*child->GetImplementation())->SelfSerializable());
  copy->Loaded();
  return copy;
}

} // namespace

// GetPropertyAsString and HasProperty look names up in this table, and TFileSetCodeCompletion
// hides four of them by name, so a renamed property affects both.
ORVEL_DEFINE_CLASS(TKWFileSetObject, b) {
  using T = TKWFileSetObject;
  b.ClassAttr<SerializeAsAttribute>("fileset");
  b.Prop("Name", &T::GetName, &T::SetName);
  b.Prop("BaseDirectory", &T::GetBaseDirectory, &T::SetBaseDirectory);
  b.Prop("ExpandedBaseDirectory", &T::GetExpandedBaseDirectory);
  b.Prop("PatternList", &T::GetPatternList, &T::SetPatternList);
  b.Prop("ExcludePatternList", &T::GetExcludePatternList, &T::SetExcludePatternList);
  b.Prop("FilterList", &T::GetFilterList, &T::SetFilterList);
  b.Prop("OutputSeparator", &T::GetOutputSeparator, &T::SetOutputSeparator);
  b.Prop("OutputQuoting", &T::GetOutputQuoting, &T::SetOutputQuoting);
  b.Prop("Count", &T::GetCount);
  b.Prop("RecurseHiddenSystem", &T::GetRecurseHiddenSystem, &T::SetRecurseHiddenSystem);
  b.Prop("SortBy", &T::GetSortBy, &T::SetSortBy);
  b.Prop("SortAscending", &T::GetSortAscending, &T::SetSortAscending);
  b.Prop("IncludePatterns", &T::GetIncludePatterns);
  b.Prop("ExcludePatterns", &T::GetExcludePatterns);
  b.Prop("Filters", &T::GetFilters);
  b.Method("GetFile", &T::GetFile).Params({"AIndex"}).Public();
}

TKWFileSetObject::TKWFileSetObject()
    : FInclude(NewPatternList(kIncludeListName)),
      FExclude(NewPatternList(kExcludeListName)),
      FFilters(NewFromContainer<IKWFileSetFilterList, TKWFileSetFilterList>()) {}

TKWFileSetObject::~TKWFileSetObject() = default;

void TKWFileSetObject::Reset() {
  FEntries.clear();
  FTotalSize = 0;
}

// Null gives a new empty list, so FInclude can be used without a null check. The list is shared
// with the caller, who therefore sees the name change as well.
void TKWFileSetObject::SetPatternList(const std::shared_ptr<IKWFileSetPatternList>& value) {
  FInclude = value ? value : NewPatternList(kIncludeListName);
  // The stored form tells the two lists apart by name: keep the include list readable as one.
  if (!SameText(FInclude->GetName(), kIncludeListName)) FInclude->SetName(kIncludeListName);
}

void TKWFileSetObject::SetExcludePatternList(const std::shared_ptr<IKWFileSetPatternList>& value) {
  FExclude = value ? value : NewPatternList(kExcludeListName);
  // Only the include name has to be replaced, since AddChildObject treats a pattern list of any
  // other name as the exclude list.
  if (SameText(FExclude->GetName(), kIncludeListName)) FExclude->SetName(kExcludeListName);
}

void TKWFileSetObject::SetFilterList(const std::shared_ptr<IKWFileSetFilterList>& value) {
  FFilters = value ? value : NewFromContainer<IKWFileSetFilterList, TKWFileSetFilterList>();
}

// Reads published properties only, never methods. An unknown name gives an empty string unless
// raiseIfMissing is set, so HasProperty is needed to tell a missing property from an empty one.
std::string TKWFileSetObject::GetPropertyAsString(const std::string& name, bool raiseIfMissing) {
  const TPropInfo* p = ClassType().FindProperty(name);
  if (p && p->IsPublished() && p->Kind != TTypeKind::tkMethod) return GetPropAsString(*this, p);
  if (raiseIfMissing) throw Exception("Object does not have a property named : " + name);
  return {};
}

bool TKWFileSetObject::HasProperty(const std::string& name) {
  const TPropInfo* p = ClassType().FindProperty(name);
  return p && p->IsPublished() && p->Kind != TTypeKind::tkMethod;
}

// Must succeed before Scan has anything to work with, as it fills the expanded base directory and
// the expanded pattern texts. It stops at the first failure, so later patterns may still hold
// texts from an earlier call.
bool TKWFileSetObject::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  if (action) {
    if (!action->TryExpandExpression("BaseDirectory", FBaseDirectory, FExpandedBase, true)) return false;
    action->SendMessage("Fileset Base directory is : " + FExpandedBase, TStatusTag::Information);
  } else {
    FExpandedBase = FBaseDirectory;
    // Nothing to report through: an empty base directory would scan from the file-system root.
    if (Trim(FExpandedBase).empty()) return false;
  }
  // Null filters are skipped here and again in Scan.
  for (int i = 0; i < FFilters->GetCount(); ++i)
    if (auto filter = FFilters->GetFileSetFilter(i); filter && !filter->Prepare(action)) return false;
  for (int i = 0; i < FInclude->GetCount(); ++i)
    if (!FInclude->GetFileSetPattern(i)->Prepare(action, true)) return false;
  for (int i = 0; i < FExclude->GetCount(); ++i)
    if (!FExclude->GetFileSetPattern(i)->Prepare(action, false)) return false;
  return true;
}

bool TKWFileSetObject::StopSignalled() const { return FAction && FAction->IsStopSignalled(); }

void TKWFileSetObject::Scan() {
  Reset();
  // A file set that was never prepared has no base directory to walk.
  if (Trim(FExpandedBase).empty()) return;
  TScanRequest req;
  req.BaseDirectory = FExpandedBase;
  for (int i = 0; i < FInclude->GetCount(); ++i) {
    auto p = FInclude->GetFileSetPattern(i);
    // An include pattern carries its own recursion and attribute settings into the walk; an
    // exclude pattern contributes its text alone.
    req.Include.push_back({p->GetExpandedItem(), p->GetRecurse(), p->GetIncludedAttributes()});
  }
  for (int i = 0; i < FExclude->GetCount(); ++i) req.Exclude.push_back(FExclude->GetFileSetPattern(i)->GetExpandedItem());
  // The filters stay alive through the list for the whole walk.
  std::vector<std::shared_ptr<IKWFileSetFilter>> filters;
  for (int i = 0; i < FFilters->GetCount(); ++i)
    if (auto f = FFilters->GetFileSetFilter(i)) filters.push_back(f);
  // The request holds raw pointers, which is why the vector of shared pointers above must outlive
  // the ScanFileSet call.
  for (const auto& f : filters) req.Filters.push_back(f.get());
  req.RecurseHiddenSystem = FRecurseHiddenSystem;
  // Without an action the callback stays unset. It captures this, which is enough because the
  // request does not outlive Scan.
  if (FAction) req.StopSignalled = [this] { return StopSignalled(); };
  TScanResult res;
  // Keeps what was found (unsorted when the walk failed) and reports the entries left out.
  auto take = [&] {
    FEntries = std::move(res.Entries);
    FTotalSize = res.TotalSize;
    if (FAction)
      for (const auto& w : res.Warnings) FAction->SendMessage(w, TStatusTag::Warning);
  };
  try {
    ScanFileSet(req, res);
  } catch (...) {
    // Entries found before the failure are stored and their warnings sent before the exception
    // goes on to the caller.
    take();
    throw;
  }
  take();
}

// Walks again with the texts expanded by the last Prepare; changed patterns or a changed base
// directory are not expanded here. No action is set at this point, so nothing is reported and no
// stop is checked.
void TKWFileSetObject::Refresh() { Scan(); }

void TKWFileSetObject::RefreshFileSet(const std::shared_ptr<IKWActionInternal>& action) {
  Reset();
  // Releases the action on every way out, exceptions included. Otherwise the file set would keep
  // it alive and a later Refresh would report to it.
  struct THold {
    TKWFileSetObject& Set;
    ~THold() { Set.FAction.reset(); }
  } hold{*this};
  FAction = action;
  if (!Prepare(action)) throw Exception("Failed to prepare FileSet.");
  Scan();
  // After a stop the partial result keeps the order of the walk. The check has to come before hold
  // is destroyed, because StopSignalled reads FAction.
  if (!StopSignalled()) SortFileSetEntries(FEntries, FSortBy, FSortAscending);
}

// An index outside the list gives an empty string, unlike GetFile, which throws. With three
// entries, index 3 returns "" here and raises EListError there.
std::string TKWFileSetObject::GetFileName(int index) {
  if (index < 0 || index >= GetCount()) return {};
  return FEntries[static_cast<size_t>(index)].Path;
}

std::string TKWFileSetObject::GetFile(int index) {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FEntries[static_cast<size_t>(index)].Path;
}

Variant TKWFileSetObject::GetAsIDispatch() { return FileSetScriptObject(SharedAs<IInterface>()); }

Variant TKWFileSetObject::GetIncludePatterns() const { return FInclude->GetDispatch(); }
Variant TKWFileSetObject::GetExcludePatterns() const { return FExclude->GetDispatch(); }
Variant TKWFileSetObject::GetFilters() const { return FFilters->GetDispatch(); }

void TKWFileSetObject::GetChildren(const TSerializeChildProc& proc) {
  // Lists that do not support ISerializable are left out of the stored form without an error.
  for (const std::shared_ptr<IInterface>& list : {std::shared_ptr<IInterface>(FInclude), std::shared_ptr<IInterface>(FExclude),
                                                  std::shared_ptr<IInterface>(FFilters)})
    if (auto s = Supports<ISerializable>(list)) proc(s);
}

void TKWFileSetObject::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto patterns = Supports<IKWFileSetPatternList>(child)) {
    // "PatternList" is upper-cased to "PATTERNLIST" and replaces the include list; an unnamed list
    // becomes the exclude list. A second list of the same kind replaces the first.
    if (UpperCase(patterns->GetName()) == kIncludeListName) FInclude = patterns;
    else FExclude = patterns;
  } else if (auto filters = Supports<IKWFileSetFilterList>(child)) {
    FFilters = filters;
  } else {
    TSerializableObject::AddChildObject(child);
  }
}

std::shared_ptr<TKWFileSetObject> TKWFileSetObject::Clone() const {
  // The cast away from const is needed because CopyStoredObject takes a non-const source; it only
  // reads properties and enumerates children.
  auto copy = std::dynamic_pointer_cast<TKWFileSetObject>(CopyStoredObject(const_cast<TKWFileSetObject&>(*this)));
  if (!copy) throw Exception("Cannot copy " + ClassName());
  return copy;
}

void TKWFileSetObject::Assign(const TKWFileSetObject& source) {
  // Assigning a file set to itself returns here, so its found entries are kept.
  if (&source == this) return;
  // Cloning comes before the first assignment, so an exception while copying leaves this object
  // unchanged. The lists taken below belong to the temporary copy and are not shared with source.
  auto copy = source.Clone();
  FName = copy->FName;
  FBaseDirectory = copy->FBaseDirectory;
  // The expanded directory belonged to the old settings. While it is empty Scan finds nothing, so
  // a new Prepare is needed first.
  FExpandedBase.clear();
  FInclude = copy->FInclude;
  FExclude = copy->FExclude;
  FFilters = copy->FFilters;
  FQuote = copy->FQuote;
  FSep = copy->FSep;
  FRecurseHiddenSystem = copy->FRecurseHiddenSystem;
  FSortBy = copy->FSortBy;
  FSortAscending = copy->FSortAscending;
  Reset();
}

// ---- Code completion ---------------------------------------------------------------------------

bool TFileSetCodeCompletion::IsFileSetClass(const TClassInfo* cls) { return cls == &TKWFileSetObject::StaticClassInfo(); }

// Names not in this list are shown, including ones that do not exist.
bool TFileSetCodeCompletion::ShowInCodeCompletion(const std::string& memberName) {
  for (const char* hidden : {"BaseDirectory", "PatternList", "ExcludePatternList", "FilterList"})
    if (SameText(memberName, hidden)) return false;
  return true;
}

} // namespace Orvel

namespace Orvel::FileSets::Objects {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.FileSets.Objects.UnitInitialization");
  // The serialization registration is made at every call; only the container registration is
  // guarded.
  TSerializationRegistry::RegisterClass(&TKWFileSetObject::StaticClassInfo());
  if (!TCoreIoCRegister::IsRegistered<IKWFileSet>())
    TCoreIoCRegister::RegisterType<IKWFileSet>([] { return MakeObject<TKWFileSetObject>(); });
}

} // namespace Orvel::FileSets::Objects
