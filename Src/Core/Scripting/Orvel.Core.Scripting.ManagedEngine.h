#pragma once
// The base of engines whose scripts run in a host of their own (here embedded CPython) rather
// than as routines of an engine that keeps state: each run gets its parameters, the variables
// object and the trigger files as named values, reports its output through callbacks, and the
// engine serves one run (it is never pooled). The access objects that such scripts get as
// "BRVariables"/"KWVariables" and "KWTriggerFiles" live here too.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

// Access objects whose members are all methods, numbered from 1 in the order of their names.
class TKWMethodTableDispatch : public TKWInterfacedDispatchWrapper {
public:
  explicit TKWMethodTableDispatch(std::vector<std::string> names) : FNames(std::move(names)) {}
  ~TKWMethodTableDispatch() override;

protected:
  TDispID GetIDOfName(const std::string& name) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  std::vector<std::string> FNames;
};

// The variables of one action's namespace: GetVariable(name), SetVariable(name, value) and
// GetVariableList() (every visible name once, each followed by a line break).
class TKWVariablesPSDispatch : public TKWMethodTableDispatch {
public:
  explicit TKWVariablesPSDispatch(std::shared_ptr<IVariableNameSpace> nameSpace);
  ~TKWVariablesPSDispatch() override;
  Variant GetVariable(const std::string& name);
  void SetVariable(const std::string& name, const Variant& value);
  std::string GetVariableList();

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::shared_ptr<IVariableNameSpace> FVariableNameSpace;
};

// One trigger file: GetFileName, GetVersion, GetAction, GetUserName, GetComment, ToString.
class TKWTriggerFilePSDispatch : public TKWMethodTableDispatch {
public:
  explicit TKWTriggerFilePSDispatch(std::shared_ptr<IKWTriggerFileInfo> info);
  ~TKWTriggerFilePSDispatch() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::shared_ptr<IKWTriggerFileInfo> FTriggerFileInfo;
};

// The trigger-file list: GetCount, GetFileName, GetTriggerName, GetItem(index) (nothing outside
// the list) and ToString.
class TKWTriggerFilesPSDispatch : public TKWMethodTableDispatch {
public:
  explicit TKWTriggerFilesPSDispatch(std::shared_ptr<IKWTriggerFiles> triggerFiles);
  ~TKWTriggerFilesPSDispatch() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::shared_ptr<IKWTriggerFiles> FTriggerFiles;
};

// The named values a run starts with and ends with, in the order added; names compare exactly
// (the languages are case-sensitive).
class TOVScriptParamCollection {
public:
  void Add(const std::string& name, const Variant& value);
  // Empty when there is none of that name.
  Variant GetValue(const std::string& name) const;
  void SetValue(const std::string& name, const Variant& value);
  const std::vector<std::pair<std::string, Variant>>& Items() const { return FItems; }

private:
  std::vector<std::pair<std::string, Variant>> FItems;
};

class TKWManagedScriptEngine : public TKWScriptEngine {
  ORVEL_CLASS(TKWManagedScriptEngine, TKWScriptEngine)
public:
  TKWManagedScriptEngine();
  ~TKWManagedScriptEngine() override;

  // Class-level answers shared by the managed languages.
  static bool CanBeCached() { return false; }
  static std::string GetScriptFooter() { return {}; }
  static std::string GetScriptFunctionFooter() { return {}; }

