/*
 * Runs one action list on its own thread in a fixed course: set up the runner, wait on FEvent,
 * process the commands, publish the outcome, drop the references, call the terminate handler,
 * signal FEnded. Start and StopSignalled both release the wait, and FStopSignalled decides whether
 * the list is run. Runner reference, texts and handler are exchanged under FLock, the result flags
 * as atomics.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.Thread.h"

#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"

namespace Orvel {

TTargetRunnerThread::TTargetRunnerThread(const std::shared_ptr<IKWProject>& project, const std::shared_ptr<ITarget>& target,
                                         const std::shared_ptr<IKWApplicationInstance>& appInstance,
                                         const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                         const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                                         const std::shared_ptr<ICancellationToken>& cancellationToken)
    : FDebugStepper(std::make_shared<TStepper>(cancellationToken)), FApplicationInstance(appInstance), FProject(project),
      FVariableNamespace(variableNamespace), FTarget(target),
      FDependencyChain(dependencyChain ? dependencyChain : std::make_shared<TTargetDependencyChain>()) {
  // Started in the constructor's body, when the members the thread uses already exist. The thread
  // holds a plain pointer to this object.
  FThread = std::thread([this] {
    try {
      Execute();
    } catch (...) {
      // An exception leaving a thread function would end the process, so it is stored for
      // FatalException, which is null after a normal end.
      std::lock_guard guard(FLock);
      FFatalException = std::current_exception();
    }
    // Outside the try block, so the handler must not throw. FEnded follows it, so a successful
    // WaitFor also means that the handler has returned.
    DoTerminate();
    FEnded.SetEvent();
  });
}

TTargetRunnerThread::~TTargetRunnerThread() {
  FTerminated = true;
  // Set before the event, so a branch still waiting wakes up to a stop and skips its run. A list
  // already running is not interrupted here: join waits for its end. Never destroy the object from
  // its own terminate handler, as a thread cannot join itself.
  FStopSignalled = true;
  FEvent.SetEvent();
  if (FThread.joinable()) FThread.join();
}

std::shared_ptr<TTargetRunner> TTargetRunnerThread::Runner() const {
  std::lock_guard guard(FLock);
  return FTargetRunner;
}

void TTargetRunnerThread::Execute() {
  std::shared_ptr<TTargetRunner> runner;
  try {
    runner = std::make_shared<TTargetRunner>(FApplicationInstance, FDebugStepper, nullptr, FDependencyChain,
                                             FVariableNamespace);
    runner->SetProject(FProject);
    runner->SetIsAsync(true);
    runner->SetTarget(FTarget);
    runner->SetEnableBreakPoints(false);
    auto root = FTarget ? FTarget->GetRootAction() : nullptr;
    runner->SetNextAction(root ? root->GetFirstExcutableChildAction() : nullptr);
  } catch (...) {
    // A branch that could not be set up still ends only after its start or stop, so that its
    // terminate handler never runs before the group has started (or given up) the branch.
    FEvent.WaitFor(INFINITE);
    throw;
  }
  {
    // Published only after full setup, so other threads get either no runner or a configured one.
    std::lock_guard guard(FLock);
    FTargetRunner = runner;
  }
  FEvent.WaitFor(INFINITE);
  if (!FStopSignalled.load()) FDebugStepper->ProcessCommands(runner->GetDebugTarget(), TSteppingMode::None, nullptr);
  {
    std::lock_guard guard(FLock);
    FErrors = runner->GetErrors();
    FErrorActionDescription = runner->GetErrorActionDescription();
  }
  auto state = runner->GetStepState();
  FBuildStopped = state->GetBuildStopped();
  FBuildStoppedResult = state->GetBuildStoppedResult();
  FRunResult = runner->GetDebugTarget()->GetRunResult();
  // Also reached when a stop skipped the run, so it does not prove that the list ran. After an
  // exception it stays false.
  FFinished = true;
  runner->SetTarget(nullptr);
  runner->SetProject(nullptr);
  std::lock_guard guard(FLock);
  // The local pointer still holds the runner, so this reset does not destroy it under the lock;
  // the guard is released before that local goes.
  FTargetRunner.reset();
  FApplicationInstance.reset();
  FProject.reset();
  FTarget.reset();
  FDependencyChain.reset();
  FVariableNamespace.reset();
}

void TTargetRunnerThread::DoTerminate() {
  // Taken as a copy under the lock and called without it, so the handler may call Errors and the
  // other locking getters.
  auto handler = GetOnRunnerTerminate();
  if (handler) handler();
}

void TTargetRunnerThread::Start() { FEvent.SetEvent(); }

void TTargetRunnerThread::StopSignalled() {
  FStopSignalled = true;
  if (FTerminated.load()) return;
  // Fetched before the event is set, because the woken thread may soon clear FTargetRunner. Null
  // means setup is unfinished or the run is over; then the flag and the event have to do.
  auto runner = Runner();
  FEvent.SetEvent();
  if (runner && runner->GetStepState()->GetIsRunning()) runner->InteruptWithStop();
}

void TTargetRunnerThread::TerminateAction() {
  auto runner = Runner();
  if (!FFinished.load() && runner && runner->GetStepState()->CanTerminateAction()) runner->InteruptWithTerminateAction();
}

bool TTargetRunnerThread::WaitFor(uint32_t timeoutMs) { return FEnded.WaitFor(timeoutMs) == TWaitResult::wrSignaled; }

std::string TTargetRunnerThread::Errors() const {
  std::lock_guard guard(FLock);
  return FErrors;
}

std::string TTargetRunnerThread::ErrorActionDescription() const {
  std::lock_guard guard(FLock);
  return FErrorActionDescription;
}

TTargetRunnerThreadTerminateEvent TTargetRunnerThread::GetOnRunnerTerminate() const {
  std::lock_guard guard(FLock);
  return FTerminateEvent;
}

void TTargetRunnerThread::SetOnRunnerTerminate(TTargetRunnerThreadTerminateEvent value) {
  std::lock_guard guard(FLock);
  FTerminateEvent = std::move(value);
}

std::exception_ptr TTargetRunnerThread::FatalException() const {
  std::lock_guard guard(FLock);
  return FFatalException;
}

} // namespace Orvel
