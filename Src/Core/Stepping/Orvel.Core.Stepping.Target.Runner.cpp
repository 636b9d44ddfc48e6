/*
 * Runs an action list one action at a time, either continuously or step by step under commands
 * from a stepper. A command sets the next action and enters the run loop or a single step.
 * StepAction checks the condition, runs the scripts and the action, then picks the successor,
 * taking open try blocks, loop exits and build stops into account. The run state, the next and
 * current action and the stack of try frames carry over from step to step. Pause, stop and
 * terminate requests change the run state, which the loop reads between actions. Progress leaves
 * as messages on the application's queue.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>

#include "Core/ActionLists/Orvel.Core.ActionLists.ExceptionStack.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Classes.LockList.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EActionListRunnerException);

ITargetRunner::~ITargetRunner() = default;

namespace {

constexpr const char* kUnit = "Orvel.Core.Stepping.Target.Runner";
// DoRun compares with "greater than", so a depth of 100 still runs and 101 is refused.
constexpr int kMaxCallDepth = 100;

// The runner as one of its own bases: an upcast known at compile time, where SharedAs searches
// the class hierarchy at run time (twice for every action).
template <class T>
std::shared_ptr<T> UpcastSelf(TTargetRunner& runner) {
  // The aliasing constructor shares the runner's own reference count, so the result keeps the
  // whole runner alive while pointing at one of its bases. shared_from_this needs a shared_ptr
  // that already owns the runner, which rules out calls from the constructor.
  return std::shared_ptr<T>(runner.shared_from_this(), static_cast<T*>(&runner));
}

// These pauses are process-wide, shared by all runners, and atomic, so a host can change them
// while lists run. This one is the time DoTerminateAction leaves between interrupting a script
// engine and turning to the action itself.
std::atomic<uint32_t> gTerminateSettleMs{10};
// No pause unless a host asks: a console host has no window to let repaint.
std::atomic<uint32_t> gScriptSettleMs{0};
std::atomic<uint32_t> gAfterActionSettleMs{0};

// Runners by number, for the callback a next action holds: a callback that holds only the number
// is kept inside the function object (no heap block each step), and a runner gone is not found.
// Never freed: a runner may outlive the statics at exit.
struct TCallbackRunners {
  std::mutex Lock;
  std::unordered_map<uint64_t, std::weak_ptr<TTargetRunner>> ByNumber;
  // Numbers start at 1, since Last is raised before it is used. That leaves 0 free to mean that a
  // runner has registered no callback, which is what the destructor tests.
  uint64_t Last = 0;
};
TCallbackRunners& CallbackRunners() {
  static auto* runners = new TCallbackRunners;
  return *runners;
}

void SleepMs(uint32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The unsigned char parameter matters: bytes of 128 and above, as in UTF-8 text, would be negative
// where char is signed and would pass as blank. Tabs and other control characters count as blank,
// and so does an empty text, because all_of holds for an empty range.
bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' '; });
}

// Script parameters holding objects are dropped after the event, so that an action does not
// keep itself alive through its own script.
void DropObjectParams(const std::shared_ptr<IKWActionScriptParams>& params) {
  if (!params) return;
  for (int i = 0; i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    // Only interface values are emptied. The callers rely on that: they read SkipAction,
    // ActionResult and Continue back after this has run.
    if (p && p->GetValue().AsInterface()) p->SetValue(Variant());
  }
}

// A script without parameters, or without the named one, is left as it is, so callers can offer a
// value without first asking what the script declares.
void SetParam(const std::shared_ptr<IKWActionScriptParams>& params, const char* name, const Variant& value) {
  if (!params) return;
  if (auto p = params->GetParamByName(name)) p->SetValue(value);
}

// The reading side of SetParam: a missing list or parameter gives an empty Variant instead of an
// error.
Variant GetParam(const std::shared_ptr<IKWActionScriptParams>& params, const char* name) {
  if (!params) return {};
  auto p = params->GetParamByName(name);
  return p ? p->GetValue() : Variant();
}

Variant WrapAction(const std::shared_ptr<IKWAction>& action) {
  Variant wrapped;
  CoreScriptingService()->WrapObject(std::dynamic_pointer_cast<IInterface>(action), false, wrapped);
  return wrapped;
}

// The action as a script-based user action, or nothing. The class record answers first: a cast that
// fails walks the whole hierarchy, and most actions are not script based.
TKWScriptBasedAction* ScriptBased(const std::shared_ptr<IKWAction>& action) {
  TObject* object = action->GetObjectImplmentation();
  if (!object || !object->InheritsFrom(TKWScriptBasedAction::StaticClassInfo())) return nullptr;
  return dynamic_cast<TKWScriptBasedAction*>(object);
}

// The calling action's ID (38 characters) and its run count, as a list's parent instance ID holds them.
void SplitParentInstance(const std::string& parentInstanceID, std::string& id, int& instance) {
  // A text of 39 characters ending in 7 gives the first 38 as the ID and 7 as the instance. With
  // 38 characters or fewer the instance is 0, and a tail that is not a number also gives 0 through
  // the default of StrToIntDef.
  id = parentInstanceID.substr(0, std::min<size_t>(38, parentInstanceID.size()));
  instance = parentInstanceID.size() > 38 ? StrToIntDef(std::string_view(parentInstanceID).substr(38), 0) : 0;
}

// An action without a parent reports instance 0.
int ParentInstance(const std::shared_ptr<IKWAction>& action) {
  auto parent = action->GetParent();
  return parent ? parent->GetRunCount() : 0;
}

// True when `action` is below `ancestor` at any depth (not the ancestor itself).
bool IsInside(const std::shared_ptr<IKWAction>& action, const std::shared_ptr<IKWAction>& ancestor) {
  if (!action || !ancestor) return false;
  for (auto p = action->GetParent(); p; p = p->GetParent())
    if (p.get() == ancestor.get()) return true;
  return false;
}

} // namespace

// ---- TTargetsRunning ---------------------------------------------------------------------------

TTargetsRunning::~TTargetsRunning() {
  std::lock_guard guard(FLock);
  FRunning.clear();
}

// Counts a list in and tells whether it was running already: the first Enter for an ID stores 1
// and returns false, a second one stores 2 and returns true. Each Enter needs its own Leave, or
// the list goes on counting as running.
bool TTargetsRunning::Enter(const std::string& actionListID) {
  std::lock_guard guard(FLock);
  auto it = FRunning.find(actionListID);
  if (it != FRunning.end()) {
    ++it->second;
    return true;
  }
  FRunning.emplace(actionListID, 1);
  return false;
}

void TTargetsRunning::Leave(const std::string& actionListID) {
  std::lock_guard guard(FLock);
  auto it = FRunning.find(actionListID);
  if (it == FRunning.end()) return;
  // The entry is removed at zero, so that the next Enter for this ID finds nothing and answers
  // false again.
  if (--it->second <= 0) FRunning.erase(it);
}

// ---- Construction and configuration ----------------------------------------------------------

TTargetRunner::TTargetRunner(std::shared_ptr<IVariableNameSpace> variableNamespace)
    : TStepperTarget(std::move(variableNamespace)), FRunningList(std::make_shared<TTargetsRunning>()),
      FExceptionBlockStack(std::make_shared<TKWActionExceptionBlockStack>()) {
  // The state object has to exist before the constructor ends, because the methods of this class
  // use State() without testing it for null.
  SetState(std::make_shared<TTargetRunnerState>());
}

TTargetRunner::TTargetRunner(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                             const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<ITargetsRunning>& runningList,
                             const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                             std::shared_ptr<IVariableNameSpace> variableNamespace)
    : TTargetRunner(std::move(variableNamespace)) {
  ORVEL_ASSERT(dependencyChain != nullptr, "ADependencyChain should never be nil.");
  FDependencyChain = dependencyChain;
  // A null list keeps the private one made by the delegated constructor, so the runner has a list
  // to count in either way.
  if (runningList) FRunningList = runningList;
  SetApplication(appInstance);
  FStepper = stepper;
}

TTargetRunner::~TTargetRunner() {
  // A thread still waiting for a command is released.
  FCommandEvent.SetEvent();
  // Zero means that CanTerminateCallback was never asked, so there is no entry to remove. Once the
  // entry is gone, a callback that an action still holds finds no runner and does nothing.
  if (FCallbackNumber) {
    auto& runners = CallbackRunners();
    std::lock_guard guard(runners.Lock);
    runners.ByNumber.erase(FCallbackNumber);
  }
}

void TTargetRunner::SetTerminateSettleMs(uint32_t value) { gTerminateSettleMs.store(value); }

void TTargetRunner::SetScriptSettleMs(uint32_t afterScript, uint32_t afterAfterAction) {
  gScriptSettleMs.store(afterScript);
  gAfterActionSettleMs.store(afterAfterAction);
}

void TTargetRunner::SetApplication(const std::shared_ptr<IKWApplicationInstance>& appInstance) {
  {
    // The instance, its channels and its log receiver change together under one lock, so a thread
    // that takes the lock sees either all the old ones or all the new ones. A null instance clears
    // them all.
    std::lock_guard guard(FRefsLock);
    FApplicationInstance = appInstance;
    FMessageChannel = appInstance ? appInstance->GetActionMessageChannel() : nullptr;
    FVariableMessageChannel = appInstance ? appInstance->GetVariableMessageChannel() : nullptr;
    FLogReceiver = appInstance ? appInstance->GetLogReceiver() : nullptr;
  }
  // Called once the new channel is in place, so that references looked up afterwards are the new
  // ones.
  RefsChanged();
}

void TTargetRunner::SetProject(const std::shared_ptr<IKWProject>& value) {
  // The next action and the target belong to the former project, so both are dropped before the
  // new project is stored.
  SetNextAction(nullptr);
  SetTargetField(nullptr);
  RefsChanged();
  std::lock_guard guard(FRefsLock);
  FProject = value;
}

void TTargetRunner::SetTarget(const std::shared_ptr<ITarget>& value) {
  SetTargetField(value);
  RefsChanged();
  FFatalActionError = false;
}

void TTargetRunner::SetDebugger(const std::shared_ptr<IStepper>& stepper) {
  std::lock_guard guard(FRefsLock);
  FStepper = stepper;
}

void TTargetRunner::SetSyncMethod(const TSyncMethod& value) {
  std::lock_guard guard(FRefsLock);
  FSynchronize = value;
}

TSyncMethod TTargetRunner::GetSyncMethod() {
  std::lock_guard guard(FRefsLock);
  return FSynchronize;
}

std::shared_ptr<IKWProject> TTargetRunner::GetProject() {
  std::lock_guard guard(FRefsLock);
  return FProject;
}

std::shared_ptr<IKWApplicationInstance> TTargetRunner::GetApplicationInstance() {
  std::lock_guard guard(FRefsLock);
  return FApplicationInstance;
}

std::shared_ptr<ITargetDependencyChain> TTargetRunner::GetDependencyChain() {
  std::lock_guard guard(FRefsLock);
  return FDependencyChain;
}

std::shared_ptr<IStepper> TTargetRunner::GetStepper() {
  std::lock_guard guard(FRefsLock);
  return FStepper;
}

std::shared_ptr<ITargetsRunning> TTargetRunner::GetRunningList() {
  std::lock_guard guard(FRefsLock);
  return FRunningList;
}

std::string TTargetRunner::GetErrorActionID() {
  std::lock_guard guard(FRefsLock);
  return FErrorActionID;
}

std::string TTargetRunner::GetErrorActionDescription() { return State()->GetErrorActionDesc(); }
std::string TTargetRunner::GetErrors() { return State()->GetErrorMsgs(); }

std::shared_ptr<IKWAction> TTargetRunner::GetNextAction() {
  std::lock_guard guard(FActionsLock);
  return FNextAction;
}

// The next action is kept twice: in the runner under FActionsLock, and in the state object. The
// state is told after the lock is released, so FActionsLock is not held during a call into another
// object.
void TTargetRunner::SetNextAction(const std::shared_ptr<IKWAction>& action) {
  {
    std::lock_guard guard(FActionsLock);
    FNextAction = action;
  }
  State()->SetNextAction(action);
}

std::shared_ptr<IKWAction> TTargetRunner::GetCurrentAction() const {
  std::lock_guard guard(FActionsLock);
  return FCurrentAction;
}

void TTargetRunner::SetCurrentAction(const std::shared_ptr<IKWAction>& action) {
  {
    std::lock_guard guard(FActionsLock);
    FCurrentAction = action;
  }
  State()->SetCurrentAction(action);
}

// Returns false in two cases: without a root action, where the next action stays as it was, and
// when the root has no executable child, where the next action becomes null.
bool TTargetRunner::TrySetNextActionToFirstAction() {
  auto root = GetTargetRootAction();
  if (!root) return false;
  SetNextAction(root->GetFirstExcutableChildAction());
  return GetNextAction() != nullptr;
}

// Brings the runner back to asStopped from whatever state it is in. The state is written through
// SetTo directly, because SetRunState refuses to leave asInteruptStopped and would leave an
// interrupted runner stuck there.
void TTargetRunner::Reset() {
  SetNextAction(nullptr);
  FLoopAction.reset();
  FLoopNextAction.reset();
  State()->SetTo(asStopped);
  State()->SetBuildStopped(false);
  FFatalActionError = false;
  FExceptionOccurred = false;
  FExitActionList = false;
  FExceptionBlockStack->Clear();
}

// Clears the outcome of an earlier run: the error flags, the run result and the open try frames.
// With resetActions false the actions keep their own status, which is what the commands that start
// from a chosen action ask for.
void TTargetRunner::ResetBuildStatus(bool resetActions) {
  if (resetActions)
    if (auto root = GetTargetRootAction()) root->ResetBuildStatus();
  State()->ResetBuildStatus();
  FExceptionOccurred = false;
  FFatalActionError = false;
  FExitActionList = false;
  SetRunResult(true);
  FExceptionBlockStack->Clear();
}

void TTargetRunner::LockObject(const std::string& lockName) { LockList()->AcquireLock(lockName); }
void TTargetRunner::UnLockObject(const std::string& lockName) { LockList()->ReleaseLock(lockName); }

void TTargetRunner::Synchronize(const std::function<void()>& method) {
  // The delegate is copied out under the lock and called after it, so the method may use the
  // runner's own getters and setters without a deadlock. Without a delegate the method is not
  // called, so a caller cannot count on its having run.
  auto sync = GetSyncMethod();
  if (sync) sync(method);
}

std::string TTargetRunner::GetCurrentActionListID() {
  auto list = GetTarget();
  return list ? list->GetID() : std::string();
}

TSharedText TTargetRunner::GetSharedCurrentActionListID() {
  auto list = GetTarget();
  // Passing no action asks RecordIDs for the texts of the list alone, so repeated calls for the
  // same list hand back the same shared text.
  return list ? RecordIDs(nullptr, list).ListID : TSharedText();
}

// ---- Run states ------------------------------------------------------------------------------

void TTargetRunner::SetRunState(TTargetState value) {
  // Keeps the order of an interrupt: asInteruptStopped is final here, and asInteruptStopping gives
  // way to asInteruptStopped alone. A loop that ends and asks for asStopped, or a pause that
  // arrives late, therefore cannot cover up a terminate request.
  auto current = State()->GetRunState();
  if (current == asInteruptStopped) return;
  if (current == asInteruptStopping && value != asInteruptStopped) return;
  State()->SetTo(value);
}

TTargetRunner::TCheck TTargetRunner::InterruptCheck() {
  // When the stepper has dealt with an interrupt the decision is left to the caller: DoRun reads
  // the next action again right after this call and ends if it is null.
  if (auto stepper = GetStepper(); stepper && InteruptHasOccurred(stepper)) return TCheck::GoOn;
  switch (State()->GetRunState()) {
  // Turns the request into its final state. The build is marked as stopped with a failed result,
  // which is the result SendTargetEndMessage reports for a stopped build.
  case asInteruptStopping:
    SetNextAction(nullptr);
    State()->SetBuildStopped(true);
    State()->SetBuildStoppedResult(false);
    SetRunState(asInteruptStopped);
    SetRunResult(false);
    return TCheck::Leave;
  case asStopping:
    SetNextAction(nullptr);
    return TCheck::Leave;
  // Unlike the two cases above, a pause keeps the next action, since that is where the run
  // continues.
  case asPausing:
    SetRunState(asPaused);
    return TCheck::Leave;
  default:
    return TCheck::GoOn;
  }
}

// ---- The run loop ------------------------------------------------------------------------------

void TTargetRunner::DoRun() {
  // The records this thread posts while the loop runs take the list and queue it keeps.
  const auto self = std::this_thread::get_id();
  // exchange returns the previous owner. For a loop started inside another one on the same thread
  // that is this thread itself, so outerLoop is false and the inner loop leaves the kept list and
  // queue to the outer one. TLoopEnd also does its work when an exception leaves DoRun.
  const bool outerLoop = FLoopThread.exchange(self) != self;
  struct TLoopEnd {
    TTargetRunner& Runner;
    bool Outer;
    ~TLoopEnd() {
      if (!Outer) return;
      Runner.FLoopThread.store(std::thread::id());
      Runner.FLoopRefs = {};
      Runner.FLoopRefsGeneration = 0;
    }
  } loopEnd{*this, outerLoop};
  if (FCallDepth.load() > kMaxCallDepth) {
    static constexpr const char* kLimit = "Error: Call stack limit has been reached!";
    SendTargetMessage(kLimit, TStatusTag::Error);
    // The list fails before any action: the limit is the reason the calling action quotes.
    State()->SetErrorMsgs(kLimit);
    // A false run result keeps the loop below from starting, while the lines after it still set
    // the final state.
    SetRunResult(false);
    SetNextAction(nullptr);
  }
  while (TStepperTarget::GetRunResult() && GetNextAction() && State()->GetRunState() == asRunning) {
    if (InterruptCheck() == TCheck::Leave) break;
    auto next = GetNextAction();
    if (!next) break;
    std::string lockName;
    const bool locked = FIsAsync.load();
    // An asynchronous run holds a named lock for the length of the step, so runners whose actions
    // share a lock ID take turns. The flag is read once, so acquire and release match even if
    // FIsAsync changes during the step.
    if (locked) {
      lockName = next->GetEffectiveLockID();
      LockObject(lockName);
    }
    try {
      // The wait for the lock can be long, so the state is read again. A pause or stop that came
      // in meanwhile keeps the action from starting.
      if (State()->GetRunState() == asRunning) SetRunResult(StepAction(next));
    } catch (...) {
      if (locked) UnLockObject(lockName);
      throw;
    }
    if (locked) UnLockObject(lockName);
    if (InterruptCheck() == TCheck::Leave) break;
    next = GetNextAction();
    // The breakpoint is tested on the action about to run, so the run pauses in front of it. The
    // next action stays set, and a later run or step command continues there.
    if (next && CheckBreakCondition(next)) {
      SendActionBreakPointMessage(next);
      SetRunState(asPaused);
      break;
    }
  }
  // A pause with a good run result is the one case that keeps asPaused. Other ways out ask for
  // asStopped, which SetRunState turns down when an interrupt state is set.
  if (!TStepperTarget::GetRunResult() || State()->GetRunState() != asPaused) SetRunState(asStopped);
  State()->SetRunResult(TStepperTarget::GetRunResult());
}

// Runs one action from its start message to its end message and answers whether the walk may go
// on; DoRun, DoStep and RunSelection make that answer the run result. Three flags must be kept
// apart: actionResult is the action's own outcome, cont says whether the walk goes on in spite of
// a failure, and stepResult is the answer. The body lambda chooses the successor and finish closes
// the step.
bool TTargetRunner::StepAction(const std::shared_ptr<IKWAction>& action) {
  bool skip = false;
  bool cont = false;
  bool actionResult = false;
  bool stepResult = false;
  bool beforeFailed = false;
  auto self = UpcastSelf<IKWActionContext>(*this);
  const TKWActionType type = action->GetActionType();

  SetCurrentAction(action);
  SendStateUpdate();
  // Taken before the action runs, so that StepAction_RunTarget and StepAction_IncludeProject can
  // tell a stop raised during this step from one that was set earlier.
  const bool buildStoppedBefore = State()->GetBuildStopped();

  // Steps up to the choice of the next action; false when the step ends early.
  auto body = [&]() {
    // True for the first exit action of the list alone. If that action turns out to be skipped,
    // the flag is withdrawn further down, while a second exit action met in a finally section
    // leaves the flag of the first one standing.
    const bool exitStartedHere = !FExitActionList.load() && type == atExitActionListAction;
    if (exitStartedHere) FExitActionList = true;
    UpdateExceptionStack(action);

    bool localsFailed = false;
    std::string localsError;
    // A failure here is held back until the action has started and its start message is out, so
    // the error text follows the start of the action it belongs to.
    try {
      action->ResetLocalVariables();
    } catch (const std::exception& e) {
      localsFailed = true;
      localsError = e.what();
    }
    if (auto* scripted = ScriptBased(action))
      scripted->SetScriptDebuggerEnable(FScriptDebuggerEnable.load());

    action->StartAction(self);
    SendActionStartMessage(action);

    if (localsFailed) {
      SetNextAction(nullptr);
      SetRunResult(false);
      action->SetActionStatus(bsError);
      action->SendMessage("Error in Action Local variables : " + localsError, TStatusTag::Error);
      stepResult = false;
      return;
    }
    // A condition that cannot be evaluated ends the step before the terminate window opens.
    // CheckCondition has by then cleared the next action and the run result, and finish still
    // sends the end message.
    if (!CheckCondition(action, skip)) {
      stepResult = false;
      return;
    }

    // The terminate window: a terminate request can take the lock only while the action runs.
    if (!FSafeTerminateInitialised.load()) {
      FSafeTerminateLock.Acquire();
      FSafeTerminateInitialised = true;
    }
    State()->SetCanTerminate(true);
    FSafeTerminateLock.Release();

    bool interrupted = false;
    // Takes the lock back at the end of the window. Acquire waits for a terminate request that is
    // under way, so the step cannot move on while DoTerminateAction is still working on the
    // action. The state flag is lowered after that.
    auto closeWindow = [&]() {
      if (auto next = GetNextAction()) next->SetCanTerminateChanged(nullptr);
      FSafeTerminateLock.Acquire();
      State()->SetCanTerminate(false);
    };
    try {
      SendStateUpdate();
      // Unless an interrupt has cleared it, the next action is still the one being stepped here,
      // because its successor is chosen further down. The callback therefore sits on the running
      // action, and closeWindow takes it off again.
      if (auto next = GetNextAction()) next->SetCanTerminateChanged(CanTerminateCallback());
      // If the script fails, the action is not executed, but the step goes through the failure
      // handling below, so ignoring the failure, the after script and the try blocks apply as for
      // an action that ran and failed.
      if (!skip && type != atCommentAction && !DoBeforeScript(action, skip)) {
        beforeFailed = true;
        stepResult = false;
      }
      // A skipped exit-action-list action exits nothing.
      if (exitStartedHere && skip) FExitActionList = false;

      if (skip || State()->GetRunState() == asStopped || type == atCommentAction) {
        stepResult = true;
        cont = true;
        if (action->GetActionStatus() != bsCompleted && State()->GetIsDebugging()) action->SetActionStatus(bsSkipped);
      } else {
        if (!beforeFailed) stepResult = action->DoExecute();
        actionResult = stepResult;
        State()->SetCurrentActionCanSkipPause(false);
        // The action may have stopped the build while it ran, for instance through a list it
        // called. Its stored result then stands. Otherwise the mark is set here for a stop action
        // or for a parallel group that reports a stop.
        if (State()->GetBuildStopped()) {
          stepResult = State()->GetBuildStoppedResult();
        } else {
          bool stopped = type == atStopAction;
          if (type == atAsyncAction) {
            auto group = std::dynamic_pointer_cast<IKWAsyncGroupAction>(action);
            stopped = group && group->GetBuildStopped();
          }
          State()->SetBuildStopped(stopped);
          State()->SetBuildStoppedResult(stepResult || action->GetIgnoreFailure());
        }
        // A first answer: the after script below receives cont and may change it in either
        // direction.
        cont = stepResult || action->GetIgnoreFailure();
        if (State()->GetRunState() == asInteruptStopped) {
          interrupted = true;
        } else {
          if (!DoAfterScript(action, actionResult, cont)) {
            cont = action->GetIgnoreFailure();
            stepResult = false;
            actionResult = false;
          }
          // An action that fails with its failure ignored, and has no after script, arrives here
          // with actionResult false and cont true: the ignored errors and the errors both go up by
          // one, and the status becomes bsErrorIgnored. Without ignoring, cont is false, the
          // errors alone go up and the status becomes bsError.
          if (!actionResult) {
            if (cont) IncrementIgnoredErrors(action);
            IncrementErrorCount(action);
          }
          if (cont) action->SaveDynamicProperties();
          stepResult = cont;
          if (stepResult && actionResult) {
            // The after script can turn a failure into a success; an error status left from the
            // run is then replaced.
            if (action->GetActionStatus() == bsError) action->SetActionStatus(bsCompleted);
          } else if (stepResult) {
            action->SetActionStatus(bsErrorIgnored);
          } else {
            action->SetActionStatus(bsError);
            {
              std::lock_guard guard(FRefsLock);
              FErrorActionID = action->GetObjectID();
            }
            FErrorActionInstance = action->GetRunCount();
          }
        }
      }
    } catch (...) {
      // The lock has to be taken back on this path too, or the next step would release a lock that
      // it does not hold.
      closeWindow();
      throw;
    }
    closeWindow();
    // After an interrupt no successor is chosen here; the run state decides how the run ends.
    if (interrupted) return;

    // Where the walk goes on.
    SendStateUpdate();
    // Cleared first, because the next action may still be the one that has just run; a handler
    // that ends the walk would otherwise leave it to be run again.
    SetNextAction(nullptr);
    bool handled = false;
    switch (type) {
    case atEndAction:
      StepAction_End(action, handled, stepResult);
      break;
    case atStopAction:
      StepAction_StopBuild(action, handled, stepResult);
      break;
    case atExitActionListAction:
      StepAction_ExitTarget(action, handled, stepResult);
      break;
    case atRunActionListAction:
    case atAsyncAction:
      // A called list, or a branch of a parallel group, that stopped the build ends this list too
      // (or goes on to the finally and end sections of the try blocks around the action).
      StepAction_RunTarget(action, buildStoppedBefore, handled, stepResult);
      break;
    case atExitLoop:
      StepAction_ExitLoop(action, handled, stepResult);
      break;
    case atIncludeProjectAction:
      StepAction_IncludeProject(action, buildStoppedBefore, handled, stepResult);
      break;
    default:
      break;
    }
    if (!handled) {
      const bool framesOpen = FExceptionBlockStack->Depth() > 0;
      if (skip && action->GetActionStatus() == bsCompleted) {
        // The action completed in an earlier pass and is skipped in this one. Its status reads
        // bsSkipped just while GetNextAction is asked, and is put back afterwards, so the earlier
        // outcome stays on record.
        action->SetActionStatus(bsSkipped);
        SetNextAction(action->GetNextAction(self, action));
        action->SetActionStatus(bsCompleted);
      } else if (action->GetIsErrorFatal() && action->GetActionStatus() == bsError) {
        // A fatal error passes the try blocks by: no frame is asked for a retry, a catch or a
        // finally section, and the walk ends here.
        SetNextAction(nullptr);
        SetRunResult(false);
        stepResult = false;
        FFatalActionError = true;
      } else if (stepResult && (skip || cont || action->GetIgnoreFailure())) {
        if (!cont) {
          SetNextAction(framesOpen ? HandleAction_StopBuild(action, TStepperTarget::GetRunResult()) : nullptr);
        } else {
          auto next = action->GetNextAction(self, action);
          SetNextAction(next);
          // No successor while a try block is open means that the walk ran out before the block
          // was closed by its End. The frames are then asked for the sections they still have to
          // run: as a stop when the list is being left or the build has stopped, otherwise as an
          // exception.
          if (!next && framesOpen) {
            if (type == atExitActionListAction || State()->GetBuildStopped()) {
              next = HandleAction_StopBuild(action, TStepperTarget::GetRunResult());
              SetNextAction(next);
              if (next) stepResult = true;
            } else {
              next = HandleAction_RaiseException(action);
              SetNextAction(next);
              stepResult = next ? true : (TStepperTarget::GetRunResult() && FExceptionOccurred.load());
            }
          } else if (!next) {
            stepResult = TStepperTarget::GetRunResult() && !FExceptionOccurred.load();
          }
        }
      } else {
        // The failure is not tolerated, so it is raised. A retry or a section of an open try block
        // becomes the next action; with neither the step answers false, which ends the run.
        auto next = HandleAction_RaiseException(action);
        SetNextAction(next);
        stepResult = next != nullptr;
      }
    }

    if (!actionResult && !action->GetIgnoreFailure()) {
      State()->SetErrorMsgs(action->GetFailureReason());
      // The description leaves the engine: passwords in it are masked.
      State()->SetErrorActionDesc(action->SafeExpandExpression(action->GetErrorActionDescription(), false));
    }
  };

  // Runs after success, failure and exception alike, so an action whose step has begun also gets
  // its end message. UpdateCallStack needs the successor, so this comes after the choice made in
  // body. A pause with nothing left to run becomes a stop.
  auto finish = [&]() {
    const bool endResult = actionResult || action->GetIgnoreFailure();
    action->EndAction(endResult);
    SendActionEndMessage(action, endResult);
    UpdateCallStack(GetNextAction());
    if (!GetNextAction() && State()->GetRunState() == asPaused) SetRunState(asStopped);
    SetCurrentAction(nullptr);
  };

  try {
    body();
  } catch (...) {
    // A second exception while closing the step is swallowed, so that the first one, which tells
    // what went wrong, reaches the caller.
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
  return stepResult;
}

// Registers the runner and builds the callback on first use, then returns the same object for
// later steps. The registry holds a weak reference, so being registered does not keep a runner
// alive.
const TCanTerminateChangedCallback& TTargetRunner::CanTerminateCallback() {
  if (!FCanTerminateCallback) {
    auto& runners = CallbackRunners();
    {
      std::lock_guard guard(runners.Lock);
      FCallbackNumber = ++runners.Last;
      runners.ByNumber.emplace(FCallbackNumber, UpcastSelf<TTargetRunner>(*this));
    }
    FCanTerminateCallback = [number = FCallbackNumber](bool canTerminate) {
      // Lives outside the locked block. Should this become the last reference, releasing it runs
      // the destructor, which takes the same lock; inside the block that would be a deadlock.
      std::shared_ptr<TTargetRunner> runner;
      {
        auto& runners = CallbackRunners();
        std::lock_guard guard(runners.Lock);
        if (auto it = runners.ByNumber.find(number); it != runners.ByNumber.end()) runner = it->second.lock();
      }
      if (runner) runner->OnNextActionCanTerminateChanged(canTerminate);
    };
  }
  return FCanTerminateCallback;
}

void TTargetRunner::OnNextActionCanTerminateChanged(bool /*canTerminate*/) {
  State()->SetNextAction(GetNextAction());
  SendStateUpdate();
}

