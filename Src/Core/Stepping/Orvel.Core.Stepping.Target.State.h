#pragma once
// The run state of a stepper target: the run state itself (written under a lock), the
// build-stopped flag and its result, the run result, the can-terminate flag, the error texts of
// the last failed action, and the change handler that a state update calls. The stepper's thread
// reads these fields for its snapshots while the build's thread writes them, so each is an atomic
// or is read under the fields' lock; a snapshot may still mix values of two moments.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

// What a stepper shows of a state, one bit a field: whether the action may be terminated, the
// pause skipped, the run paused, run, stepped over, stepped into or stopped, and whether it is
// stopped, running or paused. Two states a stepper would show alike have the same bits.
enum TSummaryBit : uint32_t {
  sbCanTerminateAction = 1u << 0,
  sbCanSkipPauseInterval = 1u << 1,
  sbCanPause = 1u << 2,
  sbCanRun = 1u << 3,
  sbCanStepOver = 1u << 4,
  sbCanStepInto = 1u << 5,
  sbCanStop = 1u << 6,
  sbIsStopped = 1u << 7,
  sbIsRunning = 1u << 8,
  sbIsPaused = 1u << 9,
};
uint32_t SummaryBitsOf(const ISteppingTargetState& state);
uint32_t SummaryBitsOf(bool canTerminateAction, bool canSkipPauseInterval, bool canPause, bool canRun,
                       bool canStepOver, bool canStepInto, bool canStop, bool isStopped, bool isRunning, bool isPaused);
// The bits a stepper shows now, published by the stepper for the states it listens to.
using TShownSummary = std::atomic<uint32_t>;

struct ISteppingTargetStateSetter : virtual ISteppingTargetState {
  ORVEL_INTERFACE(ISteppingTargetStateSetter);
  ~ISteppingTargetStateSetter() override;
  TTargetState GetRunState() const override = 0;
  // Run state asStopped, build not stopped, stopped-build result true; run result and error texts stay.
  virtual void Reset() = 0;
  // Build not stopped, and no action may be terminated.
  virtual void ResetBuildStatus() = 0;
  // Writes a different run state under the state lock; sends no notification.
  virtual void SetTo(TTargetState value) = 0;
  virtual void SetRunResult(bool value) = 0;
  virtual void SetBuildStopped(bool value) = 0;
  virtual void SetBuildStoppedResult(bool value) = 0;
  virtual void SetCanTerminate(bool value) = 0;
  virtual void SetErrorActionDesc(const std::string& value) = 0;
  virtual void SetErrorMsgs(const std::string& value) = 0;
  virtual bool GetCanTerminate() const = 0;
};

class TSteppingTargetState : public virtual ISteppingTargetStateSetter {
public:
  TSteppingTargetState() = default;
  ~TSteppingTargetState() override;

  TTargetState GetRunState() const override { return FRunState.load(std::memory_order_acquire); }
  bool GetIsPaused() const override { return GetRunState() == asPaused; }
  bool GetIsPausing() const override { return GetRunState() == asPausing; }
  bool GetIsRunning() const override { return GetRunState() == asRunning; }
  bool GetIsStepping() const override { return GetRunState() == asStepping; }
  bool GetIsStopped() const override { return GetRunState() == asStopped; }
  bool GetIsStopping() const override { return GetRunState() == asStopping; }
  bool GetIsInteruptedStopping() const override { return GetRunState() == asInteruptStopping; }
  bool GetIsInteruptedStopped() const override { return GetRunState() == asInteruptStopped; }
  // Interrupted (stopping or stopped).
  bool GetIsFinished() const override;
  // Paused, stepping or running.
  bool GetIsDebugging() const override;
  bool GetBuildStopped() const override { return FBuildStopped.load(std::memory_order_acquire); }
  bool GetBuildStoppedResult() const override { return FBuildStoppedResult.load(std::memory_order_acquire); }
  // The run result and the stopped-build result together.
  bool GetRunResult() const override;
  std::string GetErrorActionDesc() const override;
  std::string GetErrorMsgs() const override;
  TOnSteppingStateChanged GetOnStateChanged() const override;
  // A handler set alone is called on every update.
  void SetOnStateChanged(const TOnSteppingStateChanged& value) override { SetOnStateChanged(value, nullptr); }
  // A handler that only acts when what its stepper shows (`shown`) differs from this state's
  // summary: an update that would show nothing new does not call it.
  void SetOnStateChanged(const TOnSteppingStateChanged& value, std::shared_ptr<const TShownSummary> shown);
  // The summary the handler's stepper publishes, if it does.
  std::shared_ptr<const TShownSummary> GetShownSummary() const;
  // Calls the change handler with this state. An update sent from inside the handler (on the
  // thread that runs it) is dropped; one sent meanwhile from another thread waits its turn.
  void SendStateUpdate() override;
  void ResetErrors() override;

  void Reset() override;
  void ResetBuildStatus() override;
  void SetTo(TTargetState value) override;
  void SetRunResult(bool value) override { FRunResult.store(value, std::memory_order_release); }
  void SetBuildStopped(bool value) override { FBuildStopped.store(value, std::memory_order_release); }
  void SetBuildStoppedResult(bool value) override { FBuildStoppedResult.store(value, std::memory_order_release); }
  void SetCanTerminate(bool value) override { FCanTerminate.store(value, std::memory_order_release); }
  bool GetCanTerminate() const override { return FCanTerminate.load(std::memory_order_acquire); }
  void SetErrorActionDesc(const std::string& value) override;
  void SetErrorMsgs(const std::string& value) override;

  // Copies the run state, the build-stopped flag and result and the can-terminate flag; the run
  // result and the error texts stay.
  virtual void Assign(const ISteppingTargetState& source);

private:
  // The thread delivering a change notification, if any; deliveries take turns under the lock.
  std::atomic<std::thread::id> FCallingDoOnStateChange{};
  TCompactMutex FDeliveryLock;
  std::atomic<TTargetState> FRunState{asStopped};
  TCompactMutex FStateLock;
  std::atomic<bool> FBuildStopped{false};
  std::atomic<bool> FBuildStoppedResult{true};
  std::atomic<bool> FRunResult{false};
  std::atomic<bool> FCanTerminate{false};
  mutable TCompactMutex FFieldsLock; // the error texts and the handler
  std::string FErrorMsgs;
  std::string FErrorActionDesc;
  // Shared, so that each update calls it without copying the handler and what it holds.
  std::shared_ptr<const TOnSteppingStateChanged> FOnStateChanged;
  // The handler's published summary, read by each update without a lock, and set under the
  // fields' lock. Every summary ever set is kept with the state (a build sets one or two), so that
  // an update that read the pointer just before the handler changed still reads live memory.
  std::atomic<const TShownSummary*> FShown{nullptr};
  std::vector<std::shared_ptr<const TShownSummary>> FShownKept;
};

} // namespace Orvel
