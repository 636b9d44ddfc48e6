/*
 * Puts dependency handling in front of one wrapped action-list runner. Step commands enter through
 * the HandleCommand overrides, while settings, error details, the next action and interrupts go
 * straight to FTargetRunner, which holds them. The chain is a separate shared object that a caller
 * may hand in, so several runners can consult one record of what has run. The requested list,
 * project and application have a lock of their own, and the out-parameter failure is an atomic
 * flag that GetRunResult combines with the nested result.
 */
#pragma once
// The dependency runner: runs one action list after its resolved dependencies, each enabled
// dependency at most once per call chain, with parameter values passed in and out-parameters
// copied back into the caller's variables after a successful run. It wraps one action-list
// runner, which does the stepping through the actions of whichever list runs now.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Nested.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.h"

namespace Orvel {

// The record of the action lists already run in one call chain. Every operation holds the lock.
class TTargetDependencyChain : public TWeakReferencedObject, public virtual ITargetDependencyChain {
public:
  ~TTargetDependencyChain() override;
  bool HasRun(const std::string& targetID) override;
  void MarkAsRun(const std::string& targetID) override;
  void Reset() override;
  void Restore() override;

private:
  // Not recursive: an operation that already holds it must not call another locking operation of
  // the same object.
  std::mutex FLock;
  // The order allows a binary search, so a new ID has to go in at its sorted place. Exact
  // comparison makes IDs that differ only in case count as two lists: "ab" would not be found
  // where "AB" is stored.
  std::vector<std::string> FDependencyChain; // sorted, exact comparison
  // Each entry has the type of a whole chain, not of one ID, which leaves room for one chain per
  // level when Reset and Restore are nested.
  std::vector<std::vector<std::string>> FResetStack;
};

struct ITargetDependencyRunner : virtual IInterface {
  ORVEL_INTERFACE(ITargetDependencyRunner);
  ~ITargetDependencyRunner() override;
  virtual std::shared_ptr<ITargetParamValueList> GetParamValues() = 0;
  virtual void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) = 0;
  virtual bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::shared_ptr<IStepperTarget> GetDebugTarget() = 0;
  virtual std::string GetErrorActionID() = 0;
  virtual std::string GetErrors() = 0;
  virtual std::string GetErrorActionDescription() = 0;
  virtual int GetErrorActionInstance() = 0;
  virtual std::shared_ptr<ITarget> GetTarget() = 0;
  virtual void SetTarget(const std::shared_ptr<ITarget>& value) = 0;
  virtual bool GetEnableBreakPoints() = 0;
  virtual void SetEnableBreakPoints(bool value) = 0;
  virtual bool GetIsAsync() = 0;
  virtual void SetIsAsync(bool value) = 0;
  virtual int GetCallDepth() = 0;
  virtual void SetCallDepth(int value) = 0;
  virtual TSyncMethod GetSyncMethod() = 0;
  virtual void SetSyncMethod(const TSyncMethod& value) = 0;
  virtual bool GetScriptDebuggerEnable() = 0;
  virtual void SetScriptDebuggerEnable(bool value) = 0;
  virtual std::shared_ptr<IKWAction> GetNextAction() = 0;
  virtual void SetNextAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& value) = 0;
  virtual void SetDebugger(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void SetApplication(const std::shared_ptr<IKWApplicationInstance>& appInstance) = 0;
  virtual void SendSetLogTitleMessage(const std::string& title) = 0;
  virtual void Reset() = 0;
  virtual bool TrySetNextActionToFirstAction() = 0;
};

// The action-list collection of a project (else the collection among its stored children).
std::shared_ptr<ITargetCollection> ProjectTargetCollection(const std::shared_ptr<IKWProject>& project);

// Plays two roles: a stepper target that can itself be stepped, and the runner interface used to
// configure it. A method declared in both bases needs one override here that serves both.
class TTargetDependencyRunner : public TDebugTargetNested, public virtual ITargetDependencyRunner {
public:
  // One mode for each of the six HandleCommand overrides, which differ in mode and in whether they
  // bring an action. RunFrom, StepIntoFrom and StepOverFrom belong to the handlers that receive a
  // start action; the handlers of the other three receive none.
  enum class TStepMode { Run, RunFrom, StepIntoFrom, StepOverFrom, StepOver, StepInto };

