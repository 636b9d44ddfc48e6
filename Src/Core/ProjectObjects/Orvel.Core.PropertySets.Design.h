#pragma once
// Design-time services of property sets.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::PropertySets::Design {

void RegisterTypes();

} // namespace Orvel::PropertySets::Design
