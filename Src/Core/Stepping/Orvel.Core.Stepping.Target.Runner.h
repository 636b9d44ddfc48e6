#pragma once
// The action-list runner: walks one action list one action at a time. One object plays three
// roles: the stepper target that the stepper drives with run and step commands, the run context
// every action receives for its run, and the runner that the dependency runner and the
// parallel-branch thread configure. It runs one list at a time on one thread; other threads reach
// it only through the interrupt operations (pause, stop, terminate, skip the pause), which act on
// the run state, the command event and the current action.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Base.h"
#include "Core/Tasks/Orvel.Core.Tasks.TerminateLock.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.SharedText.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

struct IKWActionScriptEngine;

// Commands that the runner cannot carry out in its current run state.
ORVEL_DECLARE_EXCEPTION(EActionListRunnerException, Exception);

// How code is run on the host's thread: the runner hands it a parameterless method.
using TSyncMethod = std::function<void(const std::function<void()>& method)>;

struct ITargetRunner : virtual IInterface {
  ORVEL_INTERFACE(ITargetRunner);
  static constexpr const char* kIID = "{14854785-0A83-4CB7-84E1-2958BBD1D691}";
  ~ITargetRunner() override;
  virtual std::shared_ptr<IStepperTarget> GetDebugTarget() = 0;
  virtual int GetCallDepth() = 0;
  virtual void SetCallDepth(int value) = 0;
  virtual bool GetEnableBreakPoints() = 0;
  virtual void SetEnableBreakPoints(bool value) = 0;
  virtual std::string GetErrorActionDescription() = 0;
  virtual std::string GetErrorActionID() = 0;
  virtual int GetErrorActionInstance() = 0;
  virtual std::string GetErrors() = 0;
  virtual bool GetIsAsync() = 0;
  virtual void SetIsAsync(bool value) = 0;
  virtual std::shared_ptr<IKWAction> GetNextAction() = 0;
  virtual void SetNextAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual bool GetScriptDebuggerEnable() = 0;
  virtual void SetScriptDebuggerEnable(bool value) = 0;
  virtual TSyncMethod GetSyncMethod() = 0;
  virtual void SetSyncMethod(const TSyncMethod& value) = 0;
  virtual std::shared_ptr<ITarget> GetTarget() = 0;
  virtual void SetTarget(const std::shared_ptr<ITarget>& value) = 0;
  virtual std::shared_ptr<IKWActionContext> GetActionContext() = 0;
  virtual bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::shared_ptr<IKWApplicationInstance> SafeApplicationInstance() = 0;
  virtual std::shared_ptr<ITargetsRunning> GetRunningList() = 0;
  virtual void Reset() = 0;
  virtual void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) = 0;
  virtual void SetDebugger(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void SetApplication(const std::shared_ptr<IKWApplicationInstance>& appInstance) = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& value) = 0;
  virtual bool TrySetNextActionToFirstAction() = 0;
  virtual void SendSetLogTitleMessage(const std::string& title) = 0;
};

// How often each action list is running, by target ID (exact text); any thread may call it.
class TTargetsRunning : public virtual ITargetsRunning {
public:
  ~TTargetsRunning() override;
  bool Enter(const std::string& actionListID) override;
  void Leave(const std::string& actionListID) override;

private:
  std::mutex FLock;
  std::map<std::string, int> FRunning;
};

