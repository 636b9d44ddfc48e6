/*
 * Keeps an action list's dependencies as serializable objects: a list object whose children are
 * the dependencies, each of which has its parameter values as children. Saving walks down through
 * GetChildren and loading hands each child back through AddChildObject; both pick children by
 * dynamic cast and skip other types. RegisterTypes makes the two classes known to the
 * serialization registry.
 */
#include "Core/ActionLists/Orvel.Core.ActionLists.Dependency.h"

#include <algorithm>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TTargetDependency, b) {
  b.ClassAttr<SerializeAsAttribute>("target.dependency");
  b.Prop("TargetID", &TTargetDependency::GetTargetID, &TTargetDependency::SetTargetID);
  b.Prop("Enabled", &TTargetDependency::GetEnabled, &TTargetDependency::SetEnabled);
  b.Prop("ResetDependencyChain", &TTargetDependency::GetResetDependencyChain, &TTargetDependency::SetResetDependencyChain);
  b.Prop("Params", &TTargetDependency::GetParamsText, &TTargetDependency::SetParamsText);
}

// FParams is never null: both constructors create the list, and SetParams refills or clears it
// without replacing the object. The other methods rely on this, and a list taken earlier through
// GetParams shows later changes.
TTargetDependency::TTargetDependency() : FParams(MakeObject<TTargetParamValueList>()) {}

TTargetDependency::TTargetDependency(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                                     bool resetDependencyChain, bool enabled)
    : FTargetID(targetID), FParams(MakeObject<TTargetParamValueList>()), FResetDependencyChain(resetDependencyChain),
      FEnabled(enabled) {
  if (params) FParams->Apply(params);
}

TTargetDependency::~TTargetDependency() = default;

void TTargetDependency::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& value : FParams->ToList())
    if (auto s = std::dynamic_pointer_cast<ISerializable>(value)) proc(s);
}

void TTargetDependency::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto value = std::dynamic_pointer_cast<ITargetParamValue>(child)) FParams->Add(value);
}

void TTargetDependency::SetParams(const std::shared_ptr<ITargetParamValueList>& value) {
  if (value)
    FParams->Apply(value); // replaces the own values (also when given the own list)
  else
    FParams->Clear();
}

std::shared_ptr<ITargetDependency> TTargetDependency::Clone() const {
  // The constructor creates a new list and applies FParams to it, so adding to or clearing the
  // copy's list leaves this one alone.
  return std::make_shared<TTargetDependency>(FTargetID, FParams, FResetDependencyChain, FEnabled);
}

ORVEL_DEFINE_CLASS(TTargetDependencies, b) { b.ClassAttr<SerializeAsAttribute>("target.dependencies"); }

TTargetDependencies::~TTargetDependencies() = default;

void TTargetDependencies::GetChildren(const TSerializeChildProc& proc) {
  for (const auto& d : FDependencies)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(d)) proc(s);
}

void TTargetDependencies::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto d = std::dynamic_pointer_cast<ITargetDependency>(child)) FDependencies.push_back(d);
}

// With three entries 0 to 2 pass. It has to run before the cast to size_t, which would turn -1
// into a huge index.
void TTargetDependencies::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
}

std::shared_ptr<ITargetDependency> TTargetDependencies::GetItem(int index) const {
  CheckIndex(index);
  return FDependencies[static_cast<size_t>(index)];
}

// value must not be null, since IndexOf and Clone dereference the entries.
void TTargetDependencies::SetItem(int index, const std::shared_ptr<ITargetDependency>& value) {
  CheckIndex(index);
  FDependencies[static_cast<size_t>(index)] = value;
}

// Copies the pointers, not the dependencies: afterwards both lists hold the same objects, and a
// change to one shows in both. Clone is the way to get separate ones.
void TTargetDependencies::Assign(const std::shared_ptr<ITargetDependencies>& value) {
  if (!value) {
    FDependencies.clear();
    return;
  }
  TTargetDependencyList items = value->GetItems(); // the source may be this list
  FDependencies = std::move(items);
}

// Returns the first match, so for the target IDs A, B, A the key A gives 0; -1 means not found.
int TTargetDependencies::IndexOf(const std::string& key) const {
  for (size_t i = 0; i < FDependencies.size(); ++i)
    if (SameText(FDependencies[i]->GetTargetID(), key)) return static_cast<int>(i);
  return -1;
}

void TTargetDependencies::Delete(const std::shared_ptr<ITargetDependency>& value) {
  // Compares pointers, not target IDs: an equal clone is not found, and a value that is not in the
  // list changes nothing. Only the first occurrence goes.
  auto it = std::find(FDependencies.begin(), FDependencies.end(), value);
  if (it != FDependencies.end()) FDependencies.erase(it);
}

void TTargetDependencies::Add(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                              bool resetDependencyChain, bool enabled) {
  FDependencies.push_back(std::make_shared<TTargetDependency>(targetID, params, resetDependencyChain, enabled));
}

std::shared_ptr<ITargetDependencies> TTargetDependencies::Clone() const {
  auto copy = MakeObject<TTargetDependencies>();
  // Clones each dependency in order, so setting a property on a copied entry does not reach the
  // original.
  for (const auto& d : FDependencies) copy->FDependencies.push_back(d->Clone());
  return copy;
}

} // namespace Orvel

namespace Orvel::ActionLists::Dependency {

void RegisterTypes() {
  static std::once_flag once;
  // Later or concurrent calls do not register again; they return once the first registration has
  // finished.
  std::call_once(once, [] {
    TSerializationRegistry::RegisterClasses({&TTargetDependency::StaticClassInfo(), &TTargetDependencies::StaticClassInfo()});
  });
}

} // namespace Orvel::ActionLists::Dependency
