/*
 * Gives script engines their common base: binding to an action, finding the class record that
 * supplies language and caching, and logging through the bound action. SetAction keeps three
 * places in step, the engine's own field, the variables object and the thread's current action.
 * Properties of the engine class are looked up through the runtime class of the object.
 */
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"

#include <utility>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Scripting/Orvel.Core.Scripting.VariablesCollection.h"

namespace Orvel {

IKWUserActionScriptParamDef::~IKWUserActionScriptParamDef() = default;
IKWUserActionScriptParamsDef::~IKWUserActionScriptParamsDef() = default;
IKWUserScriptDef::~IKWUserScriptDef() = default;
IKWActionScriptEngine::~IKWActionScriptEngine() = default;
IKWScriptEngineProvider::~IKWScriptEngineProvider() = default;
IKWScriptEngineHelper::~IKWScriptEngineHelper() = default;

// A derived class without a record of its own takes the one of its nearest ancestor; null means
// that the whole chain has none.
const TKWScriptEngineClass* ScriptEngineClassOf(const TClassInfo& cls) {
  for (const TClassInfo* c = &cls; c; c = c->Parent())
    if (auto* record = c->GetAttribute<TKWScriptEngineClass>()) return record;
  return nullptr;
}

// ---- Engine base ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWScriptEngine, b) { (void)b; }

TKWScriptEngine::TKWScriptEngine() {
  // Without a registered variables object the field stays null, and VariablesDispatch then answers
  // null.
  if (TCoreIoCRegister::IsRegistered<IVariablesScriptObject>()) FVariablesDisp = TCoreIoC::Resolve<IVariablesScriptObject>();
}

TKWScriptEngine::~TKWScriptEngine() = default;

void TKWScriptEngine::SetAction(const std::shared_ptr<IKWAction>& action) {
  std::shared_ptr<IKWAction> previous;
  {
    // Only the exchange needs FLock; the previous action then tells a first binding, a rebinding
    // and an unbinding apart.
    std::lock_guard guard(FLock);
    previous = std::exchange(FAction, action);
  }
  if (FVariablesDisp) FVariablesDisp->SetAction(action);
  // Global script functions find the running action through the thread. An engine bound inside
  // another engine's script gives the outer action back when it is unbound.
  if (action) {
    // Rebinding from A to B must not save here, or A, this engine's own action, would be taken for
    // the outer one.
    if (!previous) FOuterThreadAction = ScriptThreadAction();
    SetScriptThreadAction(action);
  } else if (previous) {
    // A thread that meanwhile shows another action is left alone. An outer action that has ended
    // locks to null, which clears the thread's action.
    if (ScriptThreadAction() == previous) SetScriptThreadAction(FOuterThreadAction.lock());
    FOuterThreadAction.reset();
  }
}

std::shared_ptr<IDispatch> TKWScriptEngine::VariablesDispatch() const {
  return std::dynamic_pointer_cast<IDispatch>(FVariablesDisp);
}

std::shared_ptr<IKWAction> TKWScriptEngine::GetAction() const {
  std::lock_guard guard(FLock);
  return FAction;
}

const TKWScriptEngineClass& TKWScriptEngine::EngineClass() const {
  const TKWScriptEngineClass* record = ScriptEngineClassOf(ClassType());
  if (!record) throw Exception("No script engine record for class " + ClassName());
  return *record;
}

bool TKWScriptEngine::GetCanCache() const { return EngineClass().CanBeCached(); }
std::string TKWScriptEngine::GetLanguage() const { return EngineClass().EngineLanguage(); }

void TKWScriptEngine::Lock() {
  std::lock_guard guard(FLock);
  FLocked = true;
}

void TKWScriptEngine::UnLock() {
  std::lock_guard guard(FLock);
  FLocked = false;
}

void TKWScriptEngine::SendLogMessage(const std::string& text, TStatusTag tag) {
  if (auto action = GetAction()) action->SendMessage(text, tag);
}

// An entry without a name goes in whole: "a=1" and "b" joined with ", " give "a, b".
std::string GenerateParameterString(const TStringList& strings, const std::string& separator) {
  std::string result;
  for (int i = 0; i < strings.Count(); ++i) {
    if (i > 0) result += separator;
    std::string name = strings.Names(i);
    result += name.empty() ? strings[i] : name;
  }
  return result;
}

} // namespace Orvel
