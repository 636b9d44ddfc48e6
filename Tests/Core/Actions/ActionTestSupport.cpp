/*
 * Registers three small actions under the "Tests" category and gives the scripted one its Execute.
 */
#include "ActionTestSupport.h"

#include "Core/Orvel.Core.Init.h"

namespace Orvel::Testing {

ORVEL_DEFINE_CLASS(TScriptedAction, b) {
  KWActionInfo(b, "Scripted Action", "test");
  b.ClassAttr<SerializeAsAttribute>("action.test.scripted");
}

bool TScriptedAction::Execute() {
  // The index is fixed before Work runs, so a hook that changes Attempts affects only later calls.
  size_t i = static_cast<size_t>(Attempts++);
  if (Work) Work(*this);
  // With Results {false, true}, calls 1, 2 and 3 answer false, true, true. Results must not be
  // empty.
  return Results[std::min(i, Results.size() - 1)];
}

ORVEL_DEFINE_CLASS(TBlockAction, b) {
  KWActionInfo(b, "Block");
  b.ClassAttr<SerializeAsAttribute>("action.test.block");
}

ORVEL_DEFINE_CLASS(TCommentLikeAction, b) {
  KWActionInfo(b, "Comment", "", true);
  b.ClassAttr<SerializeAsAttribute>("action.test.comment");
}

void InitTestActions() {
  InitCore();
  RegisterAction<TScriptedAction>("Tests");
  RegisterAction<TBlockAction>("Tests");
  RegisterAction<TCommentLikeAction>("Tests");
}

} // namespace Orvel::Testing