  // Without a chain a new, empty one is made. The parent action (none for a whole build) receives
  // the runner's messages in its log.
  TTargetDependencyRunner(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                          const std::shared_ptr<IKWAction>& parentAction,
                          const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                          const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                          const std::shared_ptr<ITargetsRunning>& runningList, const std::shared_ptr<IStepper>& stepper);
  ~TTargetDependencyRunner() override;

  // ---- ITargetDependencyRunner
  std::shared_ptr<ITargetParamValueList> GetParamValues() override { return TDebugTargetNested::GetParamValues(); }
  // The base name in the call is needed: an unqualified SetParamValues would pick this override
  // again and recurse without end.
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) override {
    TDebugTargetNested::SetParamValues(value);
  }
  bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action) override;
  // Gives out this object and not the wrapped runner's target, so that a stepper driving it also
  // passes through the dependencies. NestedDebugTarget below gives the inner one.
  std::shared_ptr<IStepperTarget> GetDebugTarget() override { return SharedAs<IStepperTarget>(); }
  // The error details are read through at each call and not kept here. As one wrapped runner steps
  // whichever list is current, they may concern a dependency and not the requested list.
  std::string GetErrorActionID() override { return FTargetRunner->GetErrorActionID(); }
  std::string GetErrors() override { return FTargetRunner->GetErrors(); }
  std::string GetErrorActionDescription() override { return FTargetRunner->GetErrorActionDescription(); }
  int GetErrorActionInstance() override { return FTargetRunner->GetErrorActionInstance(); }
  // Not a plain forward like the settings below: the requested list has its own field, FTarget,
  // because the wrapped runner may be working on a dependency's list at the time.
  std::shared_ptr<ITarget> GetTarget() override;
  void SetTarget(const std::shared_ptr<ITarget>& value) override;
  bool GetEnableBreakPoints() override { return FTargetRunner->GetEnableBreakPoints(); }
  void SetEnableBreakPoints(bool value) override { FTargetRunner->SetEnableBreakPoints(value); }
  bool GetIsAsync() override { return FTargetRunner->GetIsAsync(); }
  void SetIsAsync(bool value) override { FTargetRunner->SetIsAsync(value); }
  int GetCallDepth() override { return FTargetRunner->GetCallDepth(); }
  void SetCallDepth(int value) override { FTargetRunner->SetCallDepth(value); }
  TSyncMethod GetSyncMethod() override { return FTargetRunner->GetSyncMethod(); }
  void SetSyncMethod(const TSyncMethod& value) override { FTargetRunner->SetSyncMethod(value); }
  bool GetScriptDebuggerEnable() override { return FTargetRunner->GetScriptDebuggerEnable(); }
  void SetScriptDebuggerEnable(bool value) override { FTargetRunner->SetScriptDebuggerEnable(value); }
  std::shared_ptr<IKWAction> GetNextAction() override { return FTargetRunner->GetNextAction(); }
  void SetNextAction(const std::shared_ptr<IKWAction>& action) override { FTargetRunner->SetNextAction(action); }
  // Project and application are also held in this class under FRefsLock, so setting them takes
  // more than the inline forward used for the debugger or the call depth.
  void SetProject(const std::shared_ptr<IKWProject>& value) override;
  void SetDebugger(const std::shared_ptr<IStepper>& stepper) override { FTargetRunner->SetDebugger(stepper); }
  void SetApplication(const std::shared_ptr<IKWApplicationInstance>& appInstance) override;
  void SendSetLogTitleMessage(const std::string& title) override { FTargetRunner->SendSetLogTitleMessage(title); }
  void Reset() override { FTargetRunner->Reset(); }
  bool TrySetNextActionToFirstAction() override { return FTargetRunner->TrySetNextActionToFirstAction(); }

  // ---- Stepper target: commands and interrupts go to the wrapped runner.
  void SendRunCommand() override { FTargetRunner->GetDebugTarget()->SendRunCommand(); }
  void SendStepOverCommand() override { FTargetRunner->GetDebugTarget()->SendStepOverCommand(); }
  void SendStepIntoCommand() override { FTargetRunner->GetDebugTarget()->SendStepIntoCommand(); }
  void HandleInteruptWithStop(const std::shared_ptr<IStepper>& stepper) override;
  void InteruptWithPause() override { FTargetRunner->GetDebugTarget()->InteruptWithPause(); }
  void InteruptWithStop() override { FTargetRunner->GetDebugTarget()->InteruptWithStop(); }
  void InteruptWithTerminateAction() override { FTargetRunner->GetDebugTarget()->InteruptWithTerminateAction(); }
  void InteruptWithSkipPauseInterval() override { FTargetRunner->GetDebugTarget()->InteruptWithSkipPauseInterval(); }

  // False also when the list ran but its out-parameters could not all be copied back.
  bool GetRunResult() override { return !FOutParamsFailed.load() && TDebugTargetNested::GetRunResult(); }

  // Returns the shared chain and not a copy: a list marked as run through this pointer counts as
  // run for this runner too.
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() const { return FDependencyCallChain; }
  std::shared_ptr<ITargetRunner> GetTargetRunner() const { return FTargetRunner; }

