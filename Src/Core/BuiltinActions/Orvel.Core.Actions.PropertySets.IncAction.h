#pragma once
// PropertySet increment value: adds a number to one property that holds an integer.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

namespace Orvel {

class TKWPropertySetIncAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetIncAction, TPropertySetBaseAction)
public:
  TKWPropertySetIncAction();
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4760; }

  std::string FTheProperty;
  int FIncrementBy = 1;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

} // namespace Orvel

namespace Orvel::Actions::PropertySets::IncAction {

void RegisterAction();

} // namespace Orvel::Actions::PropertySets::IncAction
