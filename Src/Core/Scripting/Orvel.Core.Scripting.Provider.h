#pragma once
// The script-engine provider: engine classes by language, engines handed out and taken back, a
// pool of at most four idle engines. No engine class is registered until the engines come, so
// every script then fails with "No script engine registered for language : <language>".
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.Interfaces.h"

namespace Orvel {

class TKWScriptEngineProvider : public virtual IKWScriptEngineProvider {
public:
  ~TKWScriptEngineProvider() override;
  std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::string& language, bool forceNew) override;
  void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool cache) override;
  std::shared_ptr<IKWActionScriptEngine> GetEngineForAction(const std::shared_ptr<IKWAction>& action) override;
  void RegisterScriptEngine(const TKWScriptEngineClass& engineClass) override;
  const TKWScriptEngineClass* GetScriptEngineClass(const std::string& language) const override;
  void GetLanguages(TStringList& list) const override;

private:
  mutable std::mutex FLock;
  std::vector<TKWScriptEngineClass> FScriptEngineClasses;
  std::vector<std::shared_ptr<IKWActionScriptEngine>> FFreeEngines, FBusyEngines;
};

// The process-wide provider (and, with the helper, the scripting accessors).
class TCoreScripting {
public:
  static std::shared_ptr<IKWScriptEngineProvider> Provider();
};

} // namespace Orvel

namespace Orvel::Scripting::Provider {

void RegisterTypes();

} // namespace Orvel::Scripting::Provider