void TTargetRunner::IncrementErrorCount(const std::shared_ptr<IKWAction>& action) {
  // Both variables are counted up the same way: 3 becomes 4, and a text that is not a number
  // counts as 0 and becomes 1. A variable that is empty or null is left alone, so no counter comes
  // into being here.
  for (const char* name : {"KWERRORCOUNT", "KWBUILDERRORS"}) {
    Variant value = action->GetVariableValue(name);
    if (value.IsEmptyOrNull()) continue;
    action->SetVariable(name, Variant(StrToIntDef(VarToStr(value), 0) + 1));
  }
}

void TTargetRunner::IncrementIgnoredErrors(const std::shared_ptr<IKWAction>& action) {
  for (const char* name : {"KWIGNOREDERRORS", "KWIGNOREDBUILDERRORS"}) {
    Variant value = action->GetVariableValue(name);
    // Differs from IncrementErrorCount: an empty value counts as 0 and becomes 1 here, and null
    // alone is passed over.
    if (value.IsNull()) continue;
    int count = value.IsEmpty() ? 0 : StrToIntDef(VarToStr(value), 0);
    action->SetVariable(name, Variant(count + 1));
  }
}

// Keeps the path of open actions and reports those whose children are done, innermost first. With
// the stack [B, A] and a new action C below B, A is reported and popped, B stays because C is its
// child, and C is pushed, giving [B, C]. An action already on top is not pushed again, and null
// reports and removes all entries.
void TTargetRunner::UpdateCallStack(const std::shared_ptr<IKWAction>& action) {
  const bool isTop = action && !FCallStack.empty() && FCallStack.back().get() == action.get();
  if (action) {
    while (!FCallStack.empty() && !FCallStack.back()->IsChildAction(action)) {
      if (FCallStack.back().get() == action.get()) break;
      auto top = FCallStack.back();
      SendActionChildrenDoneMessage(top, top->GetActionStatus() != bsError);
      FCallStack.pop_back();
    }
    if (!isTop) FCallStack.push_back(action);
  } else {
    while (!FCallStack.empty()) {
      auto top = FCallStack.back();
      SendActionChildrenDoneMessage(top, top->GetActionStatus() != bsError);
      FCallStack.pop_back();
    }
  }
}

