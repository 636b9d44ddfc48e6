/*
 * Holds the out-of-line destructor of the file-set interface and a start-up routine that records
 * its call.
 */
#include "Core/Actions/FileSets/Orvel.Core.FileSets.Interfaces.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

IKWFileSet::~IKWFileSet() = default;

} // namespace Orvel

namespace Orvel::FileSets::Interfaces {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.FileSets.Interfaces.UnitInitialization"); }

} // namespace Orvel::FileSets::Interfaces
