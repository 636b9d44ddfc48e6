#include "Core/BuiltinActions/Orvel.Core.Actions.SetStatusAndProgressActions.h"

#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// ---- TKWSetEstimatedProgressTotalAction ---------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWSetEstimatedProgressTotalAction, b) {
  KWActionInfo(b, "Set Estimated Progress Total (Deprecated)");
  b.ClassAttr<SerializeAsAttribute>("action.setprogress");
  b.Prop("EstimatedProgressTotal", &TKWSetEstimatedProgressTotalAction::FEstimatedProgressTotal);
}

TKWSetEstimatedProgressTotalAction::TKWSetEstimatedProgressTotalAction() = default;
TKWSetEstimatedProgressTotalAction::~TKWSetEstimatedProgressTotalAction() = default;

bool TKWSetEstimatedProgressTotalAction::Execute() {
  std::string text;
  if (!TryExpandExpression("Estimated Progress Total", FEstimatedProgressTotal, text, true)) return false;
  int total = 0;
  if (!TryStrToInt(text, total)) {
    SendMessage("Unable to convert new progress to integer: " + text, TStatusTag::Error);
    return false;
  }
  if (total < 0) {
    SendMessage("The new progress total must be greater than zero", TStatusTag::Error);
    return false;
  }
  if (auto method = SetEstimatedProgressTotalMethod.Get()) {
    method(total);
    SendMessage("Set estimated progress total to " + std::to_string(total), TStatusTag::Information);
  }
  return true;
}

std::string TKWSetEstimatedProgressTotalAction::GetFormattedDescription() const {
  return GetActionName() + " to " + FEstimatedProgressTotal;
}

// ---- TKWSetBuildStatusMessage -------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWSetBuildStatusMessage, b) {
  KWActionInfo(b, "Set Build Status Message");
  b.ClassAttr<SerializeAsAttribute>("action.setstatus");
  b.Prop("StatusMessage", &TKWSetBuildStatusMessage::FStatusMessage);
  b.Prop("SetBold", &TKWSetBuildStatusMessage::FSetBold).Default(false);
  b.Prop("IsBold", &TKWSetBuildStatusMessage::FIsBold).Default(false);
  b.Prop("SetColour", &TKWSetBuildStatusMessage::FSetColour).Default(false);
  b.Prop("TheColour", &TKWSetBuildStatusMessage::FTheColour).Default(0);
}

TKWSetBuildStatusMessage::TKWSetBuildStatusMessage() = default;
TKWSetBuildStatusMessage::~TKWSetBuildStatusMessage() = default;

bool TKWSetBuildStatusMessage::Execute() {
  std::string message;
  if (!TryExpandExpression("Status Message", FStatusMessage, message, false)) return false;
  // The message is shown, logged and recorded: a password in it reads "*****".
  message = SafeExpandExpression(FStatusMessage, false);
  if (auto method = SetBuildStatusMethodEx.Get()) {
    method(message, FSetColour, FTheColour, FSetBold, FIsBold);
    SendMessage("Set status message to " + message, TStatusTag::Information);
  }
  SendMetricString("Build_Info", "Build_Status", message, true);
  return true;
}

std::string TKWSetBuildStatusMessage::GetFormattedDescription() const {
  return GetActionName() + " to \"" + FStatusMessage + "\"";
}

} // namespace Orvel

namespace Orvel::Actions::SetStatusAndProgressActions {

void RegisterAction() {
  Orvel::RegisterAction<TKWSetEstimatedProgressTotalAction>("Kilnworth IDE", "TOTALPROGRESSACTION");
  Orvel::RegisterAction<TKWSetBuildStatusMessage>("Kilnworth IDE", "BUILDMESSAGEACTION");
}

} // namespace Orvel::Actions::SetStatusAndProgressActions