class TTargetRunner : public TStepperTarget,
                      public virtual ITargetRunner,
                      public virtual IKWActionContext {
public:
  explicit TTargetRunner(std::shared_ptr<IVariableNameSpace> variableNamespace);
  // A runner of a call chain; the chain must be given (a missing one is a programming error). A
  // given running list replaces the runner's own.
  TTargetRunner(const std::shared_ptr<IKWApplicationInstance>& appInstance, const std::shared_ptr<IStepper>& stepper,
                const std::shared_ptr<ITargetsRunning>& runningList,
                const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                std::shared_ptr<IVariableNameSpace> variableNamespace);
  ~TTargetRunner() override;

  // The pause after asking an action to terminate, before its own termination runs.
  static void SetTerminateSettleMs(uint32_t value);
  // The pauses after a script event has run: after any script and after the AfterAction event,
  // which let a windowed host's window catch up before the walk goes on. None by default (a
  // console host); a host with a window asks for kWindowScriptSettleMs and kWindowAfterActionSettleMs.
  static constexpr uint32_t kWindowScriptSettleMs = 1;
  static constexpr uint32_t kWindowAfterActionSettleMs = 5;
  static void SetScriptSettleMs(uint32_t afterScript, uint32_t afterAfterAction);

  // ---- ITargetRunner
  std::shared_ptr<IStepperTarget> GetDebugTarget() override { return SharedAs<IStepperTarget>(); }
  int GetCallDepth() override { return FCallDepth.load(); }
  void SetCallDepth(int value) override { FCallDepth.store(value); }
  bool GetEnableBreakPoints() override { return FEnableBreakPoints.load(); }
  void SetEnableBreakPoints(bool value) override { FEnableBreakPoints.store(value); }
  std::string GetErrorActionDescription() override;
  std::string GetErrorActionID() override;
  int GetErrorActionInstance() override { return FErrorActionInstance.load(); }
  std::string GetErrors() override;
  bool GetIsAsync() override { return FIsAsync.load(); }
  void SetIsAsync(bool value) override { FIsAsync.store(value); }
  std::shared_ptr<IKWAction> GetNextAction() override;
  void SetNextAction(const std::shared_ptr<IKWAction>& action) override;
  bool GetScriptDebuggerEnable() override { return FScriptDebuggerEnable.load(); }
  void SetScriptDebuggerEnable(bool value) override { FScriptDebuggerEnable.store(value); }
  TSyncMethod GetSyncMethod() override;
  void SetSyncMethod(const TSyncMethod& value) override;
  std::shared_ptr<ITarget> GetTarget() override { return TStepperTarget::GetTarget(); }
  // Also clears the fatal-failure flag.
  void SetTarget(const std::shared_ptr<ITarget>& value) override;
  std::shared_ptr<IKWActionContext> GetActionContext() override { return SharedAs<IKWActionContext>(); }
  bool CheckBreakCondition(const std::shared_ptr<IKWAction>& action) override;
  std::shared_ptr<IKWApplicationInstance> SafeApplicationInstance() override { return GetApplicationInstance(); }
  std::shared_ptr<ITargetsRunning> GetRunningList() override;
  void Reset() override;
  void SetDebugger(const std::shared_ptr<IStepper>& stepper) override;
  void SetApplication(const std::shared_ptr<IKWApplicationInstance>& appInstance) override;
  void SetProject(const std::shared_ptr<IKWProject>& value) override;
  bool TrySetNextActionToFirstAction() override;

  // ---- Stepper target
  TSteppingCommand WaitForCommand() override;
  void SendRunCommand() override { HandOver(TSteppingCommand::Run); }
  void SendStepOverCommand() override { HandOver(TSteppingCommand::StepOver); }
  void SendStepIntoCommand() override { HandOver(TSteppingCommand::StepInto); }
  void HandleInteruptWithStop(const std::shared_ptr<IStepper>& stepper) override;
  void InteruptWithPause() override;
  void InteruptWithStop() override;
  void InteruptWithTerminateAction() override;
  void InteruptWithSkipPauseInterval() override;

  // ---- IKWActionContext
  void SendProgress(const std::shared_ptr<IKWAction>& action, const std::string& statusText, int progress) override;
  void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) override;
  void SendMetricInt(const std::shared_ptr<IKWAction>& action, const std::string& category, const std::string& metric,
                     int value, bool singleton) override;
  void SendMetricString(const std::shared_ptr<IKWAction>& action, const std::string& category, const std::string& metric,
                        const std::string& value, bool singleton) override;
  void SendActionGroupEndMessage(const std::shared_ptr<IKWAction>& action, bool value) override;
  void SendActionPausingMessage(const std::shared_ptr<IKWAction>& action) override;
  void SendActionContinuingMessage(const std::shared_ptr<IKWAction>& action) override;
  void SendSetLogTitleMessage(const std::string& title) override;
  void SendSetActionLogTitleMessage(const std::shared_ptr<IKWAction>& action, const std::string& title) override;
  void SendExportLogMessage() override;
  void SendStartMessageGroup(const std::shared_ptr<IKWAction>& action, const std::string& groupName,
                             TMessageGroupType groupType, TStatusTag tag) override;
  void SendEndMessageGroup(const std::shared_ptr<IKWAction>& action, TStatusTag tag) override;
  std::shared_ptr<IKWProject> GetProject() override;
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override;
  std::shared_ptr<ITargetDependencyChain> GetDependencyChain() override;
  std::shared_ptr<IStepper> GetStepper() override;
  bool ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, Variant& scriptResult) override;
  void Synchronize(const std::function<void()>& method) override;
  std::string GetCurrentActionListID() override;
  TSharedText GetSharedCurrentActionListID() override;
  void LockObject(const std::string& lockName) override;
  void UnLockObject(const std::string& lockName) override;
  std::shared_ptr<ITarget> GetCurrentActionList() override { return GetTarget(); }
  bool GetBuildStoppedResult() override { return State()->GetBuildStoppedResult(); }
  bool GetBuildStopped() override { return State()->GetBuildStopped(); }
  bool GetExceptionOccurred() override { return FExceptionOccurred.load(); }

  // ---- Runner
  // Resets the build status before a run from the stopped state; with resetActions the list's
  // actions too.
  void ResetBuildStatus(bool resetActions);
  // Runs the walk from the next action until the list ends, fails, pauses or is interrupted.
  void DoRun();
  // Runs one action; false ends the walk.
  bool StepAction(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> GetCurrentAction() const;
  bool GetFatalActionError() const { return FFatalActionError.load(); }
  // A stop asked of the runner itself rather than through the stepper.
  void StopSignalled();
  // Runs the given actions in array order (breakpoints off); the actions' own next-action choice
  // is not followed.
  void RunSelection(const std::vector<std::shared_ptr<IKWAction>>& actions);

  // The condition and the two script events of a step.
  bool CheckCondition(const std::shared_ptr<IKWAction>& action, bool& skip);
  bool DoBeforeScript(const std::shared_ptr<IKWAction>& action, bool& skip);
  bool DoAfterScript(const std::shared_ptr<IKWAction>& action, bool& actionResult, bool& continueFlag);
  // Runs the action's script of that name; the error text says why it did not run.
  bool ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, Variant& scriptResult,
                     std::string& errorText);

