/*
 * The one start-up routine records its qualified name in the start-up trace.
 */
#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.Types.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Actions::Custom::Types {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Actions.Custom.Types.RegisterTypes"); }

} // namespace Orvel::Actions::Custom::Types
