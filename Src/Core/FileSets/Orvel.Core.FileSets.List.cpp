/*
 * Keeps file sets in the order they were added and finds them by position or name; the container
 * creates the lists.
 */
#include "Core/FileSets/Orvel.Core.FileSets.List.h"

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IKWFileSetList::~IKWFileSetList() = default;
IKWFileSetListPrivate::~IKWFileSetListPrivate() = default;

std::shared_ptr<IKWFileSet> TKWFileSetList::GetFileSet(int index) {
  // With three sets, 0 to 2 are valid; -1 and 3 throw.
  if (index < 0 || index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

std::shared_ptr<IKWFileSet> TKWFileSetList::FindFileSet(const std::string& name) {
  // Add takes null pointers too, so they are skipped here.
  for (const auto& set : FItems)
    if (set && SameText(set->Get_Name(), name)) return set;
  return nullptr;
}

} // namespace Orvel

namespace Orvel::FileSets::List {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.FileSets.List.UnitInitialization");
  // A list type registered earlier stays in force.
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetList>())
    TCoreIoCRegister::RegisterType<IKWFileSetList>([] { return MakeObject<TKWFileSetList>(); });
}

} // namespace Orvel::FileSets::List
