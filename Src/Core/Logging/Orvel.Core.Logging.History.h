#pragma once
// Build history.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Logging::History {

void UnitInitialization();

} // namespace Orvel::Logging::History
