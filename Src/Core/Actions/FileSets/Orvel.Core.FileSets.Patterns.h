#pragma once
// File-set patterns and their script functions.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::FileSets::Patterns {

void UnitInitialization();
void RegisterScriptFunctions();

} // namespace Orvel::FileSets::Patterns
