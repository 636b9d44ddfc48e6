#pragma once
// The stepper: a background worker whose message loop receives the host's numbered commands
// (run, step into, step over, pause, stop, terminate the action, skip the pause), owns the stack
// of the targets that are running (innermost on top) and hands each command to the current
// target when its run state allows it. It posts a snapshot of the run state (message 50)
// whenever that changes. Builds run a target through ProcessCommands on their own thread.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.State.h"
#include "Core/Tasks/Orvel.Core.Tasks.Task.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

// Message ids between the host and the stepper's worker.
namespace StepperMsg {
inline constexpr uint16_t Pump = 1;
inline constexpr uint16_t Run = 10;
inline constexpr uint16_t StepInto = 11;
inline constexpr uint16_t StepOver = 12;
inline constexpr uint16_t Pause = 14;
inline constexpr uint16_t Stop = 15;
inline constexpr uint16_t Terminate = 16;
inline constexpr uint16_t SkipPauseInterval = 17;
inline constexpr uint16_t Completed = 20;
inline constexpr uint16_t StateChanged = 50;
inline constexpr uint16_t Exception = 99;
} // namespace StepperMsg

// A snapshot of the run state as the host sees it.
class TSummaryState {
public:
  bool CanTerminateAction = false;
  bool CanSkipPauseInterval = false;
  bool CanPause = false;
  bool CanRun = true;
  bool CanStepOver = false;
  bool CanStepInto = false;
  bool CanStop = false;
  bool CanProcessCommands = true;
  bool IsStopped = true;
  bool IsRunning = false;
  bool IsWaiting = false;

  void Assign(const TSummaryState& other) { *this = other; }
  void Assign(const ISteppingTargetState& state) { AssignBits(SummaryBitsOf(state)); }
  // The ten fields a state gives (SummaryBitsOf); CanProcessCommands becomes true.
  void AssignBits(uint32_t bits);
  uint32_t Bits() const;
  bool IsDifferent(const TSummaryState& other) const;
  // Compares the ten fields that Assign reads from a state (not CanProcessCommands).
  bool IsDifferent(const ISteppingTargetState& state) const { return Bits() != SummaryBitsOf(state); }
};

class TStepper : public TWeakReferencedObject, public TTaskWorker, public virtual IStepper {
public:
  using TOpenProjectHandler = std::function<std::shared_ptr<IKWApplicationInstance>(
      const std::string& fileName, const std::shared_ptr<IKWApplicationInstance>& parent, bool useLogFile,
      bool hookNamespace)>;
  using TReleaseProjectHandler = std::function<bool(const std::string& fileName, const std::string& parentFileName)>;
  using TProjectReadyHandler = std::function<void(const std::shared_ptr<IKWApplicationInstance>& instance)>;

  // Sends snapshots; the cancellation token is the worker task's.
  TStepper();
  // Sends no snapshots; the token replaces the task's (a parallel branch's stepper).
  explicit TStepper(std::shared_ptr<ICancellationToken> cancellationToken);
  ~TStepper() override;

  // ---- IStepper
  void PushTarget(const std::shared_ptr<IStepperTarget>& target) override;
  void UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult, bool interrupted,
                         const std::string& errorMsgs, const std::string& errorActionDesc) override;
  void ProcessCommands(const std::shared_ptr<IStepperTarget>& target, TSteppingMode stepMode,
                       const std::shared_ptr<IKWAction>& firstAction) override;
  std::shared_ptr<IStepperTarget> PopTarget() override;
  std::shared_ptr<IStepperTarget> PeekTarget() override;
  int TargetCount() override;
  std::shared_ptr<ICancellationToken> GetCancellationToken() override;
  TSteppingMode GetStepMode() const override { return FStepMode.load(); }

  // Raises EArgumentNilException "ABaseTarget in TStepper.Init was passed as nil" for none.
  void Init(const std::shared_ptr<IStepperTarget>& baseTarget);
  void TargetUpdated();
  // Empties the stack and forgets the base target.
  void Reset();
  std::shared_ptr<IStepperTarget> CurrentTarget();
  // A task around this worker with a 100 ms pump timer (the period is a setting for tests).
  std::shared_ptr<TTaskController> CreateOmniTask(const std::string& taskName);
  static void SetPumpIntervalMs(uint32_t value);

  // Host requests from a running build, run on the main thread while the build waits.
  bool OpenProject(std::shared_ptr<IKWApplicationInstance>& instance, const std::string& fileName,
                   const std::shared_ptr<IKWApplicationInstance>& parent, bool useLogFile, bool hookNamespace);
  bool ReleaseProject(const std::shared_ptr<IKWApplicationInstance>& instance,
                      const std::shared_ptr<IKWApplicationInstance>& parent);
  void ProjectReady(const std::shared_ptr<IKWApplicationInstance>& instance);
  void InternalSync(const std::function<void()>& method);
  void SetOnOpenProject(TOpenProjectHandler value);
  void SetOnReleaseProject(TReleaseProjectHandler value);
  void SetOnProjectReady(TProjectReadyHandler value);

  // ---- Worker
  bool Initialize() override;
  void DispatchMessage(const TTaskMessage& message) override;

  // The command handlers (message ids 10 to 17).
  virtual void OnMessageRun();
  virtual void OnMessageStepInto();
  virtual void OnMessageStepOver();
  virtual void OnMessagePause();
  virtual void OnMessageStop();
  virtual void OnMessageTerminate();
  virtual void OnMessageSkipPauseInterval();

private:
  void Dispatch(bool (ISteppingTargetState::*allowed)() const, TSteppingMode mode, void (IStepperTarget::*command)());
  void OnBaseTargetStateChanged(const ISteppingTargetState& state);
  void OnStackTargetStateChanged(const ISteppingTargetState& state);
  void StateChanged(const ISteppingTargetState& state);
  // Sets the handler of a state whose changes this stepper shows, with the summary word it
  // publishes (this stepper's FShown, or the word a handler put back had).
  static void Listen(ISteppingTargetState& state, const TOnSteppingStateChanged& handler,
                     const std::shared_ptr<const TShownSummary>& shown);
  static std::shared_ptr<const TShownSummary> ShownSummaryOf(const ISteppingTargetState& state);
  void SendState();

  std::mutex FTargetStackLock;
  std::vector<std::shared_ptr<IStepperTarget>> FTargetStack;
  std::shared_ptr<IStepperTarget> FBaseTarget;
  std::atomic<TSteppingMode> FStepMode{TSteppingMode::None};
  // What this stepper shows (SummaryBitsOf), its only record of it: read by its snapshots and by
  // the states it listens to, compared and written under FSummaryLock.
  std::mutex FSummaryLock;
  const std::shared_ptr<TShownSummary> FShown;
  const bool FSendState;
  std::shared_ptr<ICancellationToken> FTokenOverride;
  std::mutex FHandlersLock;
  TOpenProjectHandler FOnOpenProject;
  TReleaseProjectHandler FOnReleaseProject;
  TProjectReadyHandler FOnProjectReady;
};

} // namespace Orvel
