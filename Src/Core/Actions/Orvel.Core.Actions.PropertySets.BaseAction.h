#pragma once
// The base of actions that work on one named property set: it finds the set by its name as
// written, holds it through the project-object service while the descendant's operation runs,
// always gives it back and turns failures into messages.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"

namespace Orvel {

class TPropertySetBaseAction : public TKWAction {
  ORVEL_CLASS(TPropertySetBaseAction, TKWAction)
public:
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FPropertySetName + " ]"; }
  std::string GetQuickHelpFilename() const override { return "PropertySets.html"; }
  const std::string& GetPropertySetName() const { return FPropertySetName; }
  void SetPropertySetName(const std::string& value) { FPropertySetName = value; }

protected:
  virtual bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) = 0;
  // The set's name expanded, while an operation runs (a section name, for instance).
  const std::string& ExpandedPropertySetName() const { return FExpandedName; }

private:
  std::string FPropertySetName;
  std::string FExpandedName;
};

} // namespace Orvel
