#pragma once
// The class-information cache of the script bridge.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Scripting::DispatchWrapper::RTTI {

void UnitInitialization();

} // namespace Orvel::Scripting::DispatchWrapper::RTTI
