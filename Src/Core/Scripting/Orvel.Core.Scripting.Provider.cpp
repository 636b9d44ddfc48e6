/*
 * Hands out script engines by language and takes them back, keeping a few idle ones for reuse. An
 * engine comes from the idle list or its class's factory, sits on the busy list while in use, and
 * on release returns to the idle list or is let go. A borrowing object wraps that cycle for one
 * use and binds the action, and running an action's script event builds on it. A language's class
 * has to be registered before an engine for it is requested.
 */
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"

#include <algorithm>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

TKWScriptEngineProvider::~TKWScriptEngineProvider() = default;

// Takes no lock itself: its callers already hold FLock. Null means that no registered class
// matches the language.
const TKWScriptEngineClass* TKWScriptEngineProvider::FindClass(const std::string& language) const {
  for (const TKWScriptEngineClass* c : FScriptEngineClasses)
    if (IsScriptLanguage(c->EngineLanguage(), language)) return c;
  return nullptr;
}

std::shared_ptr<IKWActionScriptEngine> TKWScriptEngineProvider::GetScriptEngine(const std::string& language, bool forceNew) {
  std::shared_ptr<IKWActionScriptEngine> engine;
  std::unique_lock guard(FLock);
  const TKWScriptEngineClass* cls = FindClass(language);
  if (!cls) throw Exception("No script engine registered for language : " + language);
  // A forced new engine, or one of a class that can't be cached, skips the idle list but is still
  // entered as busy below.
  if (!forceNew && cls->CanBeCached()) {
    // Releases append at the end, so the first match is the engine of this language that has been
    // idle longest.
    auto it = std::find_if(FFreeEngines.begin(), FFreeEngines.end(),
                           [&](const auto& e) { return IsScriptLanguage(e->GetLanguage(), language); });
    if (it != FFreeEngines.end()) {
      engine = std::move(*it);
      FFreeEngines.erase(it);
    }
  }
  if (!engine) {
    // A new engine may take long to make (or raise): other threads go on meanwhile.
    guard.unlock();
    if (cls->Create) engine = cls->Create();
    if (!engine) throw Exception("No script engine available for language : " + language);
    guard.lock();
  }
  FBusyEngines.push_back(engine);
  guard.unlock();
  engine->EngineAllocated();
  return engine;
}

void TKWScriptEngineProvider::ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool cache) {
  if (!engine) return;
  std::lock_guard guard(FLock);
  // An engine that is not on the busy list, say after EmptyPool, is no error: the steps below
  // still run for it.
  std::erase(FBusyEngines, engine);
  // The last use's action and switches are cleared before the engine can be pooled, or the next
  // borrower would start with them.
  engine->SetAction(nullptr);
  engine->SetDisableDebugger(false);
  engine->SetDisableVariables(false);
  engine->EngineReleased();
  // A second release of a pooled engine must not pool it twice: two users would get it.
  const bool pooled = std::find(FFreeEngines.begin(), FFreeEngines.end(), engine) != FFreeEngines.end();
  // With four engines idle, a fifth is not kept: the provider holds no reference to it any more,
  // and it lives only as long as someone else does.
  if (cache && !pooled && engine->GetCanCache() && FFreeEngines.size() < kMaxFreeEngines) FFreeEngines.push_back(engine);
}

std::shared_ptr<IKWActionScriptEngine> TKWScriptEngineProvider::GetEngineForAction(const std::shared_ptr<IKWAction>& action) {
  std::lock_guard guard(FLock);
  for (const auto& e : FBusyEngines)
    if (e->GetAction() == action) return e;
  return nullptr;
}

void TKWScriptEngineProvider::RegisterScriptEngine(const TKWScriptEngineClass& engineClass) {
  std::lock_guard guard(FLock);
  // The first class registered for a language wins and a later one is ignored. Only the address is
  // stored, so the class record must outlive the provider.
  if (!FindClass(engineClass.EngineLanguage())) FScriptEngineClasses.push_back(&engineClass);
}

const TKWScriptEngineClass* TKWScriptEngineProvider::GetScriptEngineClass(const std::string& language) const {
  std::lock_guard guard(FLock);
  return FindClass(language);
}

void TKWScriptEngineProvider::GetLanguages(TStringList& list) const {
  std::lock_guard guard(FLock);
  for (const TKWScriptEngineClass* c : FScriptEngineClasses) list.Add(c->EngineLanguage());
}

void TKWScriptEngineProvider::EmptyPool() {
  TStartupTrace::Record("TKWScriptEngineProvider.EmptyPool");
  std::vector<std::shared_ptr<IKWActionScriptEngine>> free, busy;
  {
    std::lock_guard guard(FLock);
    free.swap(FFreeEngines);
    // Engines in use stay alive through their borrowers' references; the provider just stops
    // tracking them, so GetEngineForAction no longer finds them.
    busy.swap(FBusyEngines);
  }
  // The last references go here, outside the lock: an engine's destruction may call back.
}

std::shared_ptr<IKWScriptEngineHelper> TCoreScripting::Helper() { return TCoreIoC::Resolve<IKWScriptEngineHelper>(); }
std::shared_ptr<IKWScriptEngineProvider> TCoreScripting::Provider() { return TCoreIoC::Resolve<IKWScriptEngineProvider>(); }

// FProvider is declared before FEngine in the class, so it is already set when FEngine's
// initialiser calls it. Keep that order.
TBorrowedScriptEngine::TBorrowedScriptEngine(const std::string& language, const std::shared_ptr<IKWAction>& action,
                                             bool disableDebugger)
    : FProvider(TCoreScripting::Provider()), FEngine(FProvider->GetScriptEngine(language, false)) {
  // A constructor that throws gets no destructor call, so the engine has to be given back here, or
  // it would stay on the busy list.
  try {
    FEngine->SetAction(action);
    FEngine->SetDisableDebugger(disableDebugger);
  } catch (...) {
    FProvider->ReleaseScriptEngine(FEngine, true);
    throw;
  }
}

TBorrowedScriptEngine::~TBorrowedScriptEngine() {
  FEngine->SetAction(nullptr);
  FProvider->ReleaseScriptEngine(FEngine, true);
}

std::string ProjectGlobalScriptText(IKWProject& project, const std::string& language) {
  auto script = project.GetProjectGlobalScript(language);
  return script ? script->GetScript() : std::string();
}

bool ExecuteActionScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, Variant& result,
                         bool disableDebugger) {
  if (!action) return false;
  auto script = action->GetScriptByName(scriptName);
  if (!script) return false;
  // The one language picks both the engine and the project's global script, so the two texts that
  // run together match.
  const std::string language = script->GetScriptLanguage();
  TBorrowedScriptEngine engine(language, action, disableDebugger);
  auto project = action->GetProject();
  std::string error;
  return engine->ExecuteScript(scriptName, result, project ? ProjectGlobalScriptText(*project, language) : "", error);
}

} // namespace Orvel

namespace Orvel::Scripting::Provider {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Scripting.Provider.RegisterTypes");
  // A singleton, because the lists and their lock only work when all callers share one provider.
  TCoreIoCRegister::RegisterSingleton<IKWScriptEngineProvider, TKWScriptEngineProvider>();
}

} // namespace Orvel::Scripting::Provider
