#pragma once
// Script engines as their users see them: an engine serves one action's scripts at a time and is
// borrowed from the process-wide provider, which knows the engine class of each language. The
// helper gives the routine header and footer that wrap an action script's body.
//
// A concrete engine derives from TKWScriptEngine, answers the class-level questions with static
// members and puts them on its class record:
//
//   class TMyEngine : public TKWScriptEngine {
//     ORVEL_CLASS(TMyEngine, TKWScriptEngine)
//   public:
//     static std::string EngineLanguage() { return "MyLang"; }
//     static bool CanBeCached() { return true; }
//     ...                                       // the other six (see TKWScriptEngineClass)
//   };
//   ORVEL_DEFINE_CLASS(TMyEngine, b) { KWScriptEngineInfo(b); }
//   TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TMyEngine>());
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Contracts/Orvel.Core.Scripting.Types.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IVariablesScriptObject;
struct IXMLDOMDocument;
struct IXMLDOMElement;

// ---- Script definitions of user-defined actions (what an engine reads of them) ----------------

ORVEL_ENUM_CLASS(TKWScriptType, stFunction, stProcedure, stStandalone)
ORVEL_ENUM(TKWEventParamType, ptIn, ptInOut)

struct IKWUserActionScriptParamDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionScriptParamDef);
  static constexpr const char* kIID = "{1DD3A9FC-FEF9-40F6-9834-1E8AE43A8CAA}";
  ~IKWUserActionScriptParamDef() override;
  virtual std::string GetName() const = 0;
  // What the running script reads and, for an in-out parameter, writes back.
  virtual Variant GetValue() const = 0;
  virtual void SetValue(const Variant& value) = 0;
  virtual TKWEventParamType GetParamType() const = 0;
  // The editing side, used by the definitions of action-definition packages.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> Clone() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetParamType(TKWEventParamType type) = 0;
  // Appends a "parameter" element to the parent.
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
};

struct IKWUserActionScriptParamsDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserActionScriptParamsDef);
  static constexpr const char* kIID = "{224729D1-0D63-4EB6-A3EB-65D5DE414203}";
  ~IKWUserActionScriptParamsDef() override;
  virtual int GetCount() const = 0;
  // Nothing outside the list.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> GetParam(int index) const = 0;
  // Without regard to case.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> FindParam(const std::string& name) const = 0;
  // A new list holding a clone of each parameter.
  virtual std::shared_ptr<IKWUserActionScriptParamsDef> Clone() const = 0;
  // A parameter of that name (without regard to case) only takes the direction.
  virtual std::shared_ptr<IKWUserActionScriptParamDef> AddParam(const std::string& name, TKWEventParamType type) = 0;
  virtual void RemoveParam(const std::shared_ptr<IKWUserActionScriptParamDef>& param) = 0;
  virtual void RemoveParamByName(const std::string& name) = 0;
};

// One script event of a user-defined action type.
struct IKWUserScriptDef : virtual IInterface {
  ORVEL_INTERFACE(IKWUserScriptDef);
  static constexpr const char* kIID = "{27B29D09-AD29-4F19-9EA8-48744064116E}";
  ~IKWUserScriptDef() override;
  virtual std::string GetName() const = 0;
  virtual std::string GetScript() const = 0;
  // The definition's own list, not a copy.
  virtual std::shared_ptr<IKWUserActionScriptParamsDef> GetParams() const = 0;
  virtual TKWScriptType GetScriptType() const = 0;
  // The editing side, used by the definitions of action-definition packages.
  virtual std::shared_ptr<IKWUserScriptDef> Clone() const = 0;
  virtual void SetName(const std::string& name) = 0;
  // A changed text clears the checked mark.
  virtual void SetScript(const std::string& script) = 0;
  virtual void SetScriptType(TKWScriptType type) = 0;
  // Appends a "script" element to the parent, or makes it the document element without one.
  virtual void WriteXML(const std::shared_ptr<IXMLDOMDocument>& doc, const std::shared_ptr<IXMLDOMElement>& parent) = 0;
  virtual void ReadXML(const std::shared_ptr<IXMLDOMElement>& element) = 0;
  // Checks the syntax with the language's engine once per text; errors go to the list.
  virtual void Validate(TStringList& errors, const std::string& language) = 0;
  virtual std::string BuildScriptHeader(const std::string& language, const std::string& namePrefix) const = 0;
  virtual std::string BuildScriptFooter(const std::string& language) const = 0;
};

// ---- Engines ----------------------------------------------------------------------------------

