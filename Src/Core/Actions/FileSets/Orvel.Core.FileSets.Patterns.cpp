/*
 * Two start-up routines record their qualified names in the start-up trace; the pattern types
 * themselves are implemented inline in the header.
 */
#include "Core/Actions/FileSets/Orvel.Core.FileSets.Patterns.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::FileSets::Patterns {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.FileSets.Patterns.UnitInitialization"); }
void RegisterScriptFunctions() { TStartupTrace::Record("Orvel.Core.FileSets.Patterns.RegisterScriptFunctions"); }

} // namespace Orvel::FileSets::Patterns
