#pragma once
// The branches of a parallel group: the group asks for them, the engine makes and runs them.
#include <functional>
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"

namespace Orvel {

// One branch of a parallel group: one child of the group run on a thread of its own by an
// action-list runner of its own.
struct IKWParallelBranch : virtual IInterface {
  ORVEL_INTERFACE(IKWParallelBranch);
  ~IKWParallelBranch() override;
  // Starts the branch's thread (once).
  virtual void Start() = 0;
  virtual bool GetFinished() const = 0;
  // Returns once the branch has finished; a branch never started returns once it was stopped.
  virtual void WaitFor() = 0;
  // A branch not started yet is released without running; a running one is stopped.
  virtual void StopSignalled() = 0;
  // Asks the running branch to terminate its current action when that is allowed.
  virtual void TerminateAction() = 0;
  virtual bool GetRunResult() const = 0;
  virtual bool GetBuildStopped() const = 0;
  virtual bool GetBuildStoppedResult() const = 0;
  virtual std::string GetErrors() const = 0;
  virtual std::string GetErrorActionDescription() const = 0;
  // Hands the child back to the group after the run (the branch had it under its own list).
  virtual void Release() = 0;
};

// Called on the branch's own thread when a started branch has finished (GetFinished is already
// true); never for a branch that was not started, and never from inside Start.
using TParallelBranchFinished = std::function<void()>;

// Makes the branches of parallel groups; the build engine registers its implementation.
struct IKWParallelBranchFactory : virtual IInterface {
  ORVEL_INTERFACE(IKWParallelBranchFactory);
  ~IKWParallelBranchFactory() override;
  // A branch, not started, that runs `child` of `group` in the group's run context, with its
  // variables under `nameSpace`.
  virtual std::shared_ptr<IKWParallelBranch> CreateBranch(const std::shared_ptr<IKWAction>& group,
                                                          const std::shared_ptr<IKWAction>& child,
                                                          const std::shared_ptr<IKWActionContext>& context,
                                                          const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                                          const TParallelBranchFinished& onFinished) = 0;
};

// The process-wide branch factory (none until the engine registers one).
void SetParallelBranchFactory(const std::shared_ptr<IKWParallelBranchFactory>& factory);
std::shared_ptr<IKWParallelBranchFactory> ParallelBranchFactory();

} // namespace Orvel
