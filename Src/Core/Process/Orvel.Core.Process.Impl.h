#pragma once
// Process execution: registers IProcess.
// Its start-up routines record that they ran until the unit's services are built.

namespace Orvel::Process::Impl {

void RegisterTypes();

} // namespace Orvel::Process::Impl
