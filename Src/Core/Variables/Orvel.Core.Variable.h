#pragma once
// Variables: registers IVariable.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Variable {

void RegisterTypes();

} // namespace Orvel::Variable
