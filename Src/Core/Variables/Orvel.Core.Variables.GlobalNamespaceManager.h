#pragma once
// The global namespace manager.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Variables::GlobalNamespaceManager {

void UnitInitialization();

} // namespace Orvel::Variables::GlobalNamespaceManager