// ---- Try blocks and steering -----------------------------------------------------------------

void TTargetRunner::UpdateExceptionStack(const std::shared_ptr<IKWAction>& action) {
  switch (action->GetActionType()) {
  case atTryAction:
    // On a retry the frame of the first attempt is still on the stack, so a frame is pushed just
    // when the retry count is 0. A second push would leave one more frame than there are End
    // actions to pop it.
    if (action->GetRetryCount() == 0) {
      FExceptionBlockStack->PushTry(action);
      FExceptionOccurred = false;
    }
    break;
  case atCatchAction:
    // Entering the catch section clears the failure, both the run result and the exception flag,
    // so what follows is judged on its own. A catch without an open frame is marked as a fatal
    // error.
    if (auto frame = FExceptionBlockStack->Peek()) {
      frame->StartBlock(action);
      SetRunResult(true);
      FExceptionOccurred = false;
    } else {
      FFatalActionError = true;
    }
    break;
  case atFinallyAction:
    if (auto frame = FExceptionBlockStack->Peek()) {
      // The finally section also runs when the build was stopped inside the block, so the stop
      // mark is lifted for it. StepAction_End sets the mark again from the frame's GetStopOccurred
      // when it pops the frame.
      State()->SetBuildStopped(false);
      State()->SetBuildStoppedResult(true);
      frame->StartBlock(action);
    } else {
      FFatalActionError = true;
    }
    break;
  case atEndAction:
    if (FExceptionBlockStack->Depth() == 0) {
      FFatalActionError = true;
    } else if (auto end = std::dynamic_pointer_cast<IKWEndAction>(action)) {
      // Brings back what the block had put off. An exception or a stop held by the End action is
      // added to the current flags, and a failed result stays failed; none of the three can be
      // cleared by these lines.
      FExceptionOccurred = FExceptionOccurred.load() || end->GetException();
      State()->SetBuildStopped(State()->GetBuildStopped() || end->GetStopBuild());
      SetRunResult(TStepperTarget::GetRunResult() && end->GetRunResult());
    }
    break;
  default:
    break;
  }
}

