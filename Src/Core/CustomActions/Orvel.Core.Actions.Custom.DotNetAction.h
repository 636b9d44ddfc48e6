#pragma once
// The run-time class of custom actions implemented by a .NET class: the definition names the
// assembly and the class; one instance per action object is created in the assembly cache's
// domain and called through the custom-action interfaces with the contexts of the user action
// base. The instance goes when the domain is about to unload (a reloaded definition unloads it).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextScope.h"
#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EAssemblyLoadException, Exception);

// What the .NET actions share: the instance, the output of a program run, and the log lines of a
// managed failure.
class TKWDotNetInstance {
public:
  // The instance of the class in the assembly (ignoring case), created on first need; none when
  // the assembly does not load ("Failed to load Assembly " is logged through `log`). A CLR
  // exception goes to `raise` with its message, which raises the caller's own exception.
  TManagedRef Obtain(const std::string& assembly, const std::string& className,
                     const std::function<void(const std::string&)>& log,
                     const std::function<void(const std::string&)>& raise);
  TManagedRef Object() const { return FObject; }
  TManagedRef Type() const { return FType; }
  void Drop() {
    FObject.reset();
    FType.reset();
  }

private:
  TManagedRef FObject, FType;
};

// The output of a program that a .NET object runs: passed on at once while live capture is on
// (the reader threads hand it over one at a time), else kept for one call after the end.
struct TKWDotNetOutput {
  std::mutex Lock;
  bool Active = false, LiveCapture = false;
  std::shared_ptr<ICustomActionExecuteContext> Context;
  std::vector<std::string> Kept;
  void Deliver(TKWDotNetInstance& instance, const char* member, const std::string& text);
};

// What the .NET actions keep of their object, and how they take a program's output.
class TKWDotNetObjectHolder : public virtual IStdIOCallback {
public:
  ~TKWDotNetObjectHolder() override;
  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) override {
    FOutput.Deliver(FInstance, "OnStdOut", text);
  }
  void OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) override {
    FOutput.Deliver(FInstance, "OnStdErr", text);
  }

protected:
  TKWDotNetInstance FInstance;
  TKWDotNetOutput FOutput;
};

// The lines a managed failure logs: "Error executing Action : ", "Source     : ", "StackTrace : ".
void LogManagedFailure(TKWAction& action, const std::exception& e);
// The same as validation errors of the context.
void AddManagedValidationErrors(const std::shared_ptr<ICustomActionValidateContext>& context, const std::exception& e,
                                const std::string& otherTitle);
// The error a failed design-time call raises: lead, message, "Source : " and "StackTrace : ", the
// stack trace only once.
std::string ManagedFailureText(const std::string& lead, const ECLRException& e);
// A context as the value a managed call takes.
Variant ContextArg(const std::shared_ptr<IInterface>& context);


class TKWDotNetCustomAction : public TKWBaseUserAction,
                              public virtual IKWIteratorAction,
                              public virtual IKWActionNeedsRuntimeReset,
                              public virtual IActionRenameVariableReferences,
                              public TKWDotNetObjectHolder,
                              public IAppDomainUnloadNotify {
  ORVEL_CLASS(TKWDotNetCustomAction, TKWBaseUserAction)
public:
  TKWDotNetCustomAction();
  ~TKWDotNetCustomAction() override;

  // The scripts' InvokeAssemblyMethod(name, parameter): a public instance method of the class.
  Variant InvokeAssemblyMethod(const std::string& methodName, const Variant& parameter);

  TKWActionType GetActionType() const override;
  std::string GetStatusText() const override;
  void TerminateAction() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  using TKWAction::GetNextAction;
  void ReloadFromActionDef() override;
  // An integer property whose stored text is no integer keeps its value (the default, while the
  // action is read) and raises, which the readers keep as a load warning: the object would read
  // it as 0.
  void UpdateProperty(const std::string& name, const std::string& value) override;

  // IKWIteratorAction, IKWActionNeedsRuntimeReset, IActionRenameVariableReferences.
  void ExitLoop() override { FExitLoop = true; }
  bool IsLoopAction() const override;
  void Reset() override;
  void RenameVariableReference(const TStringList& renames) override;

  void NotifyUnloadPending() override;

  // The kept instance (tests look at it).
  TManagedRef GetActionObject(const std::shared_ptr<IKWUserActionDef>& definition);

protected:
  void ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) override;
  bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) override;
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override;
  void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  void DoCustomCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>& context) override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

private:
  std::shared_ptr<IKWUserActionDef> DefinitionOrLog();
  // The design-time clean-up of the instance, when there is one.
  void CleanUp();
  Variant Call(const char* interfaceName, const char* member, std::vector<Variant> args);
  bool ExecuteProgram(const std::shared_ptr<ICustomActionExecuteContext>& context);
  bool IteratorStep(const std::shared_ptr<ICustomActionExecuteContext>& context);
  void Initialise(const std::shared_ptr<ICustomActionExecuteContext>& context);
  void Tail(const std::shared_ptr<ICustomActionExecuteContext>& context);
  void SetCurrentValue(const std::shared_ptr<ICustomActionExecuteContext>& context);
  bool NoMoreIterations() const { return FCountSet && FCurrentIteration > FIterationCount; }
  void DesignTimeCall(const char* member, const char* lead, const std::shared_ptr<ICustomActionDesignTimeContext>& context,
                      bool swallowLoadFailure);

  std::shared_ptr<ICustomActionExecuteContext> FCustomActionContext;
  bool FStdRunning = false;
  // The loop.
  std::shared_ptr<IStringsObject> FIteratorList;
  bool FCountSet = false, FInitialised = false, FFinished = false, FExitLoop = false;
  int FInternalRunCount = 0, FCurrentIteration = 0, FIterationCount = 0;
  std::string FError;
};

namespace Actions::Custom::DotNetAction {
// Registers InvokeAssemblyMethod with the scripting service and the class in the custom-action
// class table.
void RegisterDotNetCustomActions();
} // namespace Actions::Custom::DotNetAction

} // namespace Orvel
