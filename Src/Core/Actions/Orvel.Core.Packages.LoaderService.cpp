#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Packages::LoaderService {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Packages.LoaderService.UnitInitialization"); }

} // namespace Orvel::Packages::LoaderService
