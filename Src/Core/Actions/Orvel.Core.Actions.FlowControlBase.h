#pragma once
// Base of the flow-control actions (try blocks, if and switch blocks, stop, raise, …): they run
// no scripts, cannot ignore failure, and an error in one ends the action list.
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWFlowControlAction : public TKWAction {
  ORVEL_CLASS(TKWFlowControlAction, TKWAction)
public:
  ~TKWFlowControlAction() override;
  bool GetCanHaveScripts() const override { return false; }
  bool GetCanIgnoreFailure() const override { return false; }
  bool GetIsErrorFatal() const override { return true; }
  void GetHiddenProperties(TStringList& list) const override;
};

} // namespace Orvel
