#pragma once
// Registration of the built-in actions, script engines and script functions of the core.

namespace Orvel {

// Runs once per process (its own flag); records that it ran until the actions are built.
void RegisterCoreActions();

} // namespace Orvel
