#pragma once
// The build log archive.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Logging::Archive {

void UnitInitialization();

} // namespace Orvel::Logging::Archive
