#pragma once
// File-set lists.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::FileSets::List {

void UnitInitialization();

} // namespace Orvel::FileSets::List
