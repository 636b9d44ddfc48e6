#pragma once
// The engine's branches of an ASync Action Group. A branch puts one child of the group into a
// private action list of its own (whose root stands for the group) and runs that list on a
// parallel-branch thread (TTargetRunnerThread), in the group's run context: the build's project,
// application object and cancellation token, the group's variables, and a dependency chain of
// its own, since lists that two branches call must not skip each other's dependencies. The
// factory is registered once at core start-up, so every host that starts the core has it.
#include <memory>
#include <mutex>

#include "Core/Contracts/Orvel.Core.ParallelBranch.Interfaces.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.Thread.h"

namespace Orvel {

class TParallelBranch : public TWeakReferencedObject, public virtual IKWParallelBranch {
public:
  // A branch whose thread is already waiting for Start; `child` runs under a private list.
  static std::shared_ptr<TParallelBranch> Create(const std::shared_ptr<IKWAction>& group,
                                                 const std::shared_ptr<IKWAction>& child,
                                                 const std::shared_ptr<IKWActionContext>& context,
                                                 const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                                 const TParallelBranchFinished& onFinished);
  TParallelBranch() = default;
  // Ends the thread (a branch never started does not run) and gives the child back.
  ~TParallelBranch() override;

  // A branch stopped before Start stays unstarted: it skips its run and reports no finish.
  void Start() override;
  bool GetFinished() const override;
  // A branch neither started nor stopped is released (stopped) first, so the wait always ends.
  void WaitFor() override;
  void StopSignalled() override;
  void TerminateAction() override;
  bool GetRunResult() const override;
  bool GetBuildStopped() const override;
  bool GetBuildStoppedResult() const override;
  // The run's errors; a run that ended with an exception reports the exception's text.
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() const override;
  // Waits for the thread, then makes the group the child's parent again.
  void Release() override;

  std::shared_ptr<ITarget> GetList() const { return FList; }

private:
  void ThreadEnded();
  void GiveChildBack();

  std::weak_ptr<IKWAction> FGroup;
  std::shared_ptr<IKWAction> FChild;
  std::shared_ptr<ITarget> FList;
  TParallelBranchFinished FOnFinished;
  mutable std::mutex FLock;
  bool FStarted = false;
  bool FStopped = false;
  bool FEnded = false;
  bool FChildGivenBack = false;
  // Last, so that it is destroyed (its thread joined) before what its handler uses.
  std::unique_ptr<TTargetRunnerThread> FThread;
};

class TParallelBranchFactory : public TWeakReferencedObject, public virtual IKWParallelBranchFactory {
public:
  std::shared_ptr<IKWParallelBranch> CreateBranch(const std::shared_ptr<IKWAction>& group,
                                                  const std::shared_ptr<IKWAction>& child,
                                                  const std::shared_ptr<IKWActionContext>& context,
                                                  const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                                  const TParallelBranchFinished& onFinished) override;
};

} // namespace Orvel

namespace Orvel::Stepping::ParallelBranch {

// Makes the engine's factory the process-wide branch factory of ASync groups.
void RegisterFactory();

} // namespace Orvel::Stepping::ParallelBranch
