#pragma once
// The options service; exposes the options to scripts.
// Its start-up routines record that they ran until the service is built.

namespace Orvel {

// Registers the options script wrapper with the scripting service (called by InitCore).
void InitOptionsService();
// Empties the list of registered option objects (called by ShutDownCore).
void ShutDownOptionsService();

} // namespace Orvel

namespace Orvel::Options::Interfaces {

void UnitInitialization();

} // namespace Orvel::Options::Interfaces