// Decides where the walk goes when a try block closes. With nothing pending the frame is popped
// and handled stays false, so StepAction picks the ordinary successor. An exit from the loop or
// the list, a stopped build and an exception are each passed on to the blocks around this one, and
// a stop is looked at before an exception.
void TTargetRunner::StepAction_End(const std::shared_ptr<IKWAction>& action, bool& handled, bool& stepResult) {
  auto end = std::dynamic_pointer_cast<IKWEndAction>(action);
  const bool framesOpen = FExceptionBlockStack->Depth() > 0;
  if (stepResult && !State()->GetBuildStopped() && !FExceptionOccurred.load()) {
    if (!FExitActionList.load() && !FExitingLoop.load()) {
      // The pop comes before StepAction counts the open frames. A list that ends right after its
      // outermost End is therefore not taken for one that broke off inside a try block.
      if (auto frame = FExceptionBlockStack->Pop()) {
        FExceptionOccurred = frame->ExceptionOccurred();
        State()->SetBuildStopped(frame->GetStopOccurred());
      }
      return;
    }
    if (!FExitActionList.load()) {
      // The block is done; the loop exit goes on through the blocks around it.
      FExceptionBlockStack->Pop();
      SetNextAction(UnwindTryBlock(FLoopNextAction, action));
      handled = true;
      return;
    }
    if (framesOpen) {
      auto next = HandleAction_ExitActionList(action);
      SetNextAction(next);
      stepResult = next ? true : TStepperTarget::GetRunResult();
    } else {
      stepResult = TStepperTarget::GetRunResult();
    }
    handled = true;
    return;
  }
  if (State()->GetBuildStopped()) {
    if (framesOpen) {
      // HandleAction_StopBuild drops the frame of this End first, so the answer comes from the
      // blocks around it.
      SetNextAction(HandleAction_StopBuild(action, TStepperTarget::GetRunResult()));
      if (end) {
        State()->SetBuildStopped(end->GetStopBuild());
        State()->SetBuildStoppedResult(end->GetRunResult());
      }
      action->SetActionStatus(bsCompleted);
      // The depth is read again because the call above may have emptied the stack. With a frame
      // left the step succeeds, so that the loop reaches that block's section; with none left the
      // stored result of the stop is the answer.
      stepResult = FExceptionBlockStack->Depth() > 0 ? true : State()->GetBuildStoppedResult();
    } else {
      stepResult = TStepperTarget::GetRunResult();
    }
    handled = true;
    return;
  }
  if (FExceptionOccurred.load()) {
    SetRunResult(false);
    if (framesOpen) {
      auto next = HandleAction_RaiseException(action);
      SetNextAction(next);
      stepResult = next != nullptr;
    } else {
      stepResult = false;
    }
    handled = true;
  }
}

void TTargetRunner::StepAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool& handled, bool& stepResult) {
  if (action->GetActionStatus() == bsSkipped) return;
  SetRunResult(stepResult);
  auto next = HandleAction_StopBuild(action, stepResult);
  SetNextAction(next);
  // With a try block open the walk goes on to its finally or end section. Otherwise the list
  // ends here with the stop action's own result: the step answers it, since the run loop makes
  // the step's answer the run result (a stop with a successful result ends the run successfully).
  if (next) stepResult = true;
  handled = true;
}

void TTargetRunner::StepAction_ExitTarget(const std::shared_ptr<IKWAction>& action, bool& handled, bool& /*stepResult*/) {
  if (action->GetActionStatus() == bsSkipped) return;
  SetNextAction(HandleAction_ExitActionList(action));
  handled = true;
}

void TTargetRunner::StepAction_RunTarget(const std::shared_ptr<IKWAction>& action, bool buildStoppedBefore, bool& handled,
                                         bool& stepResult) {
  // An unchanged mark means that no stop came out of this step, so handled stays false and
  // StepAction picks the successor.
  if (State()->GetBuildStopped() == buildStoppedBefore) return;
  auto next = HandleAction_StopBuild(action, State()->GetBuildStoppedResult());
  SetNextAction(next);
  if (next) stepResult = true;
  handled = true;
}

void TTargetRunner::StepAction_IncludeProject(const std::shared_ptr<IKWAction>& action, bool buildStoppedBefore,
                                              bool& handled, bool& stepResult) {
  if (State()->GetBuildStopped() == buildStoppedBefore) return;
  if (State()->GetBuildStopped() && action->GetIgnoreFailure()) {
    // The included project's stop ends at the include action.
    State()->SetBuildStopped(false);
    State()->SetBuildStoppedResult(true);
    stepResult = true;
    // handled stays false, so the walk goes on behind the include action as after a project that
    // simply ended.
    return;
  }
  SetNextAction(HandleAction_StopBuild(action, State()->GetBuildStoppedResult()));
  stepResult = true;
  handled = true;
}

void TTargetRunner::StepAction_ExitLoop(const std::shared_ptr<IKWAction>& /*action*/, bool& handled, bool& stepResult) {
  // An exit action that failed, or that runs while an exception or a stop is pending, does not
  // leave the loop here; the common path in StepAction deals with it.
  if (!stepResult || FExceptionOccurred.load() || State()->GetBuildStopped()) return;
  FExitingLoop = true;
  SetNextAction(HandleExitLoop());
  handled = true;
}

void TTargetRunner::ResetRootChildren() {
  if (auto root = GetTargetRootAction()) root->ResetChildrenAtRuntime(false);
}

// Finds where the walk goes after a failure; null means that no block takes it. A failure at an
// End belongs to the block outside, so that End's own frame is dropped first. The innermost try is
// then repeated while it has attempts left. After that the frames are asked from the inside out,
// and one without an answer is popped.
std::shared_ptr<IKWAction> TTargetRunner::HandleAction_RaiseException(const std::shared_ptr<IKWAction>& action) {
  FExceptionOccurred = true;
  auto current = GetCurrentAction();
  const std::string errorDesc = current ? current->SafeExpandExpression(current->GetErrorActionDescription(), false) : "";
  const std::string errors = current ? current->GetErrors() : "";
  std::shared_ptr<IKWAction> found;
  if (FExceptionBlockStack->Depth() > 0) {
    if (action && action->GetActionType() == atEndAction) FExceptionBlockStack->Pop();
    if (auto frame = FExceptionBlockStack->Peek()) {
      auto tryAction = frame->GetTryAction();
      tryAction->ResetChildrenAtRuntime(false);
      // With a maximum of 2 the count goes from 0 to 1 and from 1 to 2, and the third failure goes
      // on to the handlers: three runs in all. The early return leaves the frame on the stack,
      // where the repeated try expects it.
      if (tryAction->GetRetryCount() < tryAction->GetMaxRetryAttempts()) {
        tryAction->SetRetryCount(tryAction->GetRetryCount() + 1);
        return tryAction;
      }
      while (auto top = FExceptionBlockStack->Peek()) {
        found = top->HandleException(errorDesc, errors);
        FExceptionOccurred = top->ExceptionOccurred();
        if (found) break;
        FExceptionBlockStack->Pop();
      }
    }
  }
  if (!found) ResetRootChildren();
  return found;
}

// Asks the frames from the inside out for a section that still has to run when the build stops;
// there is no retry here. The stop mark is copied from each frame asked, so it ends up as reported
// by the last of them, and with no frame it is not touched. Null means that the list ends.
std::shared_ptr<IKWAction> TTargetRunner::HandleAction_StopBuild(const std::shared_ptr<IKWAction>& action, bool runResult) {
  ResetRootChildren();
  std::shared_ptr<IKWAction> found;
  if (FExceptionBlockStack->Depth() > 0) {
    if (action && action->GetActionType() == atEndAction) FExceptionBlockStack->Pop();
    while (auto top = FExceptionBlockStack->Peek()) {
      found = top->HandleStopBuild(runResult);
      State()->SetBuildStopped(top->GetStopOccurred());
      if (found) break;
      FExceptionBlockStack->Pop();
    }
  }
  return found;
}

