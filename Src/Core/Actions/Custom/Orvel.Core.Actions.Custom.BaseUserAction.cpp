/*
 * Supplies the class information and destructors of the custom-action bases, and starts the class
 * table with four null entries.
 */
#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.BaseUserAction.h"

namespace Orvel {

const TClassInfo* CustomActionClasses[4] = {nullptr, nullptr, nullptr, nullptr};

ORVEL_DEFINE_CLASS(TKWBaseUserAction, b) { (void)b; }
TKWBaseUserAction::~TKWBaseUserAction() = default;

ORVEL_DEFINE_CLASS(TKWScriptBasedAction, b) { (void)b; }
TKWScriptBasedAction::~TKWScriptBasedAction() = default;

} // namespace Orvel
