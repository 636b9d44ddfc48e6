#pragma once
// The action service: registers ICoreActionService; Shutdown drops its kept instance.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Actions::Service {

void RegisterTypes();
void Shutdown();

} // namespace Orvel::Actions::Service
