#pragma once
// The script-engine helper.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Scripting::Helper {

void RegisterTypes();

} // namespace Orvel::Scripting::Helper
