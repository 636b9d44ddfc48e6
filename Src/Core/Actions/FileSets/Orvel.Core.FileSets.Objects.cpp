#include "Core/Actions/FileSets/Orvel.Core.FileSets.Objects.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::FileSets::Objects {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.FileSets.Objects.UnitInitialization"); }

} // namespace Orvel::FileSets::Objects
