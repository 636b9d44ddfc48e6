#pragma once
// File-set design services.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::FileSets::Interfaces {

void UnitInitialization();

} // namespace Orvel::FileSets::Interfaces
