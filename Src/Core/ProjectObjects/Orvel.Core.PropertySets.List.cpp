#include "Core/ProjectObjects/Orvel.Core.PropertySets.List.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::PropertySets::List {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.PropertySets.List.UnitInitialization"); }

} // namespace Orvel::PropertySets::List
