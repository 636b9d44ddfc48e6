#include "Core/Actions/Orvel.Core.Actions.OutputMonitor.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Actions::OutputMonitor {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Actions.OutputMonitor.RegisterTypes"); }

} // namespace Orvel::Actions::OutputMonitor
