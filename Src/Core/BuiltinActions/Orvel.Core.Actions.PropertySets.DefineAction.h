#pragma once
// PropertySet define: owns one property set of the project. The set is stored as the action's
// child and registered with the project's object service under the action's set name, which is
// kept unique in the project ("Copy_of_" is put in front until the name is free). Running the
// action only refreshes which of the set's properties are excluded.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"

namespace Orvel {

class TKWPropertySetDefineAction : public TKWAction {
  ORVEL_CLASS(TKWPropertySetDefineAction, TKWAction)
public:
  TKWPropertySetDefineAction();
  ~TKWPropertySetDefineAction() override;

  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;
  // Joining a project registers the owned set there.
  void SetRootObject(const std::shared_ptr<ISerializable>& root) override;

  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FPropertySetName + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }
  std::string GetQuickHelpFilename() const override { return "PropertySets.html"; }
  int GetHelpTopicID() const override { return 4690; }

  const std::string& GetPropertySetName() const { return FPropertySetName; }
  // An empty name is ignored; a name another set of the project has becomes "Copy_of_" + name.
  void SetPropertySetName(const std::string& value);
  std::shared_ptr<IPropertySet> GetPropertySetObject() const { return FPropertySet; }
  // Takes `set` as the owned set: it gets the action's name and is registered in its place.
  void SetPropertySetObject(const std::shared_ptr<IPropertySet>& set);
  // One property name a line.
  TStringList FExcludedProperties;

private:
  bool IsRegistered(const std::shared_ptr<IProjectObjectService>& service) const;
  void RegisterSet();
  void UnregisterSet();
  void ApplyExcludedProperties();

  std::string FPropertySetName;
  std::shared_ptr<IPropertySet> FPropertySet;
};

} // namespace Orvel

namespace Orvel::Actions::PropertySets::DefineAction {

void RegisterAction();

} // namespace Orvel::Actions::PropertySets::DefineAction