// Asks the frames in the same order as for a stop, but leaves the stop mark alone. The frame that
// answers stays on the stack, because its own End pops it later.
std::shared_ptr<IKWAction> TTargetRunner::HandleAction_ExitActionList(const std::shared_ptr<IKWAction>& action) {
  ResetRootChildren();
  std::shared_ptr<IKWAction> found;
  if (FExceptionBlockStack->Depth() > 0) {
    if (action && action->GetActionType() == atEndAction) FExceptionBlockStack->Pop();
    while (auto top = FExceptionBlockStack->Peek()) {
      found = top->HandleAction_ExitActionList();
      if (found) break;
      FExceptionBlockStack->Pop();
    }
  }
  return found;
}

std::shared_ptr<IKWAction> TTargetRunner::HandleExitLoop() {
  auto current = GetCurrentAction();
  auto exitLoop = std::dynamic_pointer_cast<IKWExitLoopAction>(current);
  if (!exitLoop) throw Exception("HandleExitLoopFromTryBlock called on non Exit Loop Action");
  FLoopAction = exitLoop->GetLoopAction();
  ORVEL_ASSERT(FLoopAction != nullptr, std::string("Exit Loop action without a loop (") + kUnit + ")");
  auto loop = FLoopAction;
  // The action behind the loop is determined before the loop's children are reset. It is kept in a
  // member because the unwinding can take several steps: each End met on the way passes it to
  // UnwindTryBlock again.
  FLoopNextAction = current->GetNextAction(UpcastSelf<IKWActionContext>(*this), current);
  auto answer = UnwindTryBlock(FLoopNextAction, current);
  loop->ResetChildrenAtRuntime(true);
  return answer;
}

// Leaving a loop from `from`: the try blocks inside the loop still run their remaining sections.
// The innermost such block is entered at its next section after `from` (catch, finally, end); the
// block keeps its frame, so that its sections run as usual, and its End continues the unwinding.
// A block that has no section left is dropped and the next outer one is asked. With no block left
// inside the loop the walk goes to `target`, the action after the loop.
std::shared_ptr<IKWAction> TTargetRunner::UnwindTryBlock(std::shared_ptr<IKWAction> target,
                                                         const std::shared_ptr<IKWAction>& from) {
  while (true) {
    auto frame = FExceptionBlockStack->Peek();
    // A frame whose try action is not inside the loop ends the search: the loop exit does not
    // leave that block, so its sections are still to come in the ordinary way.
    if (!target || !frame || !IsInside(frame->GetTryAction(), FLoopAction)) break;
    auto catchAction = frame->GetCatchAction();
    auto finallyAction = frame->GetFinallyAction();
    auto endAction = frame->GetEndAction();
    std::shared_ptr<IKWAction> answer;
    // From the try section of a block that has a finally but no catch, the answer is the finally
    // action; from the finally section it is the End. When `from` lies in none of the sections
    // there is no answer, and the frame is popped below.
    if (IsInside(from, frame->GetTryAction())) answer = catchAction ? catchAction : finallyAction ? finallyAction : endAction;
    else if (catchAction && IsInside(from, catchAction)) answer = finallyAction ? finallyAction : endAction;
    else if (finallyAction && IsInside(from, finallyAction)) answer = endAction;
    FExceptionOccurred = frame->ExceptionOccurred();
    if (answer) return answer;
    FExceptionBlockStack->Pop();
  }
  // The target came in by value, so clearing the member, which is what callers pass, does not
  // clear the answer. Both resets close the loop exit, and the next End is treated as an ordinary
  // one.
  FLoopNextAction.reset();
  FExitingLoop = false;
  return target;
}

// ---- Breakpoints, commands and stepping --------------------------------------------------------

bool TTargetRunner::CheckBreakCondition(const std::shared_ptr<IKWAction>& action) {
  // The breakpoint's own condition is evaluated last, just when breakpoints are on and this one is
  // enabled.
  if (!FEnableBreakPoints.load() || !action) return false;
  auto breakPoint = action->GetBreakPoint();
  if (!breakPoint || !breakPoint->GetEnabled()) return false;
  return breakPoint->Evaluate(action);
}

// Has to follow DoRun or DoStep, since the state they leave decides whether the end of the list or
// a pause is announced. For a pause the next action also gets the breakpoint status through
// SendBuildPausingMessage.
void TTargetRunner::ClosingMessages() {
  if (State()->GetIsFinished()) SendTargetEndMessage();
  if (State()->GetRunState() == asPaused) SendBuildPausingMessage(GetNextAction());
}

void TTargetRunner::ProcessInitialStepMode(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                                           const std::shared_ptr<IKWAction>& firstAction) {
  // Without a given action the first executable child is taken. A list without children returns
  // quietly, while one whose children are all not executable throws. A breakpoint on the first
  // action pauses before anything has run; otherwise StartFrom takes over.
  auto first = firstAction;
  if (!first) {
    auto root = GetTargetRootAction();
    if (!root || !root->GetHasChildActions()) return;
    first = root->GetFirstExcutableChildAction();
  }
  if (!first) throw Exception("ProcessInitialStepMode - first action is nil");
  if (CheckBreakCondition(first)) {
    SetNextAction(first);
    UpdateCallStack(first);
    SendTargetStartMessage();
    SendActionBreakPointMessage(first);
    SetRunState(asPaused);
    return;
  }
  StartFrom(stepper, stepMode, first);
}

// From the stopped state with the next action set: pauses at its breakpoint or runs the loop.
void TTargetRunner::StartRunFromStopped() {
  auto next = GetNextAction();
  if (!next) return;
  UpdateCallStack(next);
  // The list start is announced also when the run pauses at once, so its end never comes alone.
  SendTargetStartMessage();
  if (CheckBreakCondition(next)) {
    SetRunState(asPaused);
    SendActionBreakPointMessage(next);
    return;
  }
  // DoRun ends at once in any state but asRunning, so the state is set first.
  SetRunState(asRunning);
  DoRun();
  ClosingMessages();
}

void TTargetRunner::HandleCommandRun(const std::shared_ptr<IStepper>& /*stepper*/) {
  switch (State()->GetRunState()) {
  case asStopped: {
    ResetBuildStatus(true);
    State()->SetBuildStopped(false);
    auto root = GetTargetRootAction();
    if (root && root->GetHasChildActions()) SetNextAction(root->GetFirstExcutableChildAction());
    StartRunFromStopped();
    break;
  }
  case asPaused:
    // Neither the statuses nor the try frames are reset here, so the run goes on inside the blocks
    // in which it was paused.
    if (auto next = GetNextAction()) {
      SendBuildContinuingMessage(next);
      SetRunState(asRunning);
      DoRun();
    }
    ClosingMessages();
    break;
  default:
    throw EActionListRunnerException("TTargetRunner.Run Called when not stopped or paused!");
  }
}

void TTargetRunner::HandleCommandRunFrom(const std::shared_ptr<IStepper>& /*stepper*/,
                                         const std::shared_ptr<IKWAction>& action) {
  auto root = GetTargetRootAction();
  const bool hasChildren = root && root->GetHasChildActions();
  switch (State()->GetRunState()) {
  case asStopped:
    ResetBuildStatus(false);
    State()->SetBuildStopped(false);
    FExitActionList = false;
    if (hasChildren) SetNextAction(action);
    StartRunFromStopped();
    break;
  case asPaused:
    if (hasChildren) SetNextAction(action);
    if (auto next = GetNextAction()) {
      UpdateCallStack(next);
      SendBuildContinuingMessage(next);
      SetRunState(asRunning);
      DoRun();
      ClosingMessages();
    }
    break;
  default:
    throw EActionListRunnerException("TTargetRunner.RunFrom Called when not stopped");
  }
}

void TTargetRunner::StepFrom(const std::shared_ptr<IKWAction>& action, const char* wrongStateText) {
  switch (State()->GetRunState()) {
  case asStopped: {
    ResetBuildStatus(false);
    auto root = GetTargetRootAction();
    if (root && root->GetHasChildActions()) SetNextAction(action);
    StepFromStopped();
    break;
  }
  case asPaused:
    SetNextAction(action);
    StepWhilePaused();
    break;
  default:
    throw EActionListRunnerException(wrongStateText);
  }
}

// A step from the stopped state stops at its first action: nothing runs yet.
void TTargetRunner::StepFromStopped() {
  auto next = GetNextAction();
  if (!next) return;
  UpdateCallStack(next);
  SendTargetStartMessage();
  SendActionBreakPointMessage(next);
  SetRunResult(true);
  SetRunState(asPaused);
}

void TTargetRunner::StepWhilePaused() {
  auto next = GetNextAction();
  if (!next) return;
  SendBuildContinuingMessage(next);
  // asStepping keeps a single step apart from a run: the loop in DoRun needs asRunning, while
  // DoStep calls StepAction once and then turns the state into asPaused or asStopped.
  SetRunState(asStepping);
  DoStep();
  ClosingMessages();
}

void TTargetRunner::HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& /*stepper*/,
                                              const std::shared_ptr<IKWAction>& action) {
  StepFrom(action, "TTargetRunner.StepFrom Called when not stopped or paused!");
}

void TTargetRunner::HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& /*stepper*/,
                                              const std::shared_ptr<IKWAction>& action) {
  StepFrom(action, "TTargetRunner.StepFrom Called when not stopped or paused!");
}

// Both commands run the next action as a whole and pause at its successor.
void TTargetRunner::HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) { HandleCommandStepOver(stepper); }

void TTargetRunner::HandleCommandStepOver(const std::shared_ptr<IStepper>& /*stepper*/) {
  switch (State()->GetRunState()) {
  case asStopped: {
    ResetBuildStatus(true);
    auto root = GetTargetRootAction();
    if (root && root->GetHasChildActions()) SetNextAction(root->GetFirstExcutableChildAction());
    StepFromStopped();
    break;
  }
  case asPaused:
    StepWhilePaused();
    break;
  default:
    throw EActionListRunnerException("TTargetRunner.Run Called when not stopped or paused!");
  }
}

void TTargetRunner::DoStep() {
  auto next = GetNextAction();
  if (!next) return;
  SetRunResult(StepAction(next));
  // A good step pauses in front of the next action; a failed one, or one after which the list is
  // finished or stopped, asks for asStopped. SetRunState still holds on to an interrupt state in
  // both cases.
  if (TStepperTarget::GetRunResult() && !State()->GetIsFinished() && !State()->GetIsStopped()) SetRunState(asPaused);
  else SetRunState(asStopped);
}

TSteppingCommand TTargetRunner::WaitForCommand() {
  FCommandEvent.WaitFor(INFINITE);
  return FStepperCommand.load();
}

// The command is stored before the event is set, because the thread in WaitForCommand reads it as
// soon as it wakes. A command handed over before that read replaces the earlier one.
void TTargetRunner::HandOver(TSteppingCommand command) {
  FStepperCommand = command;
  FCommandEvent.SetEvent();
}

