#pragma once
// PropertySet log current values: one line per property of the set.
#include <memory>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

namespace Orvel {

class TKWPropertySetLogAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetLogAction, TPropertySetBaseAction)
public:
  int GetHelpTopicID() const override { return 4770; }

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

} // namespace Orvel

namespace Orvel::Actions::PropertySets::LogAction {

void RegisterAction();

} // namespace Orvel::Actions::PropertySets::LogAction