struct IKWActionScriptEngine : virtual IInterface {
  ORVEL_INTERFACE(IKWActionScriptEngine);
  ~IKWActionScriptEngine() override;
  // Takes effect at the next script run.
  virtual bool GetDisableDebugger() const = 0;
  virtual void SetDisableDebugger(bool value) = 0;
  // When set, scripts do not see the build's variables by their plain names.
  virtual bool GetDisableVariables() const = 0;
  virtual void SetDisableVariables(bool value) = 0;
  // The locked flag: reported only, no operation consults it.
  virtual void Lock() = 0;
  virtual void UnLock() = 0;
  virtual bool GetLocked() const = 0;
  // Binds the engine to an action; none unbinds.
  virtual void SetAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::shared_ptr<IKWAction> GetAction() const = 0;
  // True while a script call executes; asked from the thread that terminates an action.
  virtual bool IsRunning() const = 0;
  // The bound action's script of that name as an expression, and its truth.
  virtual bool Evaluate(const std::string& scriptName) = 0;
  // A free expression in the language; `name` only labels it.
  virtual bool EvaluateScript(const std::string& name, const std::string& expression, const std::string& language) = 0;
  // Runs the bound action's script with the project's global script of the language appended;
  // true on success.
  virtual bool ExecuteScript(const std::string& scriptName, Variant& result, const std::string& globalScript,
                             std::string& errorMessage) = 0;
  // Runs one event of a user-defined action with its action-level and package-level common
  // scripts appended.
  virtual bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& scriptDef, Variant& result, bool ignored,
                             const std::string& actionCommonScript, const std::string& packageCommonScript) = 0;
  // Parses without running; true when the text has no syntax error.
  virtual bool CheckScriptSyntax(const std::string& scriptText, int& errLine, int& errChar, std::string& errMessage,
                                 bool ignored) = 0;
  virtual bool GetCanCache() const = 0;
  virtual std::string GetLanguage() const = 0;
  // Stops the script call that is running, if any; the one operation called from another thread.
  virtual void InterruptScript() = 0;
  // Told by the provider when the engine goes back to it / has been handed out.
  virtual void EngineReleased() = 0;
  virtual void EngineAllocated() = 0;
  // Makes an automation object visible to scripts under `name`; `global` makes its members
  // global names.
  virtual void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) = 0;
};

class TKWScriptEngine;

// The class-level side of an engine class, kept on its class record (KWScriptEngineInfo): what
// the provider and the helper ask of a class without an engine at hand. Each member is the
// class's static member of the same name.
class TKWScriptEngineClass : public TCustomAttribute {
public:
  using THeader = std::function<std::string(const std::string& procName,
                                            const std::shared_ptr<IKWActionScriptParams>& params, bool disguiseVarParams)>;
  using TDefinitionHeader =
      std::function<std::string(const std::string& procName, const std::string& methodPrefix, const TStringList& params)>;

  template <class T>
  static TKWScriptEngineClass Of();

  std::function<std::string()> EngineLanguage;
  // Whether an idle engine of the class may serve a later request.
  std::function<bool()> CanBeCached;
  // Closes a procedure of GetScriptHeader / a function of GetActionDefScriptFunctionHeader.
  std::function<std::string()> GetScriptFooter;
  std::function<std::string()> GetScriptFunctionFooter;
  // The routine header of an action script event.
  THeader GetScriptHeader;
  // The procedure and function headers of a user-defined action's script.
  TDefinitionHeader GetActionDefScriptProcHeader;
  TDefinitionHeader GetActionDefScriptFunctionHeader;
  std::function<std::string()> GetCommentToken;
  // The class's constructor (with Init).
  std::function<std::shared_ptr<TKWScriptEngine>()> Create;
};

// The record of the class or of its nearest ancestor that has one; nothing when none has.
const TKWScriptEngineClass* ScriptEngineClassOf(const TClassInfo& cls);

// The abstract base of engines: the switches, the locked flag, the bound action and the engine's
// own variables object. Concrete engines run the scripts.
class TKWScriptEngine : public TWeakReferencedObject, public virtual IKWActionScriptEngine {
  ORVEL_CLASS(TKWScriptEngine, TWeakReferencedObject)
public:
  // Resolves a variables object of its own (none when the container has no such class).
  TKWScriptEngine();
  ~TKWScriptEngine() override;

  // Stores the action and binds the variables object and this thread's script action
  // (ScriptThreadAction) to it; none unbinds both.
  void SetAction(const std::shared_ptr<IKWAction>& action) override;
  bool GetDisableVariables() const override { return FDisableVariables; }
  void SetDisableVariables(bool value) override { FDisableVariables = value; }

  std::shared_ptr<IKWAction> GetAction() const final;
  bool GetCanCache() const final;
  bool GetDisableDebugger() const final { return FDisableDebugger; }
  void SetDisableDebugger(bool value) final { FDisableDebugger = value; }
  std::string GetLanguage() const final;
  bool GetLocked() const final { return FLocked.load(); }
  void Lock() final;
  void UnLock() final;
  // To the bound action's log; nothing when unbound.
  void SendLogMessage(const std::string& text, TStatusTag tag);

