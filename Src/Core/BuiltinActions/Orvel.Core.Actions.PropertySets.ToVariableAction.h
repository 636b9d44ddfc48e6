#pragma once
// PropertySet to Variable: joins chosen properties of a set, each padded on the left when asked,
// between a prefix and a suffix, and stores the text in a variable ("1.0.7" from a version set).
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

namespace Orvel {

class TKWPropertySetToVariableAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetToVariableAction, TPropertySetBaseAction)
public:
  TKWPropertySetToVariableAction();
  ~TKWPropertySetToVariableAction() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int GetHelpTopicID() const override { return 4790; }

  // Property names, in output order.
  TStringList FChosenProperties;
  std::string FKWVariable;
  std::string FPrefix, FSuffix, FSeparator;
  std::string FPadLength, FPadCharacter;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

} // namespace Orvel

namespace Orvel::Actions::PropertySets::ToVariableAction {

void RegisterAction();

} // namespace Orvel::Actions::PropertySets::ToVariableAction