// Goes straight to the end of an interrupt, with no state in between: the cleared next action
// leaves the loop nothing to run, and the failed stop result is what the end message reports.
void TTargetRunner::HandleInteruptWithStop(const std::shared_ptr<IStepper>& /*stepper*/) {
  SetNextAction(nullptr);
  State()->SetBuildStopped(true);
  State()->SetBuildStoppedResult(false);
  SetRunState(asInteruptStopped);
  SetRunResult(false);
  SendStateUpdate();
}

// asPausing is a request. InterruptCheck turns it into asPaused between two actions, so a running
// action is not cut short. The command is handed over also when the run is already paused.
void TTargetRunner::InteruptWithPause() {
  auto state = State()->GetRunState();
  if (state != asPaused && state != asPausing) SetRunState(asPausing);
  HandOver(TSteppingCommand::Pause);
}

// What a stop has to do depends on the state. For a paused or stepping run the waiting action goes
// back to bsReady and its breakpoint is announced as ended; for a running one the current action
// is told to stop.
void TTargetRunner::InteruptWithStop() {
  auto state = State()->GetRunState();
  if (state == asPaused || state == asStepping) {
    if (auto next = GetNextAction()) {
      next->SetActionStatus(bsReady);
      SendActionEndBreakPointMessage(next);
    }
  } else if (state == asRunning) {
    auto current = GetCurrentAction();
    if (current && (current->GetActionStatus() == bsRunning || current->GetIsPausingAfterRun())) {
      // An action that throws while it is told to stop must not keep the command below from being
      // handed over, or a waiting thread would not wake.
      try {
        current->StopSignalled();
      } catch (...) {
      }
    }
  }
  HandOver(TSteppingCommand::Stop);
}

void TTargetRunner::InteruptWithTerminateAction() {
  DoTerminateAction();
  HandOver(TSteppingCommand::TerminateAction);
}

void TTargetRunner::InteruptWithSkipPauseInterval() {
  if (auto current = GetCurrentAction()) current->SkipPause();
  HandOver(TSteppingCommand::SkipPauseInterval);
}

// Ends the current action while a step is inside it. This works just within the terminate window,
// when the state flag is set and the lock is free. TryAcquire does not wait: if the step holds the
// lock, the request does nothing.
void TTargetRunner::DoTerminateAction() {
  auto current = GetCurrentAction();
  if (!State()->GetCanTerminate() || !current || !FSafeTerminateLock.TryAcquire()) return;
  struct TRelease {
    TTerminateLock& Lock;
    // Released on leaving the method, after the state has become asInteruptStopping. A step that
    // waits for the lock in closeWindow therefore goes on with the request already visible to
    // InterruptCheck.
    ~TRelease() { Lock.Release(); }
  } release{FSafeTerminateLock};
  auto provider = TCoreScripting::Provider();
  auto interruptEngine = [&]() {
    if (auto engine = provider->GetEngineForAction(current); engine && engine->IsRunning()) engine->InterruptScript();
  };
  // The engine of a script-based action is left alone until the action has had its chance to
  // terminate. For other actions a script still running is interrupted before the pause, and once
  // more at the end.
  if (!ScriptBased(current)) interruptEngine();
  SleepMs(gTerminateSettleMs.load());
  // Read after the pause, because the action may have gone on or ended in the meantime.
  auto status = current->GetActionStatus();
  if ((status == bsRunning || status == bsCompleted) && current->GetCanTerminate()) current->TerminateAction();
  interruptEngine();
  SetRunState(asInteruptStopping);
}

void TTargetRunner::StopSignalled() {
  switch (State()->GetRunState()) {
  case asPaused:
    if (auto next = GetNextAction()) next->SetActionStatus(bsReady);
    // A paused run has no step under way that could finish the interrupt, so it goes to the final
    // state at once. A running or stepping one gets asInteruptStopping below, and InterruptCheck
    // in the run loop completes it.
    SetRunState(asInteruptStopped);
    SendActionEndBreakPointMessage(GetNextAction());
    break;
  case asStepping:
  case asRunning:
    SetRunState(asInteruptStopping);
    if (auto current = GetCurrentAction(); current && current->GetActionStatus() == bsRunning) {
      try {
        current->StopSignalled();
      } catch (...) {
      }
    }
    break;
  default:
    break;
  }
}

void TTargetRunner::RunSelection(const std::vector<std::shared_ptr<IKWAction>>& actions) {
  if (State()->GetRunState() != asStopped) throw EActionListRunnerException("TTargetRunner.RunFrom Called when not stopped");
  // Breakpoints are off for the length of this call. TRestore puts the former setting back on
  // return and on an exception.
  const bool breakPoints = FEnableBreakPoints.exchange(false);
  struct TRestore {
    std::atomic<bool>& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FEnableBreakPoints, breakPoints};
  ResetBuildStatus(true);
  if (actions.empty()) return;
  SetRunState(asRunning);
  SendTargetStartMessage();
  // The given vector decides the order, not the action tree: a successor chosen by StepAction is
  // overwritten on the next turn. Actions that run another list enter the call stack but are not
  // stepped.
  for (const auto& action : actions) {
    SetNextAction(action);
    UpdateCallStack(action);
    if (action->GetActionType() != atRunActionListAction) SetRunResult(StepAction(action));
    if (!TStepperTarget::GetRunResult() || State()->GetRunState() != asRunning) break;
  }
  SetRunState(asStopped);
  SendTargetEndMessage();
}

// ---- Condition and script events ----------------------------------------------------------------

std::shared_ptr<IKWActionScriptEngine> TTargetRunner::GetScriptEngine(const std::shared_ptr<IKWAction>& action,
                                                                      const std::string& language) {
  // Hands out an engine bound to the action, or null when the language has none. An engine taken
  // here goes back through ReleaseScriptEngine, which unbinds the action first, so an engine
  // returned to the provider does not refer to it any more.
  auto engine = TCoreScripting::Provider()->GetScriptEngine(language, false);
  if (!engine) return nullptr;
  engine->SetAction(action);
  engine->SetDisableDebugger(!FScriptDebuggerEnable.load());
  return engine;
}

void TTargetRunner::ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine) {
  // Null is accepted, so CheckCondition can release without asking whether it got as far as having
  // an engine.
  if (!engine) return;
  engine->SetAction(nullptr);
  TCoreScripting::Provider()->ReleaseScriptEngine(engine, true);
}

// Gives two answers: the return value tells whether the condition could be evaluated, and skip
// whether it came out false. Without a condition it returns true and leaves skip alone. On an
// error the run result becomes false and the next action null, so the list ends here even for an
// action whose failures are ignored.
bool TTargetRunner::CheckCondition(const std::shared_ptr<IKWAction>& action, bool& skip) {
  if (!action->MayHaveScript("Condition")) return true;
  auto condition = action->GetCondition();
  if (!condition || IsBlankText(condition->GetScript())) return true;
  const std::string language = condition->GetScriptLanguage();
  const bool quiet = action->GetSuppressStatusMessages();
  bool answer = true;
  std::shared_ptr<IKWActionScriptEngine> engine;
  try {
    if (!quiet) {
      action->StartMessageGroup("Execute Condition (" + language + ")", gtExecuteCondition, TStatusTag::Information);
      action->SendMessage("Condition : " + condition->GetScript(), TStatusTag::Information);
    }
    engine = GetScriptEngine(action, language);
    if (!engine) throw Exception("No script engine was available for language : " + language);
    engine->SetDisableDebugger(true); // conditions never stop in the script debugger
    skip = !engine->Evaluate(condition->GetName());
    if (!quiet) {
      if (skip) action->SendMessage("Action Skipped because Condition evaluated to False", TStatusTag::Information);
      else action->SendMessage("Condition evaluated to True", TStatusTag::Success);
    }
    action->EndMessageGroup(TStatusTag::Information);
  } catch (const std::exception& e) {
    // The condition's message group is left open, as the log has always shown it.
    answer = false;
    skip = true;
    action->SendMessage("Error In Execute Condition (" + language + ") " + action->GetDescription() + " : " + e.what(),
                        TStatusTag::Error);
    SetRunResult(false);
    SetNextAction(nullptr);
  }
  ReleaseScriptEngine(engine);
  if (!answer) {
    SetNextAction(nullptr);
    action->SetActionStatus(bsReady);
  }
  return answer;
}

bool TTargetRunner::DoBeforeScript(const std::shared_ptr<IKWAction>& action, bool& skip) {
  if (!action->MayHaveScript("BeforeAction")) return true;
  auto script = action->GetScriptByName("BeforeAction");
  if (!script || IsBlankText(script->GetScript())) return true;
  auto params = script->GetParams();
  // skip travels both ways: the script finds the present value as SkipAction and may change it,
  // and the value is read back once the script has run.
  SetParam(params, "SkipAction", Variant(skip));
  SetParam(params, "Action", WrapAction(action));
  Variant result;
  std::string errorText;
  bool ran = false;
  try {
    // When this answers false, skip keeps its value, so the step treats the action as failed and
    // not as skipped.
    ran = ExecuteScript(action, "BeforeAction", result, errorText);
  } catch (...) {
    // Emptied on this path too, or the script's parameters would go on holding the action after
    // the exception.
    DropObjectParams(params);
    throw;
  }
  DropObjectParams(params);
  if (ran) {
    skip = GetParam(params, "SkipAction").AsBoolean();
    SleepMs(gScriptSettleMs.load());
    return true;
  }
  action->SetActionStatus(bsError);
  State()->SetErrorMsgs(errorText);
  action->SendMessage("Error in BeforeScript : " + script->GetScriptLanguage() + ", This Action did not execute.",
                      TStatusTag::Error);
  return false;
}

// Lets the script rewrite the outcome: ActionResult and Continue are passed in and read back.
// ActionResult false with Continue true, for example, makes StepAction count an ignored error and
// go on. If the script itself fails, the action counts as failed even when its own work succeeded,
// and StepAction then sets Continue from the action's ignore setting.
bool TTargetRunner::DoAfterScript(const std::shared_ptr<IKWAction>& action, bool& actionResult, bool& continueFlag) {
  if (!action->MayHaveScript("AfterAction")) return true;
  auto script = action->GetScriptByName("AfterAction");
  if (!script || IsBlankText(script->GetScript())) return true;
  auto params = script->GetParams();
  SetParam(params, "Action", WrapAction(action));
  SetParam(params, "ActionResult", Variant(actionResult));
  SetParam(params, "Continue", Variant(continueFlag));
  Variant result;
  std::string errorText;
  bool ran = false;
  try {
    ran = ExecuteScript(action, "AfterAction", result, errorText);
  } catch (...) {
    DropObjectParams(params);
    throw;
  }
  DropObjectParams(params);
  if (ran) {
    const bool newResult = GetParam(params, "ActionResult").AsBoolean();
    if (!newResult) action->SetActionStatus(bsError);
    continueFlag = GetParam(params, "Continue").AsBoolean();
    actionResult = newResult;
    SleepMs(gAfterActionSettleMs.load());
    return true;
  }
  const std::string line(54, '-');
  action->SendMessage(line, TStatusTag::Information);
  action->SendMessage("Error in AfterScript : " + script->GetScriptLanguage(), TStatusTag::Error);
  if (actionResult) {
    action->SendMessage("This Action did execute successfully however an error occurred in the AfterAction script.",
                        TStatusTag::Information);
    actionResult = false;
  } else {
    action->SendMessage("This Action did execute but failed, and an error occurred in the AfterAction Script.",
                        TStatusTag::Information);
  }
  action->SetActionStatus(bsError);
  State()->SetErrorMsgs(errorText);
  action->SendMessage(line, TStatusTag::Information);
  return false;
}

