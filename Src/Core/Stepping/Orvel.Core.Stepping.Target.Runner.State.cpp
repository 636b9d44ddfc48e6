/*
 * Decides which stepper commands are allowed, from the run state and a few recorded facts about
 * the current and the next action. SetCurrentAction and SetNextAction write the record, the Can
 * methods read it, and Clone and Assign copy it into a snapshot. The facts are separate atomics,
 * so an answer built from several of them is not taken at one single moment. Whether a script
 * engine runs is looked up through weak references to the actions, and these two references are
 * what the lock guards.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.State.h"

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"

namespace Orvel {

ITargetRunnerStateSetter::~ITargetRunnerStateSetter() = default;
TTargetRunnerState::~TTargetRunnerState() = default;

namespace {

// A busy engine of the pool is bound to the action and is running a script. Without the
// scripting service there is no engine at all.
bool EngineIsRunningFor(const std::shared_ptr<IKWAction>& action) {
  if (!TCoreIoCRegister::IsRegistered<IKWScriptEngineProvider>()) return false;
  auto engine = TCoreIoC::Resolve<IKWScriptEngineProvider>()->GetEngineForAction(action);
  return engine && engine->IsRunning();
}

bool StoppedOrPaused(TTargetState state) { return state == asStopped || state == asPaused; }
bool SteppingOrRunning(TTargetState state) { return state == asStepping || state == asRunning; }

} // namespace

bool TTargetRunnerState::GetIsFinished() const { return TSteppingTargetState::GetIsFinished() || !GetHasNextAction(); }

// Asks for no next action, unlike the two step commands: a stopped or paused runner without one
// still accepts a run.
bool TTargetRunnerState::CanRun() const { return StoppedOrPaused(GetRunState()); }

bool TTargetRunnerState::CanStepOver() const { return StoppedOrPaused(GetRunState()) && GetHasNextAction(); }

bool TTargetRunnerState::CanStepInto() const {
  if (!StoppedOrPaused(GetRunState()) || !GetHasNextAction()) return false;
  auto type = GetNextActionType();
  return type == atAsyncAction || type == atRunActionListAction || type == atIncludeProjectAction;
}

bool TTargetRunnerState::CanPause() const {
  if (!SteppingOrRunning(GetRunState())) return false;
  // A current action settles the question alone. With a standard action current and an async one
  // next, the answer is true; once no action is current, the async next action makes it false.
  if (GetHasCurrentAction()) return GetCurrentActionType() != atAsyncAction;
  if (GetHasNextAction()) return GetNextActionType() != atAsyncAction;
  return true;
}

bool TTargetRunnerState::CanStop() const {
  auto state = GetRunState();
  return state == asPaused || SteppingOrRunning(state);
}

bool TTargetRunnerState::CanTerminateAction() const {
  // A current action hides the next one: if it cannot be terminated and no engine runs for it, the
  // answer is false even when the next could be. The engine test comes last, so the script pool is
  // left alone when an earlier test decides.
  if (GetHasCurrentAction())
    return GetCanTerminate() && (GetCurrentActionCanTerminate() || GetCurrentActionEngineIsRunning());
  if (GetHasNextAction()) return GetCanTerminate() && (GetNextActionCanTerminate() || GetNextActionEngineIsRunning());
  return false;
}

bool TTargetRunnerState::CanSkipPauseInterval() const {
  // Mixes both records: the pause flag is the current action's, yet with no next action recorded
  // the answer is false whatever that flag says.
  return SteppingOrRunning(GetRunState()) && GetHasNextAction() && GetCurrentActionCanSkipPause();
}

std::shared_ptr<ISteppingTargetState> TTargetRunnerState::Clone() const {
  auto result = std::make_shared<TTargetRunnerState>();
  result->Assign(*this);
  return result;
}

void TTargetRunnerState::Assign(const ISteppingTargetState& source) {
  TSteppingTargetState::Assign(source);
  auto other = dynamic_cast<const TTargetRunnerState*>(&source);
  // A source of another state type supplies the base part only; the action records here keep their
  // old values.
  if (!other) return;
  FHasNextAction = other->GetHasNextAction();
  FNextActionType = other->GetNextActionType();
  FNextActionCanTerminate = other->GetNextActionCanTerminate();
  // Goes through the getter, so the live answer is stored. In the copy a stored true stays true
  // after the script ends, while a stored false can still become true, as the copied weak
  // reference is asked again.
  FNextActionEngineIsRunning = other->GetNextActionEngineIsRunning();
  FHasCurrentAction = other->GetHasCurrentAction();
  FCurrentActionType = other->GetCurrentActionType();
  FCurrentActionCanTerminate = other->GetCurrentActionCanTerminate();
  FCurrentActionEngineIsRunning = other->GetCurrentActionEngineIsRunning();
  FCurrentActionCanSkipPause = other->GetCurrentActionCanSkipPause();
  std::weak_ptr<IKWAction> current, next;
  {
    // The two locks are taken one after the other, never together. Two states assigned to each
    // other on two threads therefore cannot block each other, and assigning a state to itself does
    // not lock twice.
    std::lock_guard guard(other->FActionsLock);
    current = other->FCurrentAction;
    next = other->FNextAction;
  }
  std::lock_guard guard(FActionsLock);
  FCurrentAction = current;
  FNextAction = next;
}

bool TTargetRunnerState::EngineRunsFor(const std::weak_ptr<IKWAction>& recorded) const {
  std::unique_lock guard(FActionsLock);
  auto action = recorded.lock();
  // Released before the pool is asked, so that outside code does not run under this lock. The
  // local shared pointer keeps the action alive meanwhile.
  guard.unlock();
  return action && EngineIsRunningFor(action);
}

bool TTargetRunnerState::GetCurrentActionEngineIsRunning() const {
  return FCurrentActionEngineIsRunning.load() || EngineRunsFor(FCurrentAction);
}

bool TTargetRunnerState::GetNextActionEngineIsRunning() const {
  return FNextActionEngineIsRunning.load() || EngineRunsFor(FNextAction);
}

void TTargetRunnerState::SetCurrentAction(const std::shared_ptr<IKWAction>& action) {
  {
    std::lock_guard guard(FActionsLock);
    FCurrentAction = action;
  }
  if (!action) {
    FHasCurrentAction = false;
    FCurrentActionType = atStandardAction;
    FCurrentActionCanTerminate = false;
    FCurrentActionEngineIsRunning = false;
    FCurrentActionCanSkipPause = false;
    return;
  }
  FCurrentActionType = action->GetActionType();
  FCurrentActionCanTerminate = action->GetCanTerminate();
  FCurrentActionCanSkipPause = action->CanSkipPause();
  // Not asked here: the getter asks the pool each time (a snapshot copies what it answers).
  FCurrentActionEngineIsRunning = false;
  // Set last, so that after an empty record a reader who sees true also finds the type and flags
  // stored. When one action directly replaces another the flag is already true, and a reader may
  // briefly see a mix of both.
  FHasCurrentAction = true;
}

void TTargetRunnerState::SetNextAction(const std::shared_ptr<IKWAction>& action) {
  {
    std::lock_guard guard(FActionsLock);
    FNextAction = action;
  }
  if (!action) {
    FHasNextAction = false;
    FNextActionType = atStandardAction;
    FNextActionCanTerminate = false;
    FNextActionEngineIsRunning = false;
    return;
  }
  FNextActionType = action->GetActionType();
  FNextActionCanTerminate = action->GetCanTerminate();
  FNextActionEngineIsRunning = false;
  FHasNextAction = true;
}

} // namespace Orvel
