#pragma once
// Custom actions whose behaviour is the definition's scripts: each call of the user action base
// runs the matching script event ("OnExecute", "OnValidate", the program-running and iterator
// events) on an engine of the definition's language, with the context as "Context".
#include <atomic>
#include <memory>
#include <mutex>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"

namespace Orvel {

struct IKWActionScriptEngine;
struct IKWUserScriptDef;

class TKWScriptBasedAction : public TKWBaseUserAction,
                             public virtual IActionRenameVariableReferences,
                                public virtual IStdIOCallback {
  ORVEL_CLASS(TKWScriptBasedAction, TKWBaseUserAction)
public:
  TKWScriptBasedAction();
  ~TKWScriptBasedAction() override;
  void SetScriptDebuggerEnable(bool value) { FScriptDebuggerEnable.store(value); }
  bool GetScriptDebuggerEnable() const { return FScriptDebuggerEnable.load(); }

  // Output reaches the action on the process's reader threads.
  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  // Runs "OnRenameVariables" in a design-time context; the renames themselves are not handed over.
  void RenameVariableReference(const TStringList& renames) override;
  std::string GetStatusText() const override;
  void TerminateAction() override;

  // A copy of the definition's script of that name; raises "<name> Script not found!" when it
  // must exist and does not.
  std::shared_ptr<IKWUserScriptDef> GetActionScriptDef(const std::string& name, bool mustExist) const;
  // Runs the definition's script with the context; false when it is missing or failed.
  bool ExecuteActionScript(const std::string& name, const std::shared_ptr<IInterface>& context, Variant& result,
                           bool mustExist);

protected:
  void ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) override;
  bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override;
  void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  bool HasCustomLoaded() const override;
  void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;

private:
  // One run of a script copy; `current` makes it the script that termination interrupts.
  bool ExecuteAScript(const std::shared_ptr<IKWUserScriptDef>& script, const std::string& language,
                      const std::shared_ptr<IInterface>& context, Variant& result, bool current);
  // A required script run whose answer and result must both be true.
  bool RunAndAnswer(const std::string& name, const std::shared_ptr<IInterface>& context);
  std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::string& language);
  void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine);

  bool RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context);
  bool RunResultScript(const std::string& name, const std::shared_ptr<ICustomActionExecuteContext>& context, uint32_t exitCode);
  void LiveOutput(bool stdErr, const std::string& text);

  void FillIteratorItems(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  Variant GetIteratorValue(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool IsIteratorVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  void IteratorInitialised() override;

  // What a program run hands over to the process's reader threads, made with the first run: most
  // actions never run a program.
  struct TProgramOutput {
    // Both reader threads hand output over: the lines and the held live-capture copies are
    // touched under this lock only.
    std::mutex Lock;
    bool LiveCapture = false;
    TStringList Lines;
    std::shared_ptr<ICustomActionExecuteContext> Context;
    std::shared_ptr<IKWUserScriptDef> StdOutScript;
    std::shared_ptr<IKWUserScriptDef> StdErrScript;
    std::string Language;
  };
  std::unique_ptr<TProgramOutput> FProgram;
  // Set and cleared on the action's thread, read by the thread that terminates it.
  mutable std::mutex FEngineLock;
  std::shared_ptr<IKWActionScriptEngine> FCurrentScriptEngine;
  std::atomic<bool> FScriptDebuggerEnable{false};
};

} // namespace Orvel
