#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Variables::GlobalNamespaceManager {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Variables.GlobalNamespaceManager.UnitInitialization"); }

} // namespace Orvel::Variables::GlobalNamespaceManager
