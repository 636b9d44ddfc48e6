#include "Core/Project/Orvel.Core.Project.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Project {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Project.RegisterTypes"); }

} // namespace Orvel::Project