  // The class record (the nearest one up the class chain); raises when the class has none.
  const TKWScriptEngineClass& EngineClass() const;

protected:
  // The engine's variables object, as scripts are given it ("KWVariables"); none without one.
  std::shared_ptr<IDispatch> VariablesDispatch() const;

  // Set and cleared by the concrete engine.
  std::shared_ptr<IKWActionScript> FCurrentScript;
  std::string FErrorString;
  int FErrorLine = 0;
  int FErrorChar = 0;

private:
  mutable std::mutex FLock; // the locked flag's writes and the bound action
  std::shared_ptr<IKWAction> FAction;
  std::weak_ptr<IKWAction> FOuterThreadAction; // the thread's script action before the binding
  std::atomic<bool> FDisableDebugger{false};
  std::atomic<bool> FDisableVariables{false};
  std::atomic<bool> FLocked{false};
  std::shared_ptr<IVariablesScriptObject> FVariablesDisp;
};

template <class T>
TKWScriptEngineClass TKWScriptEngineClass::Of() {
  static_assert(std::is_base_of_v<TKWScriptEngine, T>, "an engine class derives from TKWScriptEngine");
  TKWScriptEngineClass c;
  c.EngineLanguage = &T::EngineLanguage;
  c.CanBeCached = &T::CanBeCached;
  c.GetScriptFooter = &T::GetScriptFooter;
  c.GetScriptFunctionFooter = &T::GetScriptFunctionFooter;
  c.GetScriptHeader = &T::GetScriptHeader;
  c.GetActionDefScriptProcHeader = &T::GetActionDefScriptProcHeader;
  c.GetActionDefScriptFunctionHeader = &T::GetActionDefScriptFunctionHeader;
  c.GetCommentToken = &T::GetCommentToken;
  c.Create = [] { return std::static_pointer_cast<TKWScriptEngine>(MakeObject<T>()); };
  return c;
}

// Puts the engine class's record on its class record; in its ORVEL_DEFINE_CLASS block.
template <class T>
void KWScriptEngineInfo(TClassBuilder<T>& b) {
  b.template ClassAttr<TKWScriptEngineClass>(TKWScriptEngineClass::Of<T>());
}

// The record of an engine class, which lives as long as the process.
template <class T>
const TKWScriptEngineClass& ScriptEngineClass() {
  const TKWScriptEngineClass* c = ScriptEngineClassOf(T::StaticClassInfo());
  if (!c) throw Exception("No script engine record for class " + T::StaticClassInfo().Name());
  return *c;
}

// The name part of each line (the text before the list's name-value separator), or the whole
// line when it has none, joined in list order with `separator`: the parameter list of a
// user-defined action's routine header.
std::string GenerateParameterString(const TStringList& strings, const std::string& separator);

// ---- Provider and helper ----------------------------------------------------------------------

struct IKWScriptEngineProvider : virtual IInterface {
  ORVEL_INTERFACE(IKWScriptEngineProvider);
  ~IKWScriptEngineProvider() override;
  // Never answers nothing: raises "No script engine registered for language : <language>" when
  // no class serves it. forceNew skips the pool.
  virtual std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::string& language, bool forceNew) = 0;
  // Resets the engine and pools it when allowed (at most four idle engines in all).
  virtual void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine, bool cache) = 0;
  // The busy engine bound to that very action, or nothing.
  virtual std::shared_ptr<IKWActionScriptEngine> GetEngineForAction(const std::shared_ptr<IKWAction>& action) = 0;
  // `engineClass` is a class record (ScriptEngineClass<T>()); a second class for a language is
  // ignored.
  virtual void RegisterScriptEngine(const TKWScriptEngineClass& engineClass) = 0;
  virtual const TKWScriptEngineClass* GetScriptEngineClass(const std::string& language) const = 0;
  // Appends each class's language as the class spells it, in registration order.
  virtual void GetLanguages(TStringList& list) const = 0;
  // Lets go of every engine it holds, idle and busy, as its destruction does: the core's
  // shut-down calls it before the stores that engines' objects live in are emptied. Engines
  // still in use live on with their users.
  virtual void EmptyPool() = 0;
};

struct IKWScriptEngineHelper : virtual IInterface {
  ORVEL_INTERFACE(IKWScriptEngineHelper);
  ~IKWScriptEngineHelper() override;
  // The language's engine class's footer / header; empty when no class serves the language.
  virtual std::string GetScriptFooter(const std::string& language) = 0;
  virtual std::string GetScriptHeader(const std::string& language, const std::string& procName,
                                      const std::shared_ptr<IKWActionScriptParams>& params, bool disguiseVarParams) = 0;
  // Four more slots of the interface; nothing calls them and they answer 0.
  virtual int Reserved3() = 0;
  virtual int Reserved4() = 0;
  virtual int Reserved5() = 0;
  virtual int Reserved6() = 0;
};

} // namespace Orvel
