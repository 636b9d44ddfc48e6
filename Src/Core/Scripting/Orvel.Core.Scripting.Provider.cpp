#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Scripting::Provider {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Scripting.Provider.RegisterTypes"); }

} // namespace Orvel::Scripting::Provider
