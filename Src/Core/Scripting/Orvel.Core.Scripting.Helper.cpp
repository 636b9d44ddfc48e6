/*
 * Answers requests for a routine header or footer by looking up the language's engine class record
 * at the provider on each call and forwarding to it; a language without a record gives an empty
 * text, not an error. The helper keeps no state between calls, and RegisterTypes binds it in the
 * container as the single instance behind IKWScriptEngineHelper.
 */
#include "Core/Scripting/Orvel.Core.Scripting.Helper.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"

namespace Orvel {

TKWScriptEngineHelper::~TKWScriptEngineHelper() = default;

std::string TKWScriptEngineHelper::GetScriptFooter(const std::string& language) {
  const TKWScriptEngineClass* cls = TCoreScripting::Provider()->GetScriptEngineClass(language);
  return cls ? cls->GetScriptFooter() : std::string();
}

std::string TKWScriptEngineHelper::GetScriptHeader(const std::string& language, const std::string& procName,
                                                   const std::shared_ptr<IKWActionScriptParams>& params,
                                                   bool disguiseVarParams) {
  const TKWScriptEngineClass* cls = TCoreScripting::Provider()->GetScriptEngineClass(language);
  return cls ? cls->GetScriptHeader(procName, params, disguiseVarParams) : std::string();
}

} // namespace Orvel

namespace Orvel::Scripting::Helper {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Scripting.Helper.RegisterTypes");
  TCoreIoCRegister::RegisterSingleton<IKWScriptEngineHelper, TKWScriptEngineHelper>();
}

} // namespace Orvel::Scripting::Helper
