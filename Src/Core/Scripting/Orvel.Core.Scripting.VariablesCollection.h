#pragma once
// The variables collection of scripts.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Scripting::VariablesCollection {

void UnitInitialization();

} // namespace Orvel::Scripting::VariablesCollection
