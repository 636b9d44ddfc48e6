/*
 * The one start-up routine leaves its qualified name in the start-up trace.
 */
#include "Core/Actions/FileSets/Orvel.Core.FileSets.List.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::FileSets::List {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.FileSets.List.UnitInitialization"); }

} // namespace Orvel::FileSets::List
