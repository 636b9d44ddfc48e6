#include "Core/BuiltinActions/Orvel.Core.Actions.ExitLoopAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TExitLoopAction, b) {
  KWActionInfo(b, "Exit Loop");
  b.ClassAttr<SerializeAsAttribute>("action.loop.exit");
}

TExitLoopAction::~TExitLoopAction() = default;

std::shared_ptr<IKWAction> TExitLoopAction::GetLoopAction() const {
  for (auto p = GetParent(); p; p = p->GetParent())
    if (auto loop = std::dynamic_pointer_cast<IKWIteratorAction>(p); loop && loop->IsLoopAction()) return p;
  return nullptr;
}

bool TExitLoopAction::Execute() {
  FNextAction.reset();
  auto loop = GetLoopAction();
  if (!loop) {
    SendMessage("No loop found.. the Exit Loop action must be inside a loop or iterator.", TStatusTag::Error);
    return false;
  }
  std::dynamic_pointer_cast<IKWIteratorAction>(loop)->ExitLoop();
  // With the exit requested, the loop's answer after its last child is what follows the loop.
  const int count = loop->GetChildActionCount();
  if (count > 0) FNextAction = loop->GetNextAction(GetActionContext(), loop->GetChildAction(count - 1));
  return true;
}

std::shared_ptr<IKWAction> TExitLoopAction::GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                                          const std::shared_ptr<IKWAction>& action) {
  auto stored = std::move(FNextAction);
  FNextAction.reset();
  if (GetActionStatus() == bsSkipped) return TKWAction::GetNextAction(context, action);
  return stored;
}

} // namespace Orvel

namespace Orvel::Actions::ExitLoopAction {

void RegisterAction() { Orvel::RegisterAction<TExitLoopAction>("Flow Control", "HEXITLOOP"); }

} // namespace Orvel::Actions::ExitLoopAction
