#pragma once
// The run-time bases of custom actions, the actions that action-definition packages define. The
// base binds an action to its definition by its type ID, keeps the property values in a store,
// persists them as custom properties and wraps every call of the implementation in a context
// object. The engine recognises these classes in its messages (a custom action logs its type ID
// as its class name) and before a run (a script-implemented one learns whether its scripts may
// use the script debugger).
#include <atomic>
#include <map>

#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextScope.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

struct IProcess;

class TKWBaseUserAction : public TKWAction,
                          public virtual ISerializeAs,
                          public virtual IKWTimeoutAction,
                          public virtual IKWCustomUserAction,
                          public virtual IHasPropertyStore,
                          public virtual ICustomPropertyObject,
                          public virtual IKWActionValidation,
                          public virtual IKWCustomActionEvents,
                          public virtual IKWIteratorAction,
                          public virtual IDecisionAction,
                          public virtual IKWActionNeedsRuntimeReset {
  ORVEL_CLASS(TKWBaseUserAction, TKWAction)
public:
  TKWBaseUserAction();
  ~TKWBaseUserAction() override;

  // Binds to the definition of that type ID. An ID that no loaded package defines stays (the
  // action is then unbound and keeps the custom properties it was read with).
  void SetActionTypeID(const std::string& value) override;
  bool GetIsValid() const { return FIsValid; }

  // The definition's name; before binding, the name it was read under, else the one the class is
  // stored under.
  std::string GetSerializeAs() const override;
  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return FPropertyStore; }
  void SetPropertyStore(std::shared_ptr<IPropertyStore> store) { FPropertyStore = std::move(store); }

  // Time-out, in minutes; only program-running definitions can switch it on.
  bool GetEnableTimeout() const override { return FEnableTimeout && GetCanTimeout(); }
  void SetEnableTimeout(bool value) override { FEnableTimeout = value && GetCanTimeout(); }
  int GetTimeoutLength() const override { return static_cast<int>(FTimeoutlength); }
  void SetTimeoutLength(int value) override { FTimeoutlength = static_cast<uint32_t>(value); }
  bool GetCanTimeout() const override { return FCanTimeout; }
  bool GetTerminateOnTimeout() const { return FTerminateOnTimeout; }
  void SetTerminateOnTimeout(bool value) { FTerminateOnTimeout = value; }
  // The process's time-out in milliseconds, or 0 for none.
  uint32_t TimeoutMilliseconds() const;
  // How long one minute of TimeoutLength lasts (60000 ms; tests shorten it).
  static void SetTimeoutMinuteMs(uint32_t ms);
  void SetTimeoutOptions(IProcess& process) const;

  std::string GetCustomActionName() const { return InternalGetActionName(); }
  void SetCustomActionName(const std::string& value) { FInternalCustomActionName = value; }
  std::string InternalGetActionName() const override;
  std::string GetFormattedDescription() const override;
  bool CanImpersonateUser() const override { return FCanImpersonateUser; }
  // The run-as password, stored encrypted with the site's run-as pass phrase setting
  // (TKWMultiExecAction::ImpersonateTokenPassPhrase); never logged.
  std::string GetImpersonateToken() const { return GetImpersonateUserPassword(); }
  void SetImpersonateToken(const std::string& value) { SetImpersonateUserPassword(value); }

  TKWActionType GetActionType() const override;
  bool Execute() override;
  // Iterators run their children once per item, decisions only when the last execution said so.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  using TKWAction::GetNextAction;
  bool GetTimedOut() const { return FTimedOut; }

  // IKWCustomActionEvents: the definition's events follow the action's own scripts.
  std::shared_ptr<IKWActionScript> GetScript(int index) const override { return TKWAction::GetScript(index); }
  std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const override {
    return TKWAction::GetScriptByName(name);
  }
  int GetScriptCount() const override { return TKWAction::GetScriptCount(); }
  int GetBaseEventCount() const override {
    GetScriptCount(); // the count is known once the scripts are made
    return FBaseEventCount;
  }

  // Iterator and decision bookkeeping, kept here for the implementation classes.
  void ExitLoop() override { FExitLoop = true; }
  bool IsLoopAction() const override { return IsIteratorAction(); }
  virtual bool IsIteratorAction() const;
  bool TestResult() override { return FDecision; }
  bool NoMoreIterations() const;
  int GetIterationCount() const { return FIterationCount; }
  void SetIterationCount(int value) {
    FIterationCount = value;
    FIterationCountSet = true;
  }
  int GetCurrentIteration() const { return FCurrentIteration; }
  bool GetEncryptedPackage() const { return FEncryptedPackage; }
  // A new run starts the loop afresh; COM-implemented actions also forget the position.
  void Reset() override;
  void ResetBuildStatus() override;
  virtual bool ResetClearsPosition() const { return false; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void Loaded() override;
  void Updated() override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetNonSearchProperties(TStringList& list) const override;
  void GetReadOnlyProperties(TStringList& list) const override;

  // The definition of the action's type; raises "ActionDef not found for type …".
  std::shared_ptr<IKWUserActionDef> GetActionDef() const;
  virtual TKWUserActionBaseType GetBaseActionType() const;
  void ReloadFromActionDef() override;

  void UpdateProperty(const std::string& name, const std::string& value) override;
  bool HasProperty(const std::string& name) override;
  void WriteProperties(ICustomPropertyWriter& writer) override;

  void AddValidationErrorMessage(const std::string& name, const std::string& message) override;
  void AddOptionsValidationError(const std::string& name, const std::string& message, const std::string& options) override;

protected:
  // The action's own scripts, then the events of the definition bound before they were made.
  void AddActionScripts() override;
  virtual void ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition);
  // The definition the type ID finds now: the bound one while no package changed since, else a
  // look-up; nothing when none is loaded.
  std::shared_ptr<IKWUserActionDef> CurrentActionDef() const;
  virtual bool DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context);
  virtual bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context);
  virtual void DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  // Whether DoCustomLoaded has anything to do: without it no design-time context is made.
  virtual bool HasCustomLoaded() const { return true; }
  virtual void DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  virtual void DoCustomCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>& context);
  // Runs `body` with a new context of the class, filled with this action's information and
  // emptied again afterwards, also when `body` raised. False when the context cannot be filled.
  template <class Ctx, class F>
  bool WithContext(const TGUID& clsid, F&& body);
  std::shared_ptr<IActionInfo> MakeUserActionInfo();
  // The four loop scripts an iterator definition's action has before its events, and their
  // parameters.
  void AddIteratorScripts(const IKWUserActionDef& definition);
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
  // "Action", "ActionProperties" and the event's own parameters (in-out ones by reference);
  // typed adds the names of their types.
  static void FillEventParams(IKWActionScriptParams& params, const IKWUserActionEventDef& event, bool typed);
  // The folder part of a program path as written (either kind of delimiter).
  static std::string ProgramFolderOf(const std::string& path);

  // One execution of an iterator definition: the first initialises the loop, each later one
  // advances it; failures are logged with the iterator's texts and answer false.
  bool IteratorStep(const std::shared_ptr<ICustomActionExecuteContext>& context);
  // The implementation's parts of the loop: fill FIteratorList and set the count (raising an
  // error without message when the implementation refuses), the current item's value, whether
  // a variable must be named, and what follows a successful initialisation.
  virtual void FillIteratorItems(const std::shared_ptr<ICustomActionExecuteContext>& context);
  virtual Variant GetIteratorValue(const std::shared_ptr<ICustomActionExecuteContext>& context);
  virtual bool IsIteratorVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>& context);
  virtual void IteratorInitialised() {}
  // A design-time notification whose error goes to the host's message box (never waits).
  void DesignTimeNotification(void (TKWBaseUserAction::*call)(const std::shared_ptr<ICustomActionDesignTimeContext>&),
                              const std::string& caption);
  void AddDefinitionEvents(const IKWUserActionDef& definition);
  // The name the definition gives, or the invalid-action text.
  std::string BoundActionName() const;

  std::shared_ptr<IPropertyStore> FPropertyStore;
  // The definition last bound. What the action shows of it (name, description format, stored
  // name) is read there: every action of the type shares it instead of holding copies.
  std::shared_ptr<IKWUserActionDef> FBoundDef;
  // Its package, as found at the binding.
  std::shared_ptr<IKWUserActionPackageDef> FBoundPackage;
  // The definitions' generation at the binding; 0 when the type ID changed since.
  uint64_t FBoundGeneration = 0;
  // A definition bound before the scripts were made: its events come with them.
  std::shared_ptr<IKWUserActionDef> FPendingEvents;
  bool FScriptsBuilt = false;
  // Its package reloaded without the definition: named as an invalid action.
  bool FDefinitionLost = false;
  bool FIsValid = false;
  uint64_t FLoadSerialFromActionDef = 0;
  int32_t FBaseEventCount = 0;
  std::shared_ptr<IKWActionValidationError> FValidationError;
  bool FCanTimeout = false;
  bool FEnableTimeout = false;
  uint32_t FTimeoutlength = 2;
  bool FEncryptedPackage = false;
  bool FTerminateOnTimeout = true;
  std::string FInternalCustomActionName;
  bool FCanImpersonateUser = false;
  std::string FError;
  bool FInitialised = false;
  int32_t FInternalRunCount = 0;
  int32_t FCurrentIteration = 0;
  int32_t FIterationCount = 0;
  bool FIterationCountSet = false;
  bool FFinished = false;
  std::shared_ptr<IStringsObject> FIteratorList;
  bool FTerminated = false;
  bool FTimedOut = false;
  bool FExitLoop = false;
  bool FDecision = false;
  // The custom properties an unbound action was read with, written back unchanged.
  std::vector<std::pair<std::string, std::string>> FUnboundValues;
  // Stored texts that did not decrypt, by lower-cased name, written back while unchanged.
  std::map<std::string, std::pair<std::string, std::string>> FUnreadable;
};

template <class Ctx, class F>
bool TKWBaseUserAction::WithContext(const TGUID& clsid, F&& body) {
  return WithActionContext<Ctx>(*this, MakeUserActionInfo(), FPropertyStore, clsid, std::forward<F>(body));
}

// A description format filled from a store: conditional tags {?name:then:else?}, then
// "{Action Name}", then {name} tags; line breaks become blanks. An empty format or the bare action
// name tag gives the name.
std::string FormatUserActionDescription(const std::string& format, const std::string& actionName, IPropertyStore& store);

// The run-time class of each implementation kind of action definitions (indexed by
// TKWUserActionImplType); an empty entry means definitions of that kind are found but not
// registered. The .NET entry is filled only when a host starts .NET hosting.
extern const TClassInfo* CustomActionClasses[4];

} // namespace Orvel

// The engine's runner knows script-implemented actions through this header.
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ScriptBasedAction.h"
