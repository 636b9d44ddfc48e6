#pragma once
// File-set objects.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::FileSets::Objects {

void UnitInitialization();

} // namespace Orvel::FileSets::Objects
