#include "Core/Scripting/Orvel.Core.Scripting.Helper.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Scripting::Helper {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Scripting.Helper.RegisterTypes"); }

} // namespace Orvel::Scripting::Helper