bool TTargetRunner::ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName,
                                  Variant& scriptResult) {
  std::string errorText;
  return ExecuteScript(action, scriptName, scriptResult, errorText);
}

// A blank script counts as success, with no engine taken. A name the action does not know trips
// the assertion. An Exception from the engine becomes an error message and the answer false;
// anything else is passed on to the caller, and in both cases the engine is released first.
bool TTargetRunner::ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName,
                                  Variant& scriptResult, std::string& errorText) {
  errorText.clear();
  auto script = action->GetScriptByName(scriptName);
  ORVEL_ASSERT(script != nullptr, "Invalid ScriptName in TTargetRunner.ExecuteScript");
  if (IsBlankText(script->GetScript())) return true;
  const std::string language = script->GetScriptLanguage();
  std::shared_ptr<IKWActionScriptEngine> engine;
  try {
    engine = GetScriptEngine(action, language);
  } catch (const std::exception& e) {
    errorText = std::string("Error loading Script Engine : ") + e.what();
    action->SendMessage(errorText, TStatusTag::Error);
    return false;
  }
  if (!engine) {
    action->SendMessage("No script engine was available for language : " + language, TStatusTag::Error);
    return false;
  }
  bool answer = false;
  try {
    engine->SetAction(action);
    auto project = action->GetProject();
    ORVEL_ASSERT(project != nullptr, "Invalid Project in TTargetRunner.ExecuteScript");
    answer = engine->ExecuteScript(scriptName, scriptResult, ProjectGlobalScriptText(*project, language), errorText);
    if (!answer && !errorText.empty()) State()->SetErrorMsgs(errorText);
    SleepMs(gScriptSettleMs.load());
  } catch (const Exception& e) {
    errorText = "Error Executing Script : " + e.Message();
    action->SendMessage(errorText, TStatusTag::Error);
    ReleaseScriptEngine(engine);
    return false;
  } catch (...) {
    ReleaseScriptEngine(engine);
    throw;
  }
  ReleaseScriptEngine(engine);
  return answer;
}

// ---- Messages ----------------------------------------------------------------------------------

TChannelHelper TTargetRunner::Queue() {
  // The channel is copied under the lock and asked for its queue outside it. Without a channel the
  // helper comes back unbound, which the senders test with IsBound.
  std::shared_ptr<IMessageChannel> channel;
  {
    std::lock_guard guard(FRefsLock);
    channel = FMessageChannel;
  }
  return channel ? channel->GetQueue() : TChannelHelper();
}

const TTargetRunner::TPostRefs& TTargetRunner::PostRefs(TPostRefs& lookedUp) {
  // The thread inside the loop is the one that uses FLoopRefs, so no lock is needed for them, and
  // it has only to recognise its own ID here. Another thread gets a new lookup in lookedUp, which
  // the caller must keep alive as long as it uses the returned reference.
  if (FLoopThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    // Read before the lookup. If the list or the channel changes while they are fetched, the older
    // number is stored with them, and the next message looks them up again.
    const uint64_t generation = FRefsGeneration.load(std::memory_order_acquire);
    if (generation != FLoopRefsGeneration) {
      FLoopRefs = {GetTarget(), Queue()};
      FLoopRefsGeneration = generation;
    }
    return FLoopRefs;
  }
  lookedUp = {GetTarget(), Queue()};
  return lookedUp;
}

TSharedText TTargetRunner::ActionClassName(const std::shared_ptr<IKWAction>& action) const {
  // A user action is named by its type ID and any other by its class; without an implementing
  // object the name stays empty.
  auto* object = action->GetObjectImplmentation();
  // The class record's parent chain, not a cross cast: this runs for every message of every action.
  if (object && object->InheritsFrom(TKWBaseUserAction::StaticClassInfo())) return action->GetActionTypeID();
  // The class record's own name, shared rather than copied for each run of an action.
  return object ? object->ClassType().SharedName() : TSharedText();
}

// Gathers the ID texts for a message, from the kept record where it fits. fresh marks a new start
// of the action: the texts are checked against the action and the record is renewed. Other calls
// take the texts of the kept action unchecked. For a different action they are read but not
// stored, so a message about a parent does not push the running action out of the record.
TTargetRunner::TRecordIDs TTargetRunner::RecordIDs(const std::shared_ptr<IKWAction>& action,
                                                   const std::shared_ptr<ITarget>& list, bool fresh) {
  TRecordIDs ids;
  bool haveAction = false, haveList = false;
  // The same action started again (a loop's next pass) mostly keeps its texts: those still equal
  // are shared again rather than made anew.
  TSharedText keptID, keptOriginal, keptParent, keptClass;
  {
    std::lock_guard guard(FRecordIDsLock);
    if (action && FRecordIDs.Action.get() == action.get()) {
      if (fresh) {
        keptID = FRecordIDs.ActionID;
        keptOriginal = FRecordIDs.OriginalActionID;
        keptParent = FRecordIDs.ParentActionID;
        keptClass = FRecordIDs.ClassName;
      } else {
        ids.ActionID = FRecordIDs.ActionID;
        ids.OriginalActionID = FRecordIDs.OriginalActionID;
        ids.ParentActionID = FRecordIDs.ParentActionID;
        ids.ClassName = FRecordIDs.ClassName;
        haveAction = true;
      }
    }
    if (FRecordIDs.List.get() == list.get()) {
      ids.ListID = FRecordIDs.ListID;
      ids.TargetID = FRecordIDs.TargetID;
      haveList = true;
    }
  }
  // One of the engine's actions is asked whether the kept texts still read as its IDs, which
  // makes none of them: a loop's passes start the same action with the same IDs.
  if (!haveAction && action && !keptID.empty()) {
    TObject* object = action->GetObjectImplmentation();
    if (object && object->InheritsFrom(TKWAction::StaticClassInfo())) {
      const auto* own = static_cast<const TKWAction*>(object);
      if (own->ObjectIDIs(keptID) && own->OriginalActionIDIs(keptOriginal) && own->ParentActionIDIs(keptParent)) {
        ids.ActionID = std::move(keptID);
        ids.OriginalActionID = std::move(keptOriginal);
        ids.ParentActionID = std::move(keptParent);
        ids.ClassName = ActionClassName(action);
        haveAction = true;
      }
    }
  }
  // Nothing kept changed: the kept texts stand.
  if ((haveAction || !action) && haveList && (!fresh || !action || ids.ClassName == keptClass)) return ids;
  // Made outside the lock: the getters take the objects' own locks.
  if (!haveAction && action) {
    std::string id = action->GetObjectID(), original = action->GetOriginalActionID(), parent = action->GetParentActionID();
    auto reuse = [](std::string& text, const TSharedText& kept, TSharedText& into) {
      if (!kept.empty() && kept.str() == text) into = kept;
      else into = std::move(text);
    };
    reuse(id, keptID, ids.ActionID);
    // An action's original ID is mostly its own: one text serves both.
    if (original == ids.ActionID.str()) ids.OriginalActionID = ids.ActionID;
    else reuse(original, keptOriginal, ids.OriginalActionID);
    reuse(parent, keptParent, ids.ParentActionID);
    ids.ClassName = ActionClassName(action);
  }
  if (!haveList && list) {
    ids.ListID = list->GetID();
    ids.TargetID = list->GetTargetID();
  }
  // The record may have been replaced by another thread since the first lock. The last writer
  // wins, and each caller still returns the texts it gathered itself.
  std::lock_guard guard(FRecordIDsLock);
  if (fresh && action) {
    FRecordIDs.Action = action;
    FRecordIDs.ActionID = ids.ActionID;
    FRecordIDs.OriginalActionID = ids.OriginalActionID;
    FRecordIDs.ParentActionID = ids.ParentActionID;
    FRecordIDs.ClassName = ids.ClassName;
  }
  if (!haveList) {
    FRecordIDs.List = list;
    FRecordIDs.ListID = ids.ListID;
    FRecordIDs.TargetID = ids.TargetID;
  }
  return ids;
}

// When the expansion fails the title goes out unexpanded, so a faulty expression in a title does
// not cost the message that carries it.
std::string TTargetRunner::LogTitle(const std::shared_ptr<IKWAction>& action) const {
  std::string title = action->GetActionLogTitle();
  if (!action->GetExpandActionLogTitle()) return title;
  try {
    return action->SafeExpandExpression(title, true);
  } catch (const std::exception&) {
    return title;
  }
}

void TTargetRunner::SendTargetStartMessage() {
  auto list = GetTarget();
  if (!list || list->GetIsPseudoActionList()) return;
  // Raised before the queue is looked at, so runs are counted also when no one listens. The later
  // messages of this run carry the number. An asynchronous run does not raise it here.
  if (!FIsAsync.load()) list->IncRunInstance();
  auto queue = Queue();
  if (!queue.IsBound()) return;
  std::string parentID;
  int parentInstance = 0;
  SplitParentInstance(list->GetParentInstanceID(), parentID, parentInstance);
  queue.PostMessage(TCoreActionListStartMessage(list->GetID(), list->GetTargetID(), list->GetRunInstance(),
                                                list->GetListName(), parentID, parentInstance, FIsAsync.load()));
}

void TTargetRunner::SendTargetEndMessage() {
  // Emptying the call stack posts the children-done messages of the actions still open, so they
  // are queued before the end of the list.
  UpdateCallStack(nullptr);
  auto list = GetTarget();
  if (!list || list->GetIsPseudoActionList()) return;
  auto queue = Queue();
  if (!queue.IsBound()) return;
  // A stop carries a result of its own, which goes before the run result: a list ended by a
  // successful stop action is reported as successful.
  const bool result = State()->GetBuildStopped() ? State()->GetBuildStoppedResult() : TStepperTarget::GetRunResult();
  queue.PostMessage(TCoreActionListEndMessage(list->GetID(), list->GetTargetID(), list->GetRunInstance(),
                                              list->GetListName(), FIsAsync.load(), result));
}

