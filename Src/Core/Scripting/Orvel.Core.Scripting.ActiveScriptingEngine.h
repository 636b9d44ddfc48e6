#pragma once
// The core's registration of script languages (the first step of RegisterCoreActions).

namespace Orvel::Scripting::ActiveScriptingEngine {

// VBScript, then JavaScript (when their engines are built), then Python, which needs no .NET.
// PowerShell is never registered on this platform.
void RegScriptEngines();

} // namespace Orvel::Scripting::ActiveScriptingEngine
