#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Scripting::Service {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Scripting.Service.UnitInitialization"); }

} // namespace Orvel::Scripting::Service