protected:
  void ProcessInitialStepMode(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                              const std::shared_ptr<IKWAction>& firstAction) override;
  void HandleCommandRunFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandRun(const std::shared_ptr<IStepper>& stepper) override;
  void HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepOver(const std::shared_ptr<IStepper>& stepper) override;
  void HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) override;

private:
  enum class TCheck { GoOn, Leave };

  void HandOver(TSteppingCommand command);
  TCheck InterruptCheck();
  void SetRunState(TTargetState value);
  void SetCurrentAction(const std::shared_ptr<IKWAction>& action);
  void SendStateUpdate() { State()->SendStateUpdate(); }
  void ClosingMessages();
  void StartRunFromStopped();
  void StepFrom(const std::shared_ptr<IKWAction>& action, const char* wrongStateText);
  void StepFromStopped();
  void StepWhilePaused();
  void DoStep();
  void DoTerminateAction();
  void OnNextActionCanTerminateChanged(bool canTerminate);
  // What the next action calls when its can-terminate changes; made once per runner.
  const TCanTerminateChangedCallback& CanTerminateCallback();
  void IncrementErrorCount(const std::shared_ptr<IKWAction>& action);
  void IncrementIgnoredErrors(const std::shared_ptr<IKWAction>& action);
  void UpdateCallStack(const std::shared_ptr<IKWAction>& action);

  // Try blocks and steering.
  void UpdateExceptionStack(const std::shared_ptr<IKWAction>& action);
  void StepAction_End(const std::shared_ptr<IKWAction>& action, bool& handled, bool& stepResult);
  void StepAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool& handled, bool& stepResult);
  void StepAction_ExitTarget(const std::shared_ptr<IKWAction>& action, bool& handled, bool& stepResult);
  void StepAction_ExitLoop(const std::shared_ptr<IKWAction>& action, bool& handled, bool& stepResult);
  void StepAction_RunTarget(const std::shared_ptr<IKWAction>& action, bool buildStoppedBefore, bool& handled,
                            bool& stepResult);
  void StepAction_IncludeProject(const std::shared_ptr<IKWAction>& action, bool buildStoppedBefore, bool& handled,
                                 bool& stepResult);
  std::shared_ptr<IKWAction> HandleAction_RaiseException(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> HandleAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool runResult);
  std::shared_ptr<IKWAction> HandleAction_ExitActionList(const std::shared_ptr<IKWAction>& action);
  std::shared_ptr<IKWAction> HandleExitLoop();
  // The target is taken by value: it is often FLoopNextAction, which the unwinding clears.
  std::shared_ptr<IKWAction> UnwindTryBlock(std::shared_ptr<IKWAction> target, const std::shared_ptr<IKWAction>& from);
  void ResetRootChildren();

  // Script engines from the process-wide pool.
  std::shared_ptr<IKWActionScriptEngine> GetScriptEngine(const std::shared_ptr<IKWAction>& action,
                                                         const std::string& language);
  void ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine);

  // Messages of the walk.
  TChannelHelper Queue();
  // The list and the channel's queue a record is posted with. The run loop's thread keeps them for
  // its loop (each record took two locks and copied both), and takes them again after a change of
  // the list or of the application; another thread, or a step outside the loop, looks them up into
  // `lookedUp`.
  struct TPostRefs {
    std::shared_ptr<ITarget> List;
    TChannelHelper Queue;
  };
  const TPostRefs& PostRefs(TPostRefs& lookedUp);
  void RefsChanged() { FRefsGeneration.fetch_add(1, std::memory_order_acq_rel); }
  void SendTargetStartMessage();
  void SendTargetEndMessage();
  void SendTargetMessage(const std::string& text, TStatusTag tag);
  void SendActionStartMessage(const std::shared_ptr<IKWAction>& action);
  void SendActionEndMessage(const std::shared_ptr<IKWAction>& action, bool result);
  void SendActionChildrenDoneMessage(const std::shared_ptr<IKWAction>& action, bool result);
  void SendActionBreakPointMessage(const std::shared_ptr<IKWAction>& action);
  void SendActionEndBreakPointMessage(const std::shared_ptr<IKWAction>& action);
  void SendBuildPausingMessage(const std::shared_ptr<IKWAction>& action);
  void SendBuildContinuingMessage(const std::shared_ptr<IKWAction>& action);
  TSharedText ActionClassName(const std::shared_ptr<IKWAction>& action) const;
  // The log title, expanded (passwords masked) when the action asks for it.
  std::string LogTitle(const std::shared_ptr<IKWAction>& action) const;

  // The identifiers an action's records carry, and those of its list. The texts of the running
  // list and of the action started last are kept, so the five or so records of an action run
  // share one copy of each instead of each record making its own. An action's are made afresh at
  // each start (`fresh`), a list's whenever the list is another one.
  struct TRecordIDs {
    std::shared_ptr<IKWAction> Action;
    TSharedText ActionID, OriginalActionID, ParentActionID, ClassName;
    std::shared_ptr<ITarget> List;
    TSharedText ListID, TargetID;
  };
  TRecordIDs RecordIDs(const std::shared_ptr<IKWAction>& action, const std::shared_ptr<ITarget>& list, bool fresh = false);
  mutable TCompactMutex FRecordIDsLock;
  TRecordIDs FRecordIDs;

  std::atomic<uint64_t> FRefsGeneration{1};
  std::atomic<std::thread::id> FLoopThread{};
  uint64_t FLoopRefsGeneration = 0; // the loop thread's, as FLoopRefs
  TPostRefs FLoopRefs;

  mutable TCompactMutex FRefsLock; // the references below and the error action ID
  std::shared_ptr<IStepper> FStepper;
  std::shared_ptr<IMessageChannel> FMessageChannel;
  std::shared_ptr<IMessageChannel> FVariableMessageChannel;
  std::shared_ptr<IKWLogReceiver> FLogReceiver;
  TSyncMethod FSynchronize;
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IKWApplicationInstance> FApplicationInstance;
  std::shared_ptr<ITargetDependencyChain> FDependencyChain;
  std::shared_ptr<ITargetsRunning> FRunningList;
  std::string FErrorActionID;

  TEvent FCommandEvent{false, false};
  std::atomic<TSteppingCommand> FStepperCommand{TSteppingCommand::Run};
  std::atomic<bool> FExceptionOccurred{false};
  std::atomic<bool> FExitActionList{false};
  std::atomic<bool> FFatalActionError{false};
  std::atomic<bool> FSafeTerminateInitialised{false};
  std::atomic<bool> FExitingLoop{false};
  std::atomic<int> FCallDepth{0};
  std::atomic<bool> FEnableBreakPoints{true};
  std::atomic<bool> FScriptDebuggerEnable{false};
  std::atomic<bool> FIsAsync{false};
  std::atomic<int> FErrorActionInstance{0};

  // Used only by the runner's thread.
  TCanTerminateChangedCallback FCanTerminateCallback;
  uint64_t FCallbackNumber = 0;
  std::vector<std::shared_ptr<IKWAction>> FCallStack;
  std::shared_ptr<IKWAction> FLoopAction, FLoopNextAction;
  std::shared_ptr<IKWActionExceptionBlockStack> FExceptionBlockStack;
  std::vector<std::string> FGroupMsgStack;

  mutable TCompactMutex FActionsLock; // the next and the current action, which interrupts read
  std::shared_ptr<IKWAction> FNextAction;
  std::shared_ptr<IKWAction> FCurrentAction;

  TTerminateLock FSafeTerminateLock;
};

} // namespace Orvel
