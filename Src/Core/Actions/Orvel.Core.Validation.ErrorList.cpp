#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Validation::ErrorList {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Validation.ErrorList.RegisterTypes"); }

} // namespace Orvel::Validation::ErrorList
