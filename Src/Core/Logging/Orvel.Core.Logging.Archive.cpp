#include "Core/Logging/Orvel.Core.Logging.Archive.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Logging::Archive {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Logging.Archive.UnitInitialization"); }

} // namespace Orvel::Logging::Archive
