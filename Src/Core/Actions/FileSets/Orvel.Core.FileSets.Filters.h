#pragma once
// File-set filters, their registry and script functions.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::FileSets::Filters {

void RegisterTypes();
void RegisterFilterTypes();
void RegisterScriptFunctions();

} // namespace Orvel::FileSets::Filters
