#include "Core/Stepping/Orvel.Core.AntiRecursionStack.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::AntiRecursionStack {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.AntiRecursionStack.RegisterTypes"); }

} // namespace Orvel::AntiRecursionStack
