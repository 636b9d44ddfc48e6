#pragma once
// The custom-action services and the table of custom-action classes.
// Its start-up routines record that they ran until the services are built.

namespace Orvel {

// Fills the table of run-time classes of custom actions.
void InitCustomActionServices();

} // namespace Orvel

namespace Orvel::Actions::Custom::Service {

void UnitInitialization();
// Drops the kept custom-action-services instance.
void Shutdown();

} // namespace Orvel::Actions::Custom::Service
