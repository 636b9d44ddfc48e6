#include "Core/Options/Orvel.Core.Options.Interfaces.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

void InitOptionsService() { TStartupTrace::Record("InitOptionsService"); }
void ShutDownOptionsService() { TStartupTrace::Record("ShutDownOptionsService"); }

} // namespace Orvel

namespace Orvel::Options::Interfaces {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Options.Interfaces.UnitInitialization"); }

} // namespace Orvel::Options::Interfaces
