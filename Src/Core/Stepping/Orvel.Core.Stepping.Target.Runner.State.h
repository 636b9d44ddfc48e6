#pragma once
// The run state of an action-list runner: the stepping state plus what the stepper needs to know
// of the action being run and of the next one, to decide which commands it may pass on.
#include <atomic>
#include <memory>
#include <mutex>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.State.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

struct ITargetRunnerStateSetter : virtual ISteppingTargetStateSetter {
  ORVEL_INTERFACE(ITargetRunnerStateSetter);
  static constexpr const char* kIID = "{9158251A-B37E-4B2B-B171-8F4784743AF1}";
  ~ITargetRunnerStateSetter() override;
  virtual bool GetHasCurrentAction() const = 0;
  virtual TKWActionType GetCurrentActionType() const = 0;
  virtual bool GetCurrentActionCanTerminate() const = 0;
  virtual bool GetCurrentActionEngineIsRunning() const = 0;
  virtual bool GetCurrentActionCanSkipPause() const = 0;
  virtual bool GetHasNextAction() const = 0;
  virtual TKWActionType GetNextActionType() const = 0;
  // Records the action's type, whether it can terminate and whether it may skip its pause; none
  // clears the record. Whether a script engine bound to it runs is asked when it is wanted.
  virtual void SetCurrentAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetNextAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SetCurrentActionCanSkipPause(bool value) = 0;
};

class TTargetRunnerState : public TSteppingTargetState, public virtual ITargetRunnerStateSetter {
public:
  TTargetRunnerState() = default;
  ~TTargetRunnerState() override;

  // Interrupted, or no next action.
  bool GetIsFinished() const override;
  bool CanRun() const override;
  bool CanStepOver() const override;
  // Only a next action that runs a nested list can be stepped into.
  bool CanStepInto() const override;
  bool CanPause() const override;
  bool CanStop() const override;
  bool CanTerminateAction() const override;
  bool CanSkipPauseInterval() const override;
  // A new runner state assigned from this one.
  std::shared_ptr<ISteppingTargetState> Clone() const override;
  // Also copies the current- and next-action records of a runner state.
  void Assign(const ISteppingTargetState& source) override;

  bool GetHasCurrentAction() const override { return FHasCurrentAction.load(); }
  TKWActionType GetCurrentActionType() const override { return FCurrentActionType.load(); }
  bool GetCurrentActionCanTerminate() const override { return FCurrentActionCanTerminate.load(); }
  // Asked again each time: a script starts after the action was recorded, and a terminate must
  // reach it while it runs.
  bool GetCurrentActionEngineIsRunning() const override;
  bool GetCurrentActionCanSkipPause() const override { return FCurrentActionCanSkipPause.load(); }
  bool GetHasNextAction() const override { return FHasNextAction.load(); }
  TKWActionType GetNextActionType() const override { return FNextActionType.load(); }
  bool GetNextActionCanTerminate() const { return FNextActionCanTerminate.load(); }
  bool GetNextActionEngineIsRunning() const;
  void SetCurrentAction(const std::shared_ptr<IKWAction>& action) override;
  void SetNextAction(const std::shared_ptr<IKWAction>& action) override;
  void SetCurrentActionCanSkipPause(bool value) override { FCurrentActionCanSkipPause.store(value); }

private:
  bool EngineRunsFor(const std::weak_ptr<IKWAction>& recorded) const;

  std::atomic<bool> FHasNextAction{false};
  std::atomic<TKWActionType> FNextActionType{atStandardAction};
  std::atomic<bool> FNextActionCanTerminate{false};
  std::atomic<bool> FNextActionEngineIsRunning{false}; // the engine flags: what a snapshot was told
  std::atomic<bool> FHasCurrentAction{false};
  std::atomic<TKWActionType> FCurrentActionType{atStandardAction};
  std::atomic<bool> FCurrentActionCanTerminate{false};
  std::atomic<bool> FCurrentActionEngineIsRunning{false};
  std::atomic<bool> FCurrentActionCanSkipPause{false};
  mutable TCompactMutex FActionsLock; // the two actions below
  std::weak_ptr<IKWAction> FCurrentAction, FNextAction;
};

} // namespace Orvel
