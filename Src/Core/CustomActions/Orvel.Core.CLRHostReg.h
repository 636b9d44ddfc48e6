#pragma once
// Switches .NET hosting on: registers the CLR options, starts the run time for framework v4.0,
// makes the application domain, and enables .NET custom actions (the class of their definitions
// and the scripts' InvokeAssemblyMethod). Python needs no CLR here (the core registers it at
// start-up) and PowerShell is not on this platform. A host calls it once; a failed step raises
// its message and nothing after it runs.
namespace Orvel::CLRHostReg {

void KWRegister(bool isIDE);

} // namespace Orvel::CLRHostReg
