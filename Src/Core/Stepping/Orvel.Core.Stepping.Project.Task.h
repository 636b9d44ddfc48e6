#pragma once
// The project task: the stepper target that stands for one whole build of a project. It is the
// stepper's base target, owns the dependency runner that runs the project's action lists,
// remembers what the next build runs (the start list, named lists, one list, or a run from an
// action), and starts the build's command processing on a task of its own, "CentralProcessing",
// so that the stepper's worker stays free for further commands. It announces the start and end
// of a build on the application's action channel and on the project-run message service.
#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Orvel.Core.ProjectRunnerMessageService.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"
#include "Core/Tasks/Orvel.Core.Tasks.Task.h"

namespace Orvel {

// Where the build's replies go (20: command processing completed, 99: it ended with this
// exception, as a std::exception_ptr).
using TProjectReplyChannel = std::function<void(uint16_t msgID, std::any value)>;

class TProjectTask : public TDebugTargetNested {
public:
  TProjectTask(std::shared_ptr<IStepper> stepper, TProjectReplyChannel replyChannel,
               std::shared_ptr<ICancellationTokenManage> cancellationToken);
  ~TProjectTask() override;

  // With either missing the task is left without project, application and runner.
  void SetProject(const std::shared_ptr<IKWApplicationInstance>& application, const std::shared_ptr<IKWProject>& project);

  void SetupForRun();
  void SetupForRunTargets(const std::vector<std::shared_ptr<ITarget>>& targets);
  void SetupForRunActionList(const std::shared_ptr<ITarget>& target);
  void SetupForRunFrom(const std::shared_ptr<ITarget>& target, const std::shared_ptr<IKWAction>& action);
  void SetupForRunRestart(const std::shared_ptr<ITarget>& target, const std::shared_ptr<IKWAction>& action);
  // A run of copies of the selected actions in a list of their own, on a proxy of the project;
  // the real project is bound again when the run has ended.
  void SetupForRunSelected(const std::shared_ptr<ITarget>& target, const std::vector<std::shared_ptr<IKWAction>>& actions,
                           bool includeChildren);
  void SetupForStepInto() { SetupForRun(); }
  void SetupForStepOver() { SetupForRun(); }
  bool SetupDone() const { return FSetupDone.load(); }
  // Clears the setup, resets the runner and the project's run state and zeroes the error counters.
  void Reset();

  void SetEnableBreakPoints(bool value);
  bool GetEnableBreakPoints() const { return FEnableBreakPoints.load(); }
  void SetEnableScriptDebugger(bool value);
  bool GetIsAutoBuild() const { return FIsAutoBuild.load(); }
  void SetIsAutoBuild(bool value) { FIsAutoBuild.store(value); }
  TProjectStartMode GetStartMode() const { return FStartMode.load(); }

  std::shared_ptr<ITargetParamValueList> GetParamValues() override;
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) override;
  bool TrySetNextActionToFirstAction() override;
  void InternalSync(const std::function<void()>& method);
  std::shared_ptr<TTargetDependencyRunner> GetTargetRunner() const;

  // From the stepper's worker: passed to the running build, else a new build starts.
  void SendRunCommand() override;
  void SendStepOverCommand() override;
  void SendStepIntoCommand() override;

  // Whether a build's command processing is running.
  bool IsProcessing() const { return FProcessing.load(); }

protected:
  void DoOnProcessCommandsComplete(const std::shared_ptr<IStepperTarget>& target,
                                   const std::shared_ptr<ISteppingTargetState>& state) override;
  void HandleCommandRunFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandRun(const std::shared_ptr<IStepper>& stepper) override;
  void HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>& action) override;
  void HandleCommandStepOver(const std::shared_ptr<IStepper>& stepper) override;
  void HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) override;
  std::shared_ptr<IStepperTarget> NestedDebugTarget() override;
  std::shared_ptr<IKWAction> GetTargetRootAction() override;
  // Named lists start from their own first actions, so an empty start list does not keep them
  // from running.
  void ProcessInitialStepMode(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                              const std::shared_ptr<IKWAction>& firstAction) override;

private:
  bool RunnerIs(TTargetState state) const;
  // A run of one list from `action`, set up only while no build runs.
  void SetupForRunOfList(const std::shared_ptr<ITarget>& target, const std::shared_ptr<IKWAction>& action,
                         TProjectStartMode mode);
  void EnsureCommandProcessorUp(TSteppingMode mode, const std::shared_ptr<IKWAction>& startAction);
  void CommandProcessingCompleted(TTaskController& task);
  void RunTargets(const std::shared_ptr<IStepper>& stepper, const std::vector<std::shared_ptr<ITarget>>& targets);
  void RunTarget(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<ITarget>& target,
                 const std::shared_ptr<IKWAction>& firstAction, bool first);
  void Step(const std::shared_ptr<IStepper>& stepper, bool stepInto);
  void SendStartMessage(bool isRestart, const std::string& startedBy, bool isAutoStart);
  void SendEndMessage(bool runResult, bool buildStopped, const std::string& errorActionID, int errorActionInstance,
                      const std::shared_ptr<ISteppingTargetState>& state);
  void HandleRunnerFinish(const std::shared_ptr<ISteppingTargetState>& state);
  void ResetErrorCounters();
  std::shared_ptr<IKWApplicationInstance> Application() const;
  std::shared_ptr<IKWProject> Project() const;

  std::atomic<bool> FSetupDone{false};
  std::atomic<bool> FBuildEndMessageSent{false};
  std::atomic<bool> FEnableBreakPoints{true};
  std::atomic<bool> FEnableScriptDebugger{false};
  std::atomic<bool> FIsAutoBuild{false};
  std::atomic<bool> FProcessing{false};
  std::atomic<TProjectStartMode> FStartMode{smRun};
  TDateTime FBuildStartTime;

  std::shared_ptr<IStepper> FStepper;
  TProjectReplyChannel FThreadReplyChannel;
  std::shared_ptr<ICancellationTokenManage> FCancellationToken;

  mutable std::mutex FLock; // the references below
  std::shared_ptr<TTaskController> FTaskController;
  std::shared_ptr<TTaskController> FEndedController; // kept until the next build: it ends on its own thread
  std::shared_ptr<IKWApplicationInstance> FApplication;
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<TTargetDependencyRunner> FTargetRunner;
  std::shared_ptr<IKWAction> FRunFromAction;
  std::shared_ptr<ITarget> FRunFromActionList;
  std::vector<std::shared_ptr<ITarget>> FTargetsToRun;
  std::vector<std::shared_ptr<IKWAction>> FSelectedActions;
  bool FIncludeChildren = false;
  std::shared_ptr<IKWProject> FOriginalProject;
  std::shared_ptr<ITarget> FSelectionList;
};

} // namespace Orvel
