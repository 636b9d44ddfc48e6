#pragma once
// The project.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Project {

void RegisterTypes();

} // namespace Orvel::Project
