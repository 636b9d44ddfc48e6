#include "Core/Variables/Orvel.Core.Variable.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Variable {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Variable.RegisterTypes"); }

} // namespace Orvel::Variable
