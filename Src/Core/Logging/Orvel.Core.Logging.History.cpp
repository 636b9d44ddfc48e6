#include "Core/Logging/Orvel.Core.Logging.History.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Logging::History {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Logging.History.UnitInitialization"); }

} // namespace Orvel::Logging::History
