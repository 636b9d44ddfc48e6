#pragma once
// A parallel branch: one private action list run from start to end on a thread of its own, by an
// action-list runner and a stepper of its own. The thread starts at once, sets its runner up and
// waits for Start (or for a stop, which skips the run). The branch shares the build's
// cancellation token, so a stop of the whole build reaches it; every step runs under the named
// lock of the action's lock ID, so actions of branches that share a lock never overlap.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

using TTargetRunnerThreadTerminateEvent = std::function<void()>;

class TTargetRunnerThread {
public:
  // Starts the thread, which waits for Start. Without a chain the branch starts a new one.
  TTargetRunnerThread(const std::shared_ptr<IKWProject>& project, const std::shared_ptr<ITarget>& target,
                      const std::shared_ptr<IKWApplicationInstance>& appInstance,
                      const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                      const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                      const std::shared_ptr<ICancellationToken>& cancellationToken);
  // A branch never started is released without running; then the thread is waited for.
  ~TTargetRunnerThread();
  TTargetRunnerThread(const TTargetRunnerThread&) = delete;
  TTargetRunnerThread& operator=(const TTargetRunnerThread&) = delete;

  void Start();
  void StopSignalled();
  void TerminateAction();
  // Waits up to `timeoutMs` for the thread to end (its terminate handler has run); true when it has.
  bool WaitFor(uint32_t timeoutMs = INFINITE);

  bool RunResult() const { return FRunResult.load(); }
  bool BuildStopped() const { return FBuildStopped.load(); }
  bool BuildStoppedResult() const { return FBuildStoppedResult.load(); }
  bool Finished() const { return FFinished.load(); }
  std::string Errors() const;
  std::string ErrorActionDescription() const;
  TTargetRunnerThreadTerminateEvent GetOnRunnerTerminate() const;
  // Called once on the branch's thread when it ends (also when the run raised).
  void SetOnRunnerTerminate(TTargetRunnerThreadTerminateEvent value);
  // What ended the run when it raised (kept with the thread, not raised again).
  std::exception_ptr FatalException() const;

private:
  void Execute();
  void DoTerminate();
  std::shared_ptr<TTargetRunner> Runner() const;

  TEvent FEvent{true, false};
  TEvent FEnded{true, false};
  mutable std::mutex FLock; // the runner reference, the texts and the handler
  std::shared_ptr<TTargetRunner> FTargetRunner;
  std::atomic<bool> FStopSignalled{false};
  std::atomic<bool> FTerminated{false};
  TTargetRunnerThreadTerminateEvent FTerminateEvent;
  std::atomic<bool> FFinished{false};
  std::string FErrors;
  std::string FErrorActionDescription;
  std::exception_ptr FFatalException;
  std::shared_ptr<TStepper> FDebugStepper;
  std::shared_ptr<IKWApplicationInstance> FApplicationInstance;
  std::shared_ptr<IKWProject> FProject;
  std::shared_ptr<IVariableNameSpace> FVariableNamespace;
  std::shared_ptr<ITarget> FTarget;
  std::shared_ptr<ITargetDependencyChain> FDependencyChain;
  std::atomic<bool> FBuildStopped{false};
  std::atomic<bool> FBuildStoppedResult{false};
  std::atomic<bool> FRunResult{false};
  std::thread FThread;
};

} // namespace Orvel
