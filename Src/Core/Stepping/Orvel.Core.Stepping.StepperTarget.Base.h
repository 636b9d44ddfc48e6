#pragma once
// Stepper targets: what the stepper runs. TStepperTargetBase holds the command loop that a target
// runs while it is on the stepper's stack: start in run, step-into or step-over mode from a first
// action, then wait for commands and carry them out until the target stops or finishes.
// TStepperTarget adds a run state of its own, parameter values, a variable namespace and an
// action list; the action-list runner derives from it.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.State.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

// Called when a target's command loop has ended (also when it raised), with the target and its state.
using TOnProcessCommandsComplete =
    std::function<void(const std::shared_ptr<IStepperTarget>& target, const std::shared_ptr<ISteppingTargetState>& state)>;

class TStepperTargetBase : public TWeakReferencedObject, public virtual IStepperTarget {
public:
  ~TStepperTargetBase() override;

  // Runs the initial step mode, then the command loop, then HandleCompleted; the completion
  // callback runs last in every case.
  void ProcessCommands(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                       const std::shared_ptr<IKWAction>& firstAction) override;

  TOnProcessCommandsComplete GetOnProcessCommandsComplete() const;
  void SetOnProcessCommandsComplete(const TOnProcessCommandsComplete& value);

  std::shared_ptr<ITargetParamValueList> GetParamValues() override = 0;
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) override = 0;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() override = 0;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override = 0;
  std::shared_ptr<ITarget> GetTarget() override = 0;

protected:
  // Starts from the first action (none: the first executable child of the list's root action) in
  // the given mode. A list without actions starts nothing; a list whose actions are none of them
  // executable raises "ProcessInitialStepMode - first action is nil".
  virtual void ProcessInitialStepMode(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                                      const std::shared_ptr<IKWAction>& firstAction);
  // Runs, steps into or steps over from `first`, by the mode.
  void StartFrom(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode, const std::shared_ptr<IKWAction>& first);
  // Run, step over and step into; a step into is followed by a run command unless the stepper is
  // stepping over. Other commands reach targets through the stepper's messages.
  virtual void ProcessSingleCommand(const std::shared_ptr<IStepper>& stepper, TSteppingCommand command);
  virtual void ProcessCommandsUntilStopped(const std::shared_ptr<IStepper>& stepper);
  virtual void DoOnProcessCommandsComplete(const std::shared_ptr<IStepperTarget>& target,
                                           const std::shared_ptr<ISteppingTargetState>& state);
  virtual void HandleCommandRunFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) = 0;
  virtual void HandleCommandRun(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& stepper,
                                         const std::shared_ptr<IKWAction>& action) = 0;
  virtual void HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& stepper,
                                         const std::shared_ptr<IKWAction>& action) = 0;
  virtual void HandleCommandStepOver(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void HandleCompleted() = 0;
  // The root action of the target's action list; none while the target has no list.
  virtual std::shared_ptr<IKWAction> GetTargetRootAction();
  // True after the stepper's cancellation token was signalled (the run is then ended as
  // interrupted through HandleInteruptWithStop).
  bool InteruptHasOccurred(const std::shared_ptr<IStepper>& stepper);

private:
  mutable TCompactMutex FLock;
  TOnProcessCommandsComplete FOnProcessCommandsComplete;
};

class TStepperTarget : public TStepperTargetBase {
public:
  explicit TStepperTarget(std::shared_ptr<IVariableNameSpace> variableNamespace);
  ~TStepperTarget() override;

  std::shared_ptr<ITargetParamValueList> GetParamValues() override;
  // Empties the own list and takes the given list's values.
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() override;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  std::shared_ptr<ITarget> GetTarget() override;
  std::shared_ptr<ISteppingTargetState> GetStepState() override;
  bool GetRunResult() override { return FRunResult.load(std::memory_order_acquire); }
  // Takes over the results of a finished child: a paused or interrupted child pauses or
  // interrupts this target; error texts of its own are kept, empty ones take the child's.
  void UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult, bool interrupted,
                      const std::string& errorMsgs, const std::string& errorActionDesc) override;

protected:
  void HandleCompleted() override;
  void SetRunResult(bool value) { FRunResult.store(value, std::memory_order_release); }
  void SetTargetField(const std::shared_ptr<ITarget>& value);
  const std::shared_ptr<ITargetRunnerStateSetter>& State() const { return FState; }
  void SetState(std::shared_ptr<ITargetRunnerStateSetter> value) { FState = std::move(value); }

private:
  mutable TCompactMutex FFieldsLock; // the list, namespace and target references
  std::shared_ptr<ITargetParamValueList> FParamValues;
  std::shared_ptr<IVariableNameSpace> FVariableNamespace;
  std::atomic<bool> FRunResult{true};
  std::shared_ptr<ITargetRunnerStateSetter> FState;
  std::shared_ptr<ITarget> FTarget;
};

} // namespace Orvel
