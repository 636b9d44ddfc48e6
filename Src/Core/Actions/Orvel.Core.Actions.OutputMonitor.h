#pragma once
// Output monitors of actions.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Actions::OutputMonitor {

void RegisterTypes();

} // namespace Orvel::Actions::OutputMonitor
