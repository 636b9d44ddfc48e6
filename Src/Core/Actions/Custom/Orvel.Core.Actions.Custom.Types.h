#pragma once
// The definition classes of action-definition packages.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Actions::Custom::Types {

void RegisterTypes();

} // namespace Orvel::Actions::Custom::Types
