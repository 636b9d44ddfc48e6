#pragma once
// The project runner: the host's handle of a build. It starts the stepper's worker task
// ("ProjectRunner"), hands it a project through a project task, sends the numbered commands and,
// each time the host pumps it, delivers the worker's replies on the host's thread: 20 (command
// processing completed), 50 (a new run-state snapshot) and 99 (the build ended with an
// exception, raised again from Pump).
#include <functional>
#include <memory>
#include <vector>

#include "Core/Stepping/Orvel.Core.Stepping.Project.Task.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EProjectRunnerException, Exception);

// What the host knows of the build: whether it has a project and a worker, and the last snapshot.
class TProjectRunnerState {
public:
  bool HasProject = false;
  bool HasController = false;
  TSummaryState ProjectState;

  bool HasProjectAndController() const { return HasProject && HasController; }
  bool CanPause() const { return HasProjectAndController() && ProjectState.CanPause; }
  bool CanProcessCommands() const { return HasProjectAndController() && ProjectState.CanProcessCommands; }
  bool CanRun() const { return HasProjectAndController() && ProjectState.CanRun; }
  bool CanSkipPauseInterval() const { return HasProjectAndController() && ProjectState.CanSkipPauseInterval; }
  bool CanStepInto() const { return HasProjectAndController() && ProjectState.CanStepInto; }
  bool CanStepOver() const { return HasProjectAndController() && ProjectState.CanStepOver; }
  bool CanStop() const { return HasProjectAndController() && ProjectState.CanStop; }
  bool CanTerminateAction() const { return HasProjectAndController() && ProjectState.CanTerminateAction; }
  bool IsRunning() const { return HasProjectAndController() && ProjectState.IsRunning; }
  bool IsStopped() const { return HasProjectAndController() && ProjectState.IsStopped; }
  bool IsWaiting() const { return HasProjectAndController() && ProjectState.IsWaiting; }
  void SetProjectState(const TSummaryState& value) { ProjectState.Assign(value); }
};

class TProjectRunner {
public:
  TProjectRunner();
  ~TProjectRunner();
  TProjectRunner(const TProjectRunner&) = delete;
  TProjectRunner& operator=(const TProjectRunner&) = delete;

  // Binds the stepper and starts its worker task; a second call raises "Init can only be called
  // once for the project runner.".
  void Init(const std::shared_ptr<IStepper>& stepper);
  void SetProject(const std::shared_ptr<IKWApplicationInstance>& application, const std::shared_ptr<IKWProject>& project);
  // The lists to run one after another (none: the start list).
  void SetTargetsToRun(const std::vector<std::shared_ptr<ITarget>>& targets) { FTargetsToRun = targets; }
  void Run();
  void Stop();
  void TerminateAction();
  void SkipPauseInterval();
  // Delivers the worker's pending replies on this thread, waiting up to `waitMs` for a first one;
  // the build's exception is raised again once every pending reply is delivered.
  void Pump(uint32_t waitMs = 0);
  // Called on the worker's thread whenever a reply waits to be pumped (a host that sleeps on
  // another wait wakes itself with it).
  void SetOnReplyPosted(std::function<void()> handler);
  void Shutdown();

  const TProjectRunnerState& GetState() const { return FState; }
  bool GetRunResult() const;
  void ProjectTargetUpdated();
  std::shared_ptr<TProjectTask> GetProjectTask() const { return FProjectTask; }
  // Called on the pumping thread when a build's command processing has completed.
  std::function<void(TProjectRunner&)> OnCompleted;

private:
  void CheckStepper() const;
  void Send(uint16_t msgID);
  void OnTaskMessage(TTaskController& task, const TTaskMessage& message);
  void OnTaskTerminated(TTaskController& task);

  std::shared_ptr<TStepper> FStepper;
  std::shared_ptr<TTaskController> FController;
  std::shared_ptr<TEventMonitor> FEventMonitor;
  std::shared_ptr<TProjectTask> FProjectTask;
  std::vector<std::shared_ptr<ITarget>> FTargetsToRun;
  TProjectRunnerState FState;
};

} // namespace Orvel
