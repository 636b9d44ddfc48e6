#include "Core/Actions/Orvel.Core.Actions.Service.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Actions::Service {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Actions.Service.RegisterTypes"); }
void Shutdown() { TStartupTrace::Record("Orvel.Core.Actions.Service.Shutdown"); }

} // namespace Orvel::Actions::Service