protected:
  void HandleCommandRunFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandRun(const std::shared_ptr<IStepper>& stepper) override;
  void HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepOver(const std::shared_ptr<IStepper>& stepper) override;
  void HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) override;
  std::shared_ptr<IStepperTarget> NestedDebugTarget() override { return FTargetRunner->GetDebugTarget(); }

private:
  void StartOrResume(const std::shared_ptr<IStepper>& stepper, TStepMode mode, const std::shared_ptr<IKWAction>& action,
                     const char* wrongStateText);
  void InitFromStopped();
  std::shared_ptr<ITargetDependency> GetNextEnabledDependency();
  void DoTargetRun(const std::shared_ptr<IStepper>& stepper, TStepMode mode, const std::shared_ptr<IKWAction>& firstAction);
  bool StepTargetDependency(const std::shared_ptr<IStepper>& stepper, TStepMode mode,
                            const std::shared_ptr<ITargetDependency>& dependency);
  // Takes the list by ID together with its own values and first action, so one method can serve a
  // dependency as well as the requested list.
  bool StepTarget(const std::shared_ptr<IStepper>& stepper, TStepMode mode, const std::string& targetID,
                  const std::shared_ptr<ITargetParamValueList>& params, const std::shared_ptr<IKWAction>& firstAction);
  void InternalFillParamsForTarget(const std::shared_ptr<ITarget>& target, const std::shared_ptr<ITargetParamValueList>& params);
  // Its failure has to reach FOutParamsFailed, because the nested result alone would still report
  // the finished list as a success.
  bool InternalUpdateOutParamsFromTarget(const std::shared_ptr<ITarget>& target,
                                         const std::shared_ptr<ITargetParamValueList>& params);
  TVariableExpanderFunc ExpanderCallback();
  std::shared_ptr<IKWProject> Project();
  std::shared_ptr<ITarget> ListByTargetID(const std::string& targetID);
  void SendMessage(const std::string& text, TStatusTag tag);

  // Weak, so the runner does not keep its parent alive. Lock it and test the result at each use:
  // it is empty for a whole build and also once the action has gone.
  std::weak_ptr<IKWAction> FParentAction;
  std::weak_ptr<IVariableNameSpace> FParentActionNs;
  // Plain copies of the IDs, which stay usable after the weak parent reference above has expired.
  std::string FParentActionID, FParentInstanceID;
  // The dependencies, the position and the next one are members and not locals, so progress
  // through them survives from one step command to the next, for instance across a pause inside a
  // dependency.
  std::vector<std::shared_ptr<ITargetDependency>> FDependenciesToRun;
  size_t FDependenciesToRunPos = 0;
  std::shared_ptr<ITargetDependency> FNextDependency;
  // Overrides a good nested result: with the flag true and the nested result true, GetRunResult
  // yields !true && true, which is false. It has to be false again before another run, or the old
  // failure would still be reported.
  std::atomic<bool> FOutParamsFailed{false};
  std::shared_ptr<ITargetDependencyChain> FDependencyCallChain;
  // Covers just the three references that follow. The dependency list, its position and
  // FNextDependency are outside it, so holding this lock does not protect them.
  mutable std::mutex FRefsLock; // the list, the project and the application
  std::shared_ptr<ITarget> FTarget;
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IKWApplicationInstance> FApplication;
  // The inline forwards use this pointer without a null test or a lock, so it has to be set by the
  // constructor and stay the same object for the runner's whole life.
  std::shared_ptr<TTargetRunner> FTargetRunner;
};

} // namespace Orvel
