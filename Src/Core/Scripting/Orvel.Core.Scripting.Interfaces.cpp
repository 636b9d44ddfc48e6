#include "Core/Scripting/Orvel.Core.Scripting.Interfaces.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IKWActionScriptEngine::~IKWActionScriptEngine() = default;
IKWScriptEngineProvider::~IKWScriptEngineProvider() = default;

bool IsScriptLanguage(const std::string& a, const std::string& b) { return SameText(a, b); }

} // namespace Orvel
