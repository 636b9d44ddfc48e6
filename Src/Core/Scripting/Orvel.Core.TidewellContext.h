#pragma once
// The continuous-integration context as the global script object.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::TidewellContext {

void Register();

} // namespace Orvel::TidewellContext
