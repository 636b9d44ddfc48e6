/*
 * Holds property sets in the order they were added and lets C++ callers and scripts count, index
 * and search them. A script's member name is turned into an id, which is then dispatched to the
 * same methods that C++ code calls. The list neither filters nor rejects duplicates, so that is up
 * to the code that fills it.
 */
#include "Core/ProjectObjects/Orvel.Core.PropertySets.List.h"

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWPropertySetList, b) { (void)b; }

TKWPropertySetList::~TKWPropertySetList() = default;

std::shared_ptr<IPropertySet> TKWPropertySetList::FindPropertySetByName(const std::string& name) {
  // The search ignores case and returns the first match. Entries are used without a null test, so
  // only real sets may be added.
  for (const auto& set : FItems)
    if (SameText(set->Get_Name(), name)) return set;
  return nullptr;
}

std::shared_ptr<IPropertySet> TKWPropertySetList::PropertySets(int index) {
  // Indexes start at zero: with three sets, 0 to 2 are valid and 3 raises. Negative values have to
  // be caught before the cast to size_t.
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FItems[static_cast<size_t>(index)];
}

TDispMemberKind TKWPropertySetList::MemberKind(TDispID id) {
  switch (id) {
  case 201: return TDispMemberKind::dmkProperty;
  case 202: return TDispMemberKind::dmkMethod;
  case 203: return TDispMemberKind::dmkIndexedProperty;
  default: return TDispMemberKind::dmkUnknown;
  }
}

TDispID TKWPropertySetList::GetIDOfName(const std::string& name) {
  if (SameText(name, "Count")) return 201;
  if (SameText(name, "FindPropertySetByName")) return 202;
  if (SameText(name, "PropertySets")) return 203;
  return DISPID_UNKNOWN;
}

bool TKWPropertySetList::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  if (id == 201 && argCount == 0) {
    result = Variant(Count());
    return true;
  }
  if (id == 202 && argCount == 1) {
    // A name that is not found still counts as a handled call; the script receives an empty
    // interface.
    result = Variant(std::shared_ptr<IInterface>(FindPropertySetByName(VarToStr(args[0]))));
    return true;
  }
  if (id == 203 && argCount == 1) {
    result = Variant(std::shared_ptr<IInterface>(PropertySets(args[0].AsInteger())));
    return true;
  }
  return false;
}

} // namespace Orvel

namespace Orvel::PropertySets::List {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.PropertySets.List.UnitInitialization");
  TCoreIoCRegister::RegisterType<IPropertySetList>([] { return MakeObject<TKWPropertySetList>(); });
}

} // namespace Orvel::PropertySets::List
