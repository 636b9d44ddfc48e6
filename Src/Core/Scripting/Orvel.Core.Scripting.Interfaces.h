#pragma once
// Script engines as their users see them: an engine serves one action's scripts at a time and is
// borrowed from the process-wide provider, which knows the engine class of each language.
#include <functional>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IKWActionScriptEngine : virtual IInterface {
  ORVEL_INTERFACE(IKWActionScriptEngine);
  ~IKWActionScriptEngine() override;
  virtual bool GetDisableDebugger() const = 0;
  virtual void SetDisableDebugger(bool value) = 0;
  virtual bool GetDisableVariables() const = 0;
  virtual void SetDisableVariables(bool value) = 0;
  virtual void SetAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::shared_ptr<IKWAction> GetAction() const = 0;
  virtual bool IsRunning() const = 0;
  // The bound action's script of that name as an expression, and its truth.
  virtual bool Evaluate(const std::string& scriptName) = 0;
  virtual bool EvaluateScript(const std::string& name, const std::string& expression, const std::string& language) = 0;
  // Runs the bound action's script with the project's global script appended; true on success.
  virtual bool ExecuteScript(const std::string& scriptName, Variant& result, const std::string& globalScript,
                             std::string& errorMessage) = 0;
  virtual bool GetCanCache() const = 0;
  virtual std::string GetLanguage() const = 0;
  virtual void InterruptScript() = 0;
  virtual void EngineReleased() = 0;
  virtual void EngineAllocated() = 0;
};

// The class-level side of an engine class: its language, whether idle engines may be reused, and
// its factory.
struct TKWScriptEngineClass {
  std::string EngineLanguage;
  bool CanBeCached = true;
  std::function<std::shared_ptr<IKWActionScriptEngine>()> Create;
};

struct IKWScriptEngineProvider : virtual IInterface {
  ORVEL_INTERFACE(IKWScriptEngineProvider);
  ~IKWScriptEngineProvider() override;
  // Raises "No script engine registered for language : <language>" when no class serves it.
  virtual std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::string& language, bool forceNew) = 0;
  virtual void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool cache) = 0;
  virtual std::shared_ptr<IKWActionScriptEngine> GetEngineForAction(const std::shared_ptr<IKWAction>& action) = 0;
  // A second class for a language is ignored.
  virtual void RegisterScriptEngine(const TKWScriptEngineClass& engineClass) = 0;
  virtual const TKWScriptEngineClass* GetScriptEngineClass(const std::string& language) const = 0;
  virtual void GetLanguages(TStringList& list) const = 0;
};

// Languages compare without regard to ASCII case, nothing else.
bool IsScriptLanguage(const std::string& a, const std::string& b);

} // namespace Orvel
