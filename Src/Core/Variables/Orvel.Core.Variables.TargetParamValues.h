/*
 * Declares a name, value and output name record and an ordered list that shares ownership of such
 * records. The list works on the ITargetParamValue interface, so it can hold other
 * implementations, though AddParamValue creates a TTargetParamValue itself. Names are not kept
 * unique, and nothing here locks, so callers sharing a list between threads must synchronise
 * access.
 */
#pragma once
// The parameter values one action list passes to another, as stored in project files.
#include <memory>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TTargetParamValue : public TSerializableObject, public virtual ITargetParamValue {
  ORVEL_CLASS(TTargetParamValue, TSerializableObject)
public:
  std::string GetVariableName() const override { return FVariableName; }
  void SetVariableName(const std::string& value) override { FVariableName = value; }
  std::string GetValue() const override { return FValue; }
  void SetValue(const std::string& value) override { FValue = value; }
  std::string GetOutVariableName() const override { return FOutVariableName; }
  void SetOutVariableName(const std::string& value) override { FOutVariableName = value; }

private:
  std::string FVariableName, FValue, FOutVariableName;
};

class TTargetParamValueList : public TSerializableObject, public virtual ITargetParamValueList {
  ORVEL_CLASS(TTargetParamValueList, TSerializableObject)
public:
  ~TTargetParamValueList() override;
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  int GetCount() const override { return static_cast<int>(FList.size()); }
  std::shared_ptr<ITargetParamValue> GetParameterValueItem(int index) const override;
  void AddParamValue(const std::string& name, const std::string& value) override;
  // Keeps the caller's object rather than a copy, so later changes to it show in the list. It must
  // not be null, because IndexOfName calls through each item it visits.
  void Add(const std::shared_ptr<ITargetParamValue>& value) override { FList.push_back(value); }
  void Remove(const std::shared_ptr<ITargetParamValue>& value) override;
  int IndexOfName(const std::string& name) const override;
  void Clear() override { FList.clear(); }
  // Returns a new vector holding the same items: adding to or erasing from it leaves this list
  // alone, but editing an item is seen in both.
  std::vector<std::shared_ptr<ITargetParamValue>> ToList() const override { return FList; }
  void Apply(const std::shared_ptr<ITargetParamValueList>& source) override;

private:
  // Order matters, since indexes from IndexOfName are positions here and shift when an earlier
  // item is removed.
  std::vector<std::shared_ptr<ITargetParamValue>> FList;
};

} // namespace Orvel

namespace Orvel::Variables::TargetParamValues {

void RegisterTypes();

} // namespace Orvel::Variables::TargetParamValues
