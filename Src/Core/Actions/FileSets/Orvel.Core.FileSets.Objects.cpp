/*
 * Takes a file set from its settings to its found entries: Prepare fills the expanded texts, Scan
 * passes them to ScanFileSet as a request and keeps the result, and RefreshFileSet adds the sort.
 * Start-up registers the class as the implementation of IKWFileSet.
 */
#include "Core/Actions/FileSets/Orvel.Core.FileSets.Objects.h"

#include "Core/Actions/FileSets/Orvel.Core.FileSets.Filters.h"

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

void TKWFileSetObject::Reset() {
  FEntries.clear();
  FTotalSize = 0;
}

bool TKWFileSetObject::Prepare(const std::shared_ptr<IKWActionInternal>& action) {
  FExpandedBase = FBaseDirectory;
  if (FExpandedBase.empty()) return false;
  for (auto* filter : FFilters)
    if (filter && !filter->Prepare(action)) return false;
  bool ok = true;
  for (auto* list : {&FInclude, &FExclude})
    for (auto& p : *list) {
      p.ExpandedItem = p.Item;
      // A pattern of only blanks and tabs counts as empty. The loop still goes on, so the later
      // patterns get their expanded texts too before false is returned.
      if (p.Item.find_first_not_of(" \t") == std::string::npos) ok = false;
    }
  return ok;
}

void TKWFileSetObject::Scan(const std::function<bool()>& stop, bool& stopped) {
  TScanRequest req;
  req.BaseDirectory = FExpandedBase;
  for (const auto& p : FInclude) req.Include.push_back({p.ExpandedItem, p.Recurse, p.IncludedAttributes});
  for (const auto& p : FExclude) req.Exclude.push_back(p.ExpandedItem);
  req.Filters = FFilters;
  req.RecurseHiddenSystem = FRecurseHiddenSystem;
  req.StopSignalled = stop;
  TScanResult res;
  ScanFileSet(req, res);
  FEntries = std::move(res.Entries);
  FTotalSize = res.TotalSize;
  stopped = res.Stopped;
}

// Does not call Prepare, so patterns or a base directory changed since the last one are not seen.
// The empty stop function means StopSignalled is not polled.
void TKWFileSetObject::Refresh() {
  Reset();
  bool stopped = false;
  Scan({}, stopped);
}

void TKWFileSetObject::RefreshFileSet() {
  // Clearing comes first, so when Prepare fails the exception leaves an empty list and a zero
  // total, not the previous results.
  Reset();
  if (!Prepare()) throw Exception("Failed to prepare FileSet.");
  bool stopped = false;
  Scan(StopSignalled, stopped);
  if (!stopped) SortFileSetEntries(FEntries, FSortBy, FSortAscending);
}

std::string TKWFileSetObject::GetFileName(int index) {
  if (index < 0 || index >= GetCount()) return {};
  return FEntries[size_t(index)].Path;
}

std::string TKWFileSetObject::GetFile(int index) {
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FEntries[size_t(index)].Path;
}

} // namespace Orvel

namespace Orvel::FileSets::Objects {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.FileSets.Objects.UnitInitialization");
  // An existing registration of IKWFileSet is kept, so a repeated call does not replace it.
  if (!TCoreIoCRegister::IsRegistered<IKWFileSet>())
    TCoreIoCRegister::RegisterType<IKWFileSet>([] { return MakeObject<TKWFileSetObject>(); });
}

} // namespace Orvel::FileSets::Objects
