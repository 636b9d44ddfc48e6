/*
 * Runs a script event as the whole work of an action. The "OnExecute" event is declared with its
 * two parameters up front; Execute fills them, runs the event and reads ActionResult back as the
 * outcome.
 */
#include "KWScriptAction.h"

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWCustomScriptAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TKWScriptAction, b) {
  KWActionInfo(b, "Run Script");
  b.template ClassAttr<SerializeAsAttribute>("action.script.run");
}

TKWCustomScriptAction::~TKWCustomScriptAction() = default;
TKWScriptAction::~TKWScriptAction() = default;

void TKWCustomScriptAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  InitialiseScriptParams(AddScript("OnExecute"));
}

void TKWCustomScriptAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  if (!script || !SameText(script->GetName(), "OnExecute")) return;
  auto params = script->GetParams();
  // Clearing first keeps a repeated call for the same script from declaring the parameters twice.
  params->Clear();
  params->AddParam("Action", ptConst);
  params->AddParam("ActionResult", ptVar);
}

bool TKWCustomScriptAction::Execute() {
  auto script = GetScriptByName("OnExecute");
  if (!script) return false;
  auto params = script->GetParams();
  Variant action;
  if (auto scripting = CoreScriptingService()) scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, action);
  if (auto p = params->GetParamByName("Action")) p->SetValue(action);
  // The result starts as true, so a script that leaves ActionResult alone succeeds.
  if (auto p = params->GetParamByName("ActionResult")) p->SetValue(Variant(true));
  Variant scriptResult;
  const bool ran = ExecuteScript("OnExecute", scriptResult);
  // Emptied before the outcome is looked at, so after a failed run too the parameter no longer
  // holds the wrapped action.
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  if (!ran) return false; // the script run has logged why
  auto result = params->GetParamByName("ActionResult");
  // A script whose parameter list has lost ActionResult counts as failed.
  if (!result) return false;
  try {
    return result->GetValue().Deref().AsBoolean();
  } catch (const EVariantError&) {
    return false; // a value that is no truth value is no success
  }
}

} // namespace Orvel
