#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::PropertySets::Design {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.PropertySets.Design.RegisterTypes"); }

} // namespace Orvel::PropertySets::Design
