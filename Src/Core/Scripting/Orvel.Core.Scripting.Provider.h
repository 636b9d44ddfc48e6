#pragma once
// The script-engine provider.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Scripting::Provider {

void RegisterTypes();

} // namespace Orvel::Scripting::Provider
