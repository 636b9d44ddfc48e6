#include "KWTextScriptEvents.h"

#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::KWTextScripts {

bool HasScript(const TKWAction& action, const std::string& name) {
  auto script = action.GetScriptByName(name);
  return script && !Trim(script->GetScript()).empty();
}

void DeclareParams(const std::shared_ptr<IKWActionScript>& script,
                   std::initializer_list<std::pair<const char*, TScriptParamType>> params) {
  if (!script) return;
  auto list = script->GetParams();
  list->Clear();
  list->AddParam("Action", ptConst);
  for (const auto& [name, type] : params) list->AddParam(name, type);
}

bool Run(TKWAction& action, const std::shared_ptr<IInterface>& self, const std::string& name,
         std::initializer_list<std::pair<const char*, Variant>> values) {
  if (!HasScript(action, name)) return true;
  auto params = action.GetScriptByName(name)->GetParams();
  if (auto p = params->GetParamByName("Action")) {
    Variant wrapped;
    if (auto scripting = CoreScriptingService()) scripting->WrapObject(self, false, wrapped);
    p->SetValue(wrapped);
  }
  for (const auto& [param, value] : values)
    if (auto p = params->GetParamByName(param)) p->SetValue(value);
  Variant result;
  const bool ok = action.ExecuteScript(name, result);
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  return ok;
}

Variant ParamValue(const TKWAction& action, const std::string& name, const std::string& param) {
  auto script = action.GetScriptByName(name);
  auto p = script ? script->GetParams()->GetParamByName(param) : nullptr;
  return p ? p->GetValue() : Variant();
}

} // namespace Orvel::KWTextScripts
