#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"

#include "Core/Scripting/Orvel.Core.Scripting.PythonEngine.h"

namespace Orvel::Scripting::ActiveScriptingEngine {

void RegScriptEngines() {
  // The interpreter itself starts only when a Python script first runs.
  PythonEngine::RegisterScriptEngine();
}

} // namespace Orvel::Scripting::ActiveScriptingEngine
