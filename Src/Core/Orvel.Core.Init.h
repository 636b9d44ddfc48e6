#pragma once
// Start-up and shut-down of the core, called by the hosts.
//
// Order over a process: the host loads the core and runs InitializeCoreUnits (the registrations
// that each unit makes for itself; InitCore runs it too), calls InitCore once, loads the packages,
// runs builds, then calls ShutDownCore, the services' own Shutdown routines and finally
// TCoreIoC::ReleaseSingletons.

namespace Orvel {

// The unit registrations of the core, in their fixed order; runs once per process.
void InitializeCoreUnits();
// The core's registrations in their fixed order. A second call does nothing; a step that raises
// leaves the core uninitialised and the exception goes to the caller.
void InitCore();
// Releases the script bridge's data and the option registrations. The core stays initialised,
// so InitCore after ShutDownCore does nothing.
void ShutDownCore();
bool IsCoreInitialized();

} // namespace Orvel
