#pragma once
// The script-engine provider: engine classes by language, engines handed out and taken back, a
// pool of at most four idle engines across all languages. One lock guards the idle and busy
// lists, so no engine goes to two users and the pool never holds one engine twice.
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

class TKWScriptEngineProvider : public virtual IKWScriptEngineProvider {
public:
  static constexpr size_t kMaxFreeEngines = 4;

  ~TKWScriptEngineProvider() override;
  std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::string& language, bool forceNew) override;
  void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool cache) override;
  std::shared_ptr<IKWActionScriptEngine> GetEngineForAction(const std::shared_ptr<IKWAction>& action) override;
  void RegisterScriptEngine(const TKWScriptEngineClass& engineClass) override;
  const TKWScriptEngineClass* GetScriptEngineClass(const std::string& language) const override;
  void GetLanguages(TStringList& list) const override;
  void EmptyPool() override;

private:
  const TKWScriptEngineClass* FindClass(const std::string& language) const;
  mutable TCompactMutex FLock;
  std::vector<const TKWScriptEngineClass*> FScriptEngineClasses; // registration order
  std::vector<std::shared_ptr<IKWActionScriptEngine>> FFreeEngines; // oldest first
  std::vector<std::shared_ptr<IKWActionScriptEngine>> FBusyEngines; // hand-out order
};

// The process-wide provider and helper, resolved from the container on every call.
class TCoreScripting {
public:
  static std::shared_ptr<IKWScriptEngineHelper> Helper();
  static std::shared_ptr<IKWScriptEngineProvider> Provider();
};

// An engine borrowed for one use, as callers of the provider do: bound to the action with the
// debugger switch on creation, unbound and given back (pooling allowed) however the use ends.
class TBorrowedScriptEngine {
public:
  TBorrowedScriptEngine(const std::string& language, const std::shared_ptr<IKWAction>& action, bool disableDebugger);
  TBorrowedScriptEngine(const TBorrowedScriptEngine&) = delete;
  TBorrowedScriptEngine& operator=(const TBorrowedScriptEngine&) = delete;
  ~TBorrowedScriptEngine();
  IKWActionScriptEngine* operator->() const { return FEngine.get(); }

private:
  std::shared_ptr<IKWScriptEngineProvider> FProvider;
  std::shared_ptr<IKWActionScriptEngine> FEngine;
};

// The project's global script of the language, empty when it has none.
std::string ProjectGlobalScriptText(IKWProject& project, const std::string& language);

// Runs one script event of an action on an engine of the script's language borrowed from the
// provider, with the project's global script of the language: what the action-list runner does
// for ExecuteScript. False when the action has no such script or the script failed; a language
// without an engine raises the provider's error.
bool ExecuteActionScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, Variant& result,
                         bool disableDebugger = true);

} // namespace Orvel

namespace Orvel::Scripting::Provider {

void RegisterTypes();

} // namespace Orvel::Scripting::Provider