void TTargetRunner::SendTargetMessage(const std::string& text, TStatusTag tag) {
  auto list = GetTarget();
  auto queue = Queue();
  if (!list || !queue.IsBound()) return;
  std::string parentID;
  int parentInstance = 0;
  SplitParentInstance(list->GetParentInstanceID(), parentID, parentInstance);
  queue.PostMessage(TCoreTargetStatusMessage(list->GetID(), list->GetTargetID(), parentID, parentInstance,
                                             list->GetListName(), FIsAsync.load(), tag, text, list->GetRunInstance()));
}

// Asks RecordIDs for a fresh reading; the later messages for the same action then share these
// texts without asking the action again.
void TTargetRunner::SendActionStartMessage(const std::shared_ptr<IKWAction>& action) {
  TPostRefs lookedUp;
  const auto& [list, queue] = PostRefs(lookedUp);
  if (!list || !queue.IsBound()) return;
  // The record takes the kept texts over (each copy is a reference more and one less after).
  auto ids = RecordIDs(action, list, true);
  // In a pseudo list an action that names no parent ID gets the ID of its parent action, if it has
  // one.
  if (ids.ParentActionID.empty() && list->GetIsPseudoActionList())
    if (auto parent = action->GetParent()) ids.ParentActionID = parent->GetObjectID();
  queue.PostMessage(TCoreActionStartMessage(
      std::move(ids.ActionID), action->GetRunCount(), action->GetImageIndex(), std::move(ids.ClassName),
      action->InternalGetActionName(), action->GetDescription(), LogTitle(action), std::move(ids.OriginalActionID),
      action->GetActionStatus(), action->GetHideActionFromLog(), std::move(ids.ParentActionID), ParentInstance(action),
      std::move(ids.ListID), std::move(ids.TargetID), list->GetRunInstance(), FIsAsync.load(), action->GetIgnoreFailure()));
}

void TTargetRunner::SendActionEndMessage(const std::shared_ptr<IKWAction>& action, bool result) {
  TPostRefs lookedUp;
  const auto& [list, queue] = PostRefs(lookedUp);
  ORVEL_ASSERT(list != nullptr, "ActionList is nil in SendEndActionMessage");
  ORVEL_ASSERT(action != nullptr, "AAction is nil in SendEndActionMessage");
  if (!queue.IsBound()) return;
  // A catch section that completed goes out as msExceptionHandled; one that failed, like any other
  // kind of action, goes out as msNone.
  const auto subType =
      action->GetActionType() == atCatchAction && action->GetActionStatus() == bsCompleted ? msExceptionHandled : msNone;
  auto ids = RecordIDs(action, list);
  queue.PostMessage(TCoreActionEndMessage(std::move(ids.ActionID), action->GetRunCount(), LogTitle(action),
                                          std::move(ids.OriginalActionID), action->GetActionStatus(), result, subType,
                                          std::move(ids.ParentActionID), ParentInstance(action), std::move(ids.ListID),
                                          std::move(ids.TargetID), list->GetRunInstance(), action->GetHideActionFromLog()));
}

void TTargetRunner::SendActionChildrenDoneMessage(const std::shared_ptr<IKWAction>& action, bool result) {
  TPostRefs lookedUp;
  const auto& [list, queue] = PostRefs(lookedUp);
  ORVEL_ASSERT(list != nullptr, "ActionList is nil in SendActionChildrenDoneMessage");
  ORVEL_ASSERT(action != nullptr, "AAction is nil in SendActionChildrenDoneMessage");
  if (!queue.IsBound()) return;
  auto ids = RecordIDs(action, list);
  queue.PostMessage(TCoreActionChildrenDoneMessage(
      std::move(ids.ActionID), action->GetRunCount(), result, action->GetActionStatus(), std::move(ids.OriginalActionID),
      std::move(ids.ListID), std::move(ids.TargetID), list->GetRunInstance(), LogTitle(action),
      std::move(ids.ParentActionID), ParentInstance(action), msNone, TStatusTag::Information, action->GetHasChildErrors()));
}

void TTargetRunner::SendActionBreakPointMessage(const std::shared_ptr<IKWAction>& action) {
  if (!action) return;
  // Set before the queue is tested, so the action shows the breakpoint status also when no message
  // can be posted.
  action->SetActionStatus(bsBreak);
  auto list = GetTarget();
  auto queue = Queue();
  if (!queue.IsBound()) return;
  queue.PostMessage(TCoreActionBreakPointMessage(action->GetOriginalActionID(), list ? list->GetTargetID() : ""));
}

void TTargetRunner::SendActionEndBreakPointMessage(const std::shared_ptr<IKWAction>& action) {
  if (!action) return;
  auto list = GetTarget();
  auto queue = Queue();
  if (!queue.IsBound()) return;
  queue.PostMessage(TCoreActionEndBreakPointMessage(action->GetOriginalActionID(), list ? list->GetTargetID() : ""));
}

void TTargetRunner::SendBuildPausingMessage(const std::shared_ptr<IKWAction>& action) {
  if (auto queue = Queue(); queue.IsBound()) queue.PostMessage(TCoreBuildPauseMessage());
  SendActionBreakPointMessage(action);
}

void TTargetRunner::SendBuildContinuingMessage(const std::shared_ptr<IKWAction>& action) {
  if (auto queue = Queue(); queue.IsBound()) queue.PostMessage(TCoreBuildContinueMessage());
  SendActionEndBreakPointMessage(action);
}

// ---- IKWActionContext ------------------------------------------------------------------------

void TTargetRunner::SendProgress(const std::shared_ptr<IKWAction>& action, const std::string& statusText, int progress) {
  if (!action) return;
  auto list = GetTarget();
  auto queue = Queue();
  if (!queue.IsBound()) return;
  // The progress is held within 0 to 100: a value of -5 goes out as 0 and 130 as 100.
  queue.PostMessage(TCoreActionProgressMessage(action->GetObjectID(), action->GetOriginalActionID(),
                                               list ? list->GetTargetID() : "", statusText, std::clamp(progress, 0, 100),
                                               TStatusTag::Information));
}

void TTargetRunner::SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) {
  if (!action || action->GetSuppressStatusMessages()) return;
  TPostRefs lookedUp;
  const auto& [list, queue] = PostRefs(lookedUp);
  if (!queue.IsBound()) return;
  auto ids = RecordIDs(action, list);
  // A missing list is allowed here, unlike in the start and end messages, and gives run instance
  // 0.
  queue.PostMessage(TCoreActionStatusMessage(std::move(ids.ActionID), action->GetRunCount(), std::move(ids.ClassName),
                                             std::move(ids.ListID), std::move(ids.TargetID),
                                             list ? list->GetRunInstance() : 0, tag, text, action->GetHideActionFromLog(),
                                             action->GetIgnoreFailure()));
}

void TTargetRunner::SendMetricInt(const std::shared_ptr<IKWAction>& action, const std::string& category,
                                  const std::string& metric, int value, bool singleton) {
  if (!action) return;
  // The integer goes in a numeric field beside an empty text, while SendMetricString fills the
  // text and leaves the numbers at 0. The kind, mtInt or mtString, tells the two apart.
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreMetricsDataMessage(action->GetObjectID(), action->GetRunCount(), category, metric, mtInt,
                                              singleton, "", value, 0));
}

void TTargetRunner::SendMetricString(const std::shared_ptr<IKWAction>& action, const std::string& category,
                                     const std::string& metric, const std::string& value, bool singleton) {
  if (!action) return;
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreMetricsDataMessage(action->GetObjectID(), action->GetRunCount(), category, metric, mtString,
                                              singleton, value, 0, 0));
}

void TTargetRunner::SendActionGroupEndMessage(const std::shared_ptr<IKWAction>& action, bool value) {
  if (!action) return;
  auto list = GetTarget();
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreActionEndGroupMessage(action->GetObjectID(), action->GetRunCount(), action->GetOriginalActionID(),
                                                 action->GetActionStatus(), value, action->GetParentActionID(),
                                                 ParentInstance(action), list ? list->GetID() : "",
                                                 list ? list->GetRunInstance() : 0));
}

void TTargetRunner::SendActionPausingMessage(const std::shared_ptr<IKWAction>& action) {
  // From here on the pause can be skipped; StepAction withdraws this once the action has run. The
  // flag is set before SendStateUpdate, so the update already shows it.
  State()->SetCurrentActionCanSkipPause(true);
  SendStateUpdate();
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreActionPausingMessage(action ? action->GetPauseInterval() : 0));
}

void TTargetRunner::SendActionContinuingMessage(const std::shared_ptr<IKWAction>& /*action*/) {
  if (auto queue = Queue(); queue.IsBound()) queue.PostMessage(TCoreActionContinuingMessage());
}

void TTargetRunner::SendSetLogTitleMessage(const std::string& title) {
  if (auto queue = Queue(); queue.IsBound()) queue.PostMessage(TCoreBuildSetLogTitleMessage(title));
}

void TTargetRunner::SendSetActionLogTitleMessage(const std::shared_ptr<IKWAction>& action, const std::string& title) {
  if (!action) return;
  auto list = GetTarget();
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreActionSetLogTitleMessage(action->GetObjectID(), action->GetRunCount(), list ? list->GetID() : "",
                                                    list ? list->GetRunInstance() : 0, title));
}

void TTargetRunner::SendExportLogMessage() {
  // The message names the action that is next at this moment, or an empty ID when there is none.
  auto next = GetNextAction();
  if (auto queue = Queue(); queue.IsBound()) queue.PostMessage(TCoreBuildExportLogMessage(next ? next->GetObjectID() : ""));
}

void TTargetRunner::SendStartMessageGroup(const std::shared_ptr<IKWAction>& action, const std::string& groupName,
                                          TMessageGroupType groupType, TStatusTag tag) {
  // The name is pushed before the null test, just as SendEndMessageGroup pops before its own, so
  // starts and ends stay paired also for calls without an action.
  FGroupMsgStack.push_back(groupName);
  if (!action) return;
  auto list = GetTarget();
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreActionStartMessageGroupMessage(action->GetObjectID(), action->GetRunCount(),
                                                          list ? list->GetID() : "", list ? list->GetRunInstance() : 0,
                                                          groupType, groupName, tag, action->GetHideActionFromLog()));
}

void TTargetRunner::SendEndMessageGroup(const std::shared_ptr<IKWAction>& action, TStatusTag tag) {
  std::string name;
  // An end without a matching start finds the stack empty and goes out with an empty name.
  if (!FGroupMsgStack.empty()) {
    name = FGroupMsgStack.back();
    FGroupMsgStack.pop_back();
  }
  if (!action) return;
  auto list = GetTarget();
  if (auto queue = Queue(); queue.IsBound())
    queue.PostMessage(TCoreActionEndMessageGroupMessage(action->GetObjectID(), name, action->GetRunCount(),
                                                        list ? list->GetID() : "", list ? list->GetRunInstance() : 0, tag,
                                                        action->GetHideActionFromLog()));
}

} // namespace Orvel
