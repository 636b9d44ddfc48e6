#pragma once
// The scripting service.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Scripting::Service {

void UnitInitialization();

} // namespace Orvel::Scripting::Service
