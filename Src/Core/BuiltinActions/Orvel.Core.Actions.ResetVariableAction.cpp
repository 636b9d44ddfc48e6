#include "Core/BuiltinActions/Orvel.Core.Actions.ResetVariableAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWResetVariableAction, b) {
  KWActionInfo(b, "Reset Variable to Default");
  b.ClassAttr<SerializeAsAttribute>("action.variable.reset");
  AsVariableName(b.Prop("KWVariable", &TKWResetVariableAction::FKWVariable));
}

TKWResetVariableAction::~TKWResetVariableAction() = default;

bool TKWResetVariableAction::Execute() {
  try {
    std::string defaultText;
    if (auto ns = GetVariableNameSpace()) {
      std::shared_ptr<IVariable> variable;
      if (ns->TryResolveVariable(FKWVariable, variable) && variable) defaultText = variable->GetDefaultValue();
    }
    SetVariable(FKWVariable, Variant(defaultText));
  } catch (const Exception& e) {
    SendMessage("An error occured. The variable could not reset : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

std::string TKWResetVariableAction::GetFormattedDescription() const {
  return "Reset variable " + FKWVariable + " to default";
}

} // namespace Orvel

namespace Orvel::Actions::ResetVariableAction {

void RegisterAction() { Orvel::RegisterAction<TKWResetVariableAction>("Variables", "RESETVARIABLE"); }

} // namespace Orvel::Actions::ResetVariableAction
