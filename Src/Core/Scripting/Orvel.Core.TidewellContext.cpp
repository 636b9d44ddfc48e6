#include "Core/Scripting/Orvel.Core.TidewellContext.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::TidewellContext {

void Register() { TStartupTrace::Record("Orvel.Core.TidewellContext.Register"); }

} // namespace Orvel::TidewellContext
