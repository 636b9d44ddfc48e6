#pragma once
// The property-set type registry.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::PropertySets::Registry {

void RegisterTypes();
void RegisterPropertySetTypes();

} // namespace Orvel::PropertySets::Registry
