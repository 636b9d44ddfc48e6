#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"

namespace Orvel {

namespace {
thread_local std::weak_ptr<IKWAction> tScriptAction;
}

void SetScriptThreadAction(const std::shared_ptr<IKWAction>& action) { tScriptAction = action; }
std::shared_ptr<IKWAction> ScriptThreadAction() { return tScriptAction.lock(); }

THostHook<TSetEstimatedProgressTotalMethod> SetEstimatedProgressTotalMethod;
THostHook<TSetBuildStatusMethodEx> SetBuildStatusMethodEx;

} // namespace Orvel
