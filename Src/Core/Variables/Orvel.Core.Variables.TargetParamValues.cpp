/*
 * Stores parameter values and the ordered list of them, and describes both to the serialization
 * layer. A value exposes its three texts as properties, while the list exposes its items as
 * children through GetChildren and takes them in through AddChildObject. Both classes are entered
 * in the registry by RegisterTypes.
 */
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

#include <algorithm>

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TTargetParamValue, b) {
  b.ClassAttr<SerializeAsAttribute>("target.argvalue");
  b.Prop("VariableName", &TTargetParamValue::GetVariableName, &TTargetParamValue::SetVariableName);
  b.Prop("Value", &TTargetParamValue::GetValue, &TTargetParamValue::SetValue);
  b.Prop("OutVariableName", &TTargetParamValue::GetOutVariableName, &TTargetParamValue::SetOutVariableName);
}

ORVEL_DEFINE_CLASS(TTargetParamValueList, b) { b.ClassAttr<SerializeAsAttribute>("target.argvalues"); }

TTargetParamValueList::~TTargetParamValueList() = default;

void TTargetParamValueList::GetChildren(const TSerializeChildProc& proc) {
  TSerializableObject::GetChildren(proc);
  for (auto& item : FList)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(item)) proc(s);
}

// A child that is not an ITargetParamValue is dropped silently; the others are appended, so items
// keep the order in which they arrive.
void TTargetParamValueList::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto item = std::dynamic_pointer_cast<ITargetParamValue>(child)) FList.push_back(item);
}

std::shared_ptr<ITargetParamValue> TTargetParamValueList::GetParameterValueItem(int index) const {
  // The check precedes the cast because a negative index would turn into a huge size_t. With two
  // items, 0 and 1 pass and 2 raises.
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FList[static_cast<size_t>(index)];
}

void TTargetParamValueList::AddParamValue(const std::string& name, const std::string& value) {
  auto item = MakeObject<TTargetParamValue>();
  item->SetVariableName(name);
  item->SetValue(value);
  FList.push_back(item);
}

// Matches by pointer, not by name or content, and erases the first match only; an item not in the
// list changes nothing.
void TTargetParamValueList::Remove(const std::shared_ptr<ITargetParamValue>& value) {
  auto it = std::find(FList.begin(), FList.end(), value);
  if (it != FList.end()) FList.erase(it);
}

// The comparison is exact and case-sensitive, and the first duplicate wins: for names A, B, B, "B"
// gives 1 and "b" gives -1.
int TTargetParamValueList::IndexOfName(const std::string& name) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i]->GetVariableName() == name) return static_cast<int>(i);
  return -1;
}

void TTargetParamValueList::Apply(const std::shared_ptr<ITargetParamValueList>& source) {
  auto items = source->ToList(); // the source may be this list
  FList = std::move(items);
}

} // namespace Orvel

namespace Orvel::Variables::TargetParamValues {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Variables.TargetParamValues.RegisterTypes");
  TSerializationRegistry::RegisterClasses({&TTargetParamValue::StaticClassInfo(), &TTargetParamValueList::StaticClassInfo()});
}

} // namespace Orvel::Variables::TargetParamValues
