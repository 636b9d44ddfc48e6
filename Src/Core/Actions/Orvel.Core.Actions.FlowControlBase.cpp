#include "Core/Actions/Orvel.Core.Actions.FlowControlBase.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFlowControlAction, b) { (void)b; }

TKWFlowControlAction::~TKWFlowControlAction() = default;

void TKWFlowControlAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  for (const char* n : {"MaxRetryAttempts", "RetryCount", "RetryPauseInterval"}) list.Add(n);
}

} // namespace Orvel
