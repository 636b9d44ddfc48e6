#pragma once
// The stored dependencies of an action list: each names a list that must run first by its target
// ID, with parameter values for it ("target.dependency" inside "target.dependencies").
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

class TTargetDependency : public TSerializableObject, public virtual ITargetDependency {
  ORVEL_CLASS(TTargetDependency, TSerializableObject)
public:
  TTargetDependency();
  // Takes the given list's value objects (shared) when a list is given.
  TTargetDependency(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                    bool resetDependencyChain, bool enabled);
  ~TTargetDependency() override;

  // The parameter values are the children, one per value in order.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }
  bool GetResetDependencyChain() const override { return FResetDependencyChain; }
  void SetResetDependencyChain(bool value) override { FResetDependencyChain = value; }
  std::string GetTargetID() const override { return FTargetID; }
  void SetTargetID(const std::string& value) override { FTargetID = value; }
  std::shared_ptr<ITargetParamValueList> GetParams() const override { return FParams; }
  void SetParams(const std::shared_ptr<ITargetParamValueList>& value) override;
  std::shared_ptr<ITargetDependency> Clone() const override;

  // The published "Params" property has an empty text form; the values are children.
  std::string GetParamsText() const { return {}; }
  void SetParamsText(const std::string&) {}

private:
  std::string FTargetID;
  std::shared_ptr<ITargetParamValueList> FParams;
  bool FResetDependencyChain = false;
  bool FEnabled = true;
};

class TTargetDependencies : public TSerializableObject, public virtual ITargetDependencies {
  ORVEL_CLASS(TTargetDependencies, TSerializableObject)
public:
  ~TTargetDependencies() override;
  void GetChildren(const TSerializeChildProc& proc) override;
  // A dependency is appended; other children are ignored.
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  int GetCount() const override { return static_cast<int>(FDependencies.size()); }
  TTargetDependencyList& GetItems() override { return FDependencies; }
  std::shared_ptr<ITargetDependency> GetItem(int index) const override;
  void SetItem(int index, const std::shared_ptr<ITargetDependency>& value) override;
  void Assign(const std::shared_ptr<ITargetDependencies>& value) override;
  int IndexOf(const std::string& key) const override;
  void Clear() override { FDependencies.clear(); }
  void Delete(const std::shared_ptr<ITargetDependency>& value) override;
  void Add(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params, bool resetDependencyChain,
           bool enabled) override;
  std::shared_ptr<ITargetDependencies> Clone() const override;

private:
  void CheckIndex(int index) const;
  TTargetDependencyList FDependencies;
};

} // namespace Orvel

namespace Orvel::ActionLists::Dependency {

// Registers both stored classes (once).
void RegisterTypes();

} // namespace Orvel::ActionLists::Dependency
