#pragma once
// Property-set lists.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::PropertySets::List {

void UnitInitialization();

} // namespace Orvel::PropertySets::List
