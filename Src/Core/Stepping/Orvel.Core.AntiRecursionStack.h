#pragma once
// The anti-recursion stack of running action lists.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::AntiRecursionStack {

void RegisterTypes();

} // namespace Orvel::AntiRecursionStack
