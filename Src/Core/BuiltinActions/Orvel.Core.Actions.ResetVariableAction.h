#pragma once
// Reset Variable to Default: sets a variable back to its default value.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWResetVariableAction : public TKWAction {
  ORVEL_CLASS(TKWResetVariableAction, TKWAction)
public:
  ~TKWResetVariableAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "ResetVariable.html"; }
  int GetHelpTopicID() const override { return 5250; }

  TVariableName FKWVariable;
};

} // namespace Orvel

namespace Orvel::Actions::ResetVariableAction {

void RegisterAction();

} // namespace Orvel::Actions::ResetVariableAction
