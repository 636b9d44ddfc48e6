#pragma once
// Exit Loop: leaves the innermost enclosing loop. It asks the loop for the action after the loop
// and hands that to the runner as its own next action.
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TExitLoopAction : public TKWAction, public virtual IKWExitLoopAction, public virtual IKWActionNeedsRuntimeReset {
  ORVEL_CLASS(TExitLoopAction, TKWAction)
public:
  ~TExitLoopAction() override;
  TKWActionType GetActionType() const override { return atExitLoop; }
  bool Execute() override;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                           const std::shared_ptr<IKWAction>& action) override;
  using TKWAction::GetNextAction;
  // The nearest ancestor that is a loop, or none.
  std::shared_ptr<IKWAction> GetLoopAction() const override;
  void Reset() override { FNextAction.reset(); }

private:
  std::shared_ptr<IKWAction> FNextAction;
};

} // namespace Orvel

namespace Orvel::Actions::ExitLoopAction {

void RegisterAction();

} // namespace Orvel::Actions::ExitLoopAction
