#pragma once
// Action lists and the action-list collection.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Stepping::Target {

void RegisterTypes();

} // namespace Orvel::Stepping::Target
