#pragma once
// Validation error lists.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Validation::ErrorList {

void RegisterTypes();

} // namespace Orvel::Validation::ErrorList