  // Base behaviour, then the action's namespace is kept for the variables object of the runs.
  void SetAction(const std::shared_ptr<IKWAction>& action) override;
  bool IsRunning() const override { return FIsRunning.load(); }
  void InterruptScript() override;
  void EngineReleased() override;
  void EngineAllocated() override {}
  // "Result = " + the script's text, with "Result" in-out and "Action"; raises "Failed to
  // evaluate script." + CR LF + the error when the run fails.
  bool Evaluate(const std::string& scriptName) override;
  // The same with a free expression (breakpoint conditions); name and language are not used.
  bool EvaluateScript(const std::string& name, const std::string& expression, const std::string& language) override;
  // The action's script of that name with `globalScript` before it.
  bool ExecuteScript(const std::string& scriptName, Variant& result, const std::string& globalScript,
                     std::string& errorMessage) override;
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& scriptDef, Variant& result, bool raiseErrors,
                     const std::string& actionCommonScript, const std::string& packageCommonScript) override;
  // True without looking (languages that can check override it).
  bool CheckScriptSyntax(const std::string& scriptText, int& errLine, int& errChar, std::string& errMessage,
                         bool ignored) override;
  // Raises "AddITem not implemented on this script engine".
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) override;

  // Runs an action script: its parameters, the three objects, the prefix; in-out parameters
  // copied back only after success; "Result" made a Boolean by VarToBoolean.
  bool ExecuteScript(const std::shared_ptr<IKWActionScript>& script, Variant& result, std::string& errorMessage,
                     const std::string& prefix);

  // Output of the running script, to the bound action.
  void WriteLine(const std::string& text);
  void WriteVerboseLine(const std::string& text);
  void WriteWarningLine(const std::string& text);
  // Makes the run fail, whatever the script's own outcome.
  void WriteErrorLine(const std::string& text);
  void WriteDebugLine(const std::string& text);
  void WriteProgress(const std::string& activity, const std::string& status, int percent, int secondsRemaining,
                     int parentId, const std::string& currentOperation);

  // True for a true Boolean; false for a false one, Empty and Null; true for anything else.
  static bool VarToBoolean(const Variant& value);

  // Set by InterruptScript, reset at the start of a run: a wait of the engine's own ends on it.
  // Made on first use: an engine serves one script, and most are never interrupted.
  TEvent& TerminateEvent();

protected:
  // Runs the text with the collection's values as its named values; on success the collection
  // holds what the script left in them. An exception is a failed run with its message.
  virtual bool RunScript(const std::string& scriptText, TOVScriptParamCollection& params, std::string& error) = 0;
  // Asks the running script, on another thread, to stop.
  virtual void StopScript() {}
  // An interrupt came for the run in progress, perhaps before the script started: a run that
  // starts its script after StopScript found none to stop asks this (see InterruptScript).
  bool InterruptPending();
  // Conditions: the text that makes an expression assign "Result", and the truth of its value.
  virtual std::string ConditionPrefix() const = 0;
  virtual bool ConditionValue(const Variant& value) const { return VarToBoolean(value); }
  // Where line `line` (from 1) of the text being run lies, in the other engines' words: "Line: N"
  // in the script's own text, else "In Project Global Script, Line: N", "In Action CommonScript,
  // Line: N" or "In Package Common Script, Line: N" for the text run before it.
  std::string ErrorLocation(int line) const;

private:
  // The text of a run: the sections run before the script's own text (the project's global
  // script, a definition's common scripts), each on lines of its own, then the own text.
  struct TRunText {
    struct TSection {
      const char* Name;
      int FirstLine;
    };
    std::string Text;
    std::vector<TSection> Sections;
    int OwnFirstLine = 1;
  };
  // Blank sections are left out.
  static TRunText Assemble(const std::vector<std::pair<const char*, std::string>>& before, const std::string& own);

  bool InternalExecute(const std::string& scriptText, TOVScriptParamCollection& params, std::string& error);
  void AddAccessObjects(TOVScriptParamCollection& params);
  bool EvaluateText(const std::string& text);

  std::atomic<bool> FIsRunning{false};
  // A terminate that reaches the action after it bound the engine and before the run starts is
  // kept for that run (FRunExpected: from the binding to the end of the next run); under the lock.
  std::mutex FInterruptLock;
  bool FRunExpected = false;
  bool FInterruptPending = false;
  std::atomic<bool> FErrorOccured{false};
  std::once_flag FTerminateEventMade;
  std::atomic<TEvent*> FTerminateEventSeen{nullptr}; // FTerminateEvent once made
  std::unique_ptr<TEvent> FTerminateEvent;
  std::shared_ptr<IVariableNameSpace> FVariableNameSpace;
  TRunText FRunText; // of the run in progress, or the last one
};

} // namespace Orvel
