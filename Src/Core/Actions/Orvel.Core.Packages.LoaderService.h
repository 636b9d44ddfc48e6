#pragma once
// The package loader service.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Packages::LoaderService {

void UnitInitialization();

} // namespace Orvel::Packages::LoaderService
