#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"

#include <algorithm>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
constexpr size_t kMaxFreeEngines = 4;
}

TKWScriptEngineProvider::~TKWScriptEngineProvider() = default;

std::shared_ptr<IKWActionScriptEngine> TKWScriptEngineProvider::GetScriptEngine(const std::string& language, bool forceNew) {
  std::unique_lock guard(FLock);
  if (!forceNew) {
    for (auto it = FFreeEngines.begin(); it != FFreeEngines.end(); ++it) {
      if (!IsScriptLanguage((*it)->GetLanguage(), language)) continue;
      auto engine = *it;
      FFreeEngines.erase(it);
      FBusyEngines.push_back(engine);
      engine->EngineAllocated();
      return engine;
    }
  }
  const TKWScriptEngineClass* cls = nullptr;
  for (const auto& c : FScriptEngineClasses)
    if (IsScriptLanguage(c.EngineLanguage, language)) cls = &c;
  if (!cls) throw Exception("No script engine registered for language : " + language);
  auto create = cls->Create;
  guard.unlock(); // an engine's constructor may take long or raise
  auto engine = create ? create() : nullptr;
  if (!engine) throw Exception("No script engine available for language : " + language);
  guard.lock();
  FBusyEngines.push_back(engine);
  engine->EngineAllocated();
  return engine;
}

void TKWScriptEngineProvider::ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool cache) {
  if (!engine) return;
  std::lock_guard guard(FLock);
  std::erase(FBusyEngines, engine);
  engine->SetAction(nullptr);
  engine->SetDisableDebugger(false);
  engine->SetDisableVariables(false);
  engine->EngineReleased();
  if (cache && engine->GetCanCache() && FFreeEngines.size() < kMaxFreeEngines) FFreeEngines.push_back(engine);
}

std::shared_ptr<IKWActionScriptEngine> TKWScriptEngineProvider::GetEngineForAction(const std::shared_ptr<IKWAction>& action) {
  std::lock_guard guard(FLock);
  for (const auto& e : FBusyEngines)
    if (e->GetAction() == action) return e;
  return nullptr;
}

void TKWScriptEngineProvider::RegisterScriptEngine(const TKWScriptEngineClass& engineClass) {
  std::lock_guard guard(FLock);
  for (const auto& c : FScriptEngineClasses)
    if (IsScriptLanguage(c.EngineLanguage, engineClass.EngineLanguage)) return;
  FScriptEngineClasses.push_back(engineClass);
}

const TKWScriptEngineClass* TKWScriptEngineProvider::GetScriptEngineClass(const std::string& language) const {
  std::lock_guard guard(FLock);
  for (const auto& c : FScriptEngineClasses)
    if (IsScriptLanguage(c.EngineLanguage, language)) return &c;
  return nullptr;
}

void TKWScriptEngineProvider::GetLanguages(TStringList& list) const {
  std::lock_guard guard(FLock);
  for (const auto& c : FScriptEngineClasses) list.Add(c.EngineLanguage);
}

std::shared_ptr<IKWScriptEngineProvider> TCoreScripting::Provider() { return TCoreIoC::Resolve<IKWScriptEngineProvider>(); }

} // namespace Orvel

namespace Orvel::Scripting::Provider {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Scripting.Provider.RegisterTypes");
  TCoreIoCRegister::RegisterSingleton<IKWScriptEngineProvider, TKWScriptEngineProvider>();
}

} // namespace Orvel::Scripting::Provider
