/*
 * Each routine records its own name in the start-up trace; the qualified names tell this unit's
 * calls from those of others.
 */
#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.Service.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

void InitCustomActionServices() { TStartupTrace::Record("InitCustomActionServices"); }

} // namespace Orvel

namespace Orvel::Actions::Custom::Service {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Actions.Custom.Service.UnitInitialization"); }
void Shutdown() { TStartupTrace::Record("Orvel.Core.Actions.Custom.Service.Shutdown"); }

} // namespace Orvel::Actions::Custom::Service
