#include "Core/ProjectObjects/Orvel.Core.PropertySets.Registry.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::PropertySets::Registry {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.PropertySets.Registry.RegisterTypes"); }
void RegisterPropertySetTypes() { TStartupTrace::Record("Orvel.Core.PropertySets.Registry.RegisterPropertySetTypes"); }

} // namespace Orvel::PropertySets::Registry
