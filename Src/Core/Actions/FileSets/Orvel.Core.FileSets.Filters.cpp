/*
 * Three start-up routines each record their own qualified name in the start-up trace, so it shows
 * which ran and in what order.
 */
#include "Core/Actions/FileSets/Orvel.Core.FileSets.Filters.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::FileSets::Filters {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.FileSets.Filters.RegisterTypes"); }
void RegisterFilterTypes() { TStartupTrace::Record("Orvel.Core.FileSets.Filters.RegisterFilterTypes"); }
void RegisterScriptFunctions() { TStartupTrace::Record("Orvel.Core.FileSets.Filters.RegisterScriptFunctions"); }

} // namespace Orvel::FileSets::Filters
