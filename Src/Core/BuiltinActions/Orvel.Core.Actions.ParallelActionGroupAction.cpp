/*
 * Runs a group's children on parallel branches and folds their results into one. Execute checks
 * the children, copies the settings, creates one branch per runnable child, starts the first batch
 * and then waits. Each finishing branch calls BranchFinished on its own thread, which either hands
 * its slot to the next waiting branch or lowers the running count. Stop and terminate calls come
 * from outside and work through FStop and the two events. FLock and FRunLock guard the shared
 * counters. If the group runs sequentially instead, GetNextActionSource leaves the children to the
 * normal walk.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

// Applies to direct children only; deeper down, these kinds are not refused by this test.
bool CannotBeImmediateChild(TKWActionType kind) {
  switch (kind) {
    case atTryAction:
    case atCatchAction:
    case atFinallyAction:
    case atEndAction:
    case atElseAction:
    case atExitActionListAction: return true;
    default: return false;
  }
}

// Searches depth first in child order and returns the first action that refuses to run under
// async, or null if there is none. The action passed in is not tested itself.
std::shared_ptr<IKWAction> FirstBannedUnderAsync(const std::shared_ptr<IKWAction>& action) {
  for (int i = 0; i < action->GetChildActionCount(); ++i) {
    auto child = action->GetChildAction(i);
    if (!child->CanRunUnderAsync()) return child;
    if (auto found = FirstBannedUnderAsync(child)) return found;
  }
  return nullptr;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWParallelGroupAction, b) {
  KWActionInfo(b, "ASync Action Group", "Parallel Thread Multiple");
  b.ClassAttr<SerializeAsAttribute>("action.group.parallel");
  b.Prop("DisableAsync", &TKWParallelGroupAction::FDisableAsync).Default(false);
  // A view in whole seconds of FThreadStartDelayMs. It is not stored because it loses precision:
  // 1500 ms reads back as 1.
  b.Prop("ThreadStartDelay", &TKWParallelGroupAction::GetThreadStartDelay, &TKWParallelGroupAction::SetThreadStartDelay)
      .Stored(false);
  b.Prop("ThreadStartDelayMs", &TKWParallelGroupAction::FThreadStartDelayMs).Default(0);
  b.Prop("LimitThreads", &TKWParallelGroupAction::FLimitThreads).Default(false);
  b.Prop("MaxThreads", &TKWParallelGroupAction::GetMaxThreads, &TKWParallelGroupAction::SetMaxThreads).Default(0);
}

TKWParallelGroupAction::TKWParallelGroupAction() {
  FNameSpace->SetName("Async Group");
  SetCanTerminate(true);
}

TKWParallelGroupAction::~TKWParallelGroupAction() = default;

// Reports every misplaced direct child before failing, but only the first banned descendant.
// Disabled children are checked as well.
bool TKWParallelGroupAction::CheckChildren() {
  bool ok = true;
  for (int i = 0; i < GetChildActionCount(); ++i) {
    auto child = GetChildAction(i);
    if (CannotBeImmediateChild(child->GetActionType())) {
      SendMessage("Action : " + child->GetDescription() + " - cannot be an immediate child of an async group!",
                  TStatusTag::Error);
      ok = false;
    }
  }
  if (!ok) return false;
  if (auto banned = FirstBannedUnderAsync(Self())) {
    SendMessage("Action : " + banned->GetDescription() + " - cannot run under async groups!", TStatusTag::Error);
    SendMessage("Unsupported actions found under ASync action group.", TStatusTag::Error);
    return false;
  }
  return true;
}

// The caller holds FLock and FRunLock. Start must therefore not run the finish callback on the
// calling thread, as BranchFinished takes the same non-recursive locks.
void TKWParallelGroupAction::StartBranch(size_t index) {
  ++FRunningCount;
  FBranches[index]->Start();
}

// Runs on the finishing branch's thread.
void TKWParallelGroupAction::BranchFinished() {
  std::lock_guard group(FLock);
  std::lock_guard run(FRunLock);
  // On a handover FRunningCount stays as it is, because one branch replaces another. With five
  // children and a limit of two it stays at 2 while the three waiting branches are started, then
  // drops to 0. After a stop nothing new starts and the count just falls.
  if (FRunning && FNextWaiting < FBranches.size() && !FStop && !GetTerminated()) {
    // One finished, the next waiting one takes its place.
    FBranches[FNextWaiting++]->Start();
    return;
  }
  if (--FRunningCount <= 0) FWakeUp.SetEvent();
}

bool TKWParallelGroupAction::Execute() {
  bool result = true;
  FBuildStopped = false;
  FRunning = false;
  FStop = false;
  FWakeUp.ResetEvent();
  FStopEvent.ResetEvent();
  FCollectedErrors.clear();
  FCollectedErrorActions.clear();
  // The run works on copies, so a setting changed while branches are running takes effect at the
  // next Execute.
  FRunDisableAsync = FDisableAsync;
  FRunStartDelayMs = FThreadStartDelayMs;
  FRunLimitThreads = FLimitThreads;
  FRunMaxThreads = FMaxThreads;

  if (!CheckChildren()) return false;

  auto context = GetActionContext();
  auto stepper = context ? context->GetStepper() : nullptr;
  FSteppedInto = stepper && stepper->GetStepMode() == TSteppingMode::SteppingInto;
  // Returning true without creating branches is enough here: GetNextActionSource then leaves
  // source untouched, and the children are run one after another.
  if (FSteppedInto || FRunDisableAsync) {
    SendMessage("Async disabled - running child actions sequentially", TStatusTag::Information);
    return true;
  }

  SendMessage("Running child actions asynchronously", TStatusTag::Information);
  if (FRunLimitThreads) SendMessage("Thread Limit: " + IntToStr(FRunMaxThreads), TStatusTag::Information);
  if (FRunStartDelayMs != 0) SendMessage("Delay Start: " + UIntToStr(FRunStartDelayMs) + "ms", TStatusTag::Information);

  auto factory = FBranchFactory ? FBranchFactory : ParallelBranchFactory();
  if (!factory) {
    SendMessage("No parallel branch runner is available; the child actions cannot run asynchronously.", TStatusTag::Error);
    return false;
  }
  FAsyncStarted = true;

  size_t firstBatch = 0;
  {
    std::lock_guard run(FRunLock);
    FRunList.clear();
    FBranches.clear();
    FRunningCount = 0;
    for (int i = 0; i < GetChildActionCount(); ++i) {
      auto child = GetChildAction(i);
      if (child->GetEnabled() && child->GetActionType() != atCommentAction) FRunList.push_back(child);
    }
    firstBatch = FRunList.size();
    // MaxThreads is 0 until it is set, and a limit of 0 would start no branch at all, hence the
    // floor of 1. Five children with a limit of 2 give a first batch of 2, and FNextWaiting begins
    // at index 2, so no branch is started twice.
    const size_t limit = static_cast<size_t>(std::max(FRunMaxThreads, 1));
    if (FRunLimitThreads && FRunList.size() >= limit) firstBatch = limit;
    FNextWaiting = firstBatch;
  }

  auto self = Self();
  try {
    // The callback holds no reference to the group (the group must never be freed on a branch's
    // thread); Execute waits below until every callback has left the group.
    for (const auto& child : FRunList)
      FBranches.push_back(factory->CreateBranch(self, child, context, FNameSpace, [this] {
        // The running count can reach 0 while BranchFinished is still using the locks and the
        // event. This counter covers the whole call, so Execute can tell when the callback is done
        // with them.
        ++FCallbacksInFlight;
        BranchFinished();
        --FCallbacksInFlight;
      }));
  } catch (const std::exception& e) {
    // No branch has been started yet, so they are released without waiting.
    SendMessage(std::string("Could not prepare the parallel branches : ") + e.what(), TStatusTag::Error);
    for (const auto& branch : FBranches) branch->Release();
    FBranches.clear();
    FRunList.clear();
    return false;
  }

  {
    // Must be set before the first Start, or a branch that finishes early would not pass its slot
    // on and TerminateAction would ignore the run.
    std::lock_guard group(FLock);
    FRunning = true;
  }
  for (size_t i = 0; i < firstBatch && !FStop; ++i) {
    {
      std::lock_guard group(FLock);
      std::lock_guard run(FRunLock);
      if (FStop) break;
      StartBranch(i);
    }
    // The wait is made without the locks, so finishing branches and TerminateAction can get in,
    // and a stop cuts it short. Three branches with a 500 ms delay start at about 0, 500 and 1000
    // ms. Branches started by a handover are not delayed.
    if (FRunStartDelayMs != 0 && i + 1 < firstBatch) FStopEvent.WaitFor(FRunStartDelayMs);
  }
  {
    // Branches of the first batch that a stop kept from starting are never started.
    std::lock_guard group(FLock);
    std::lock_guard run(FRunLock);
    if (FStop) FNextWaiting = FBranches.size();
  }

  auto runningCount = [this] {
    std::lock_guard group(FLock);
    return FRunningCount;
  };
  while (runningCount() > 0 && !FStop) FWakeUp.WaitFor(FWaitStepMs);
  if (FStop) {
    {
      std::lock_guard group(FLock);
      std::lock_guard run(FRunLock);
      FNextWaiting = FBranches.size();
    }
    // Reading the list without a lock is possible because only this thread changes it; the other
    // threads just read it.
    for (const auto& branch : FBranches)
      if (!branch->GetFinished()) branch->StopSignalled();
    while (runningCount() > 0) FWakeUp.WaitFor(FWaitStepMs);
  }
  {
    // TerminateAction holds FLock for its whole pass over the branches, so once this flag is
    // cleared it can no longer be walking the list that is emptied below.
    std::lock_guard group(FLock);
    FRunning = false;
  }
  while (FCallbacksInFlight.load() > 0) std::this_thread::yield();

  // Results are combined in child order, not in finishing order. One false result makes the group
  // false, and only failed branches add their error texts.
  for (const auto& branch : FBranches) {
    if (!branch->GetFinished()) branch->WaitFor();
    branch->Release();
    const bool branchResult = branch->GetRunResult();
    result = result && branchResult;
    if (!branchResult) {
      const std::string errors = branch->GetErrors();
      if (!errors.empty()) FCollectedErrors += (FCollectedErrors.empty() ? "" : "\r\n\r\n") + errors;
      const std::string action = branch->GetErrorActionDescription();
      if (!action.empty()) FCollectedErrorActions += (FCollectedErrorActions.empty() ? "" : "\r\n\n\n") + action;
    }
    if (branch->GetBuildStopped()) {
      FBuildStopped = true;
      result = result && branch->GetBuildStoppedResult();
    }
  }
  for (const auto& child : FRunList)
    if (auto owner = std::dynamic_pointer_cast<IOwnsVariableNamespace>(child)) owner->UpdateNamespaceParent();
  {
    std::lock_guard run(FRunLock);
    FBranches.clear();
    FRunList.clear();
  }
  if (GetTerminated()) return false;
  return result;
}

// When stepping into the group, the children stay with the normal walk unless branches were
// already started since the last ResetBuildStatus.
void TKWParallelGroupAction::GetNextActionSource(TKWNextActionSourceState /*state*/, TKWNextAction& source) {
  // The branches ran the children on their own threads; they are not run again here.
  if (!FRunDisableAsync && (!FSteppedInto || FAsyncStarted)) source = naDelegateToParent;
}

void TKWParallelGroupAction::ResetBuildStatus() {
  TGroupAction::ResetBuildStatus();
  FAsyncStarted = false;
}

// Takes no lock. The flag is set before the events so that a woken Execute sees it, and both
// events are needed because Execute may be in the start delay or in the main wait.
void TKWParallelGroupAction::StopSignalled() {
  TGroupAction::StopSignalled();
  FStop = true;
  FStopEvent.SetEvent();
  FWakeUp.SetEvent();
}

void TKWParallelGroupAction::TerminateAction() {
  TGroupAction::TerminateAction();
  std::lock_guard group(FLock);
  // Outside a run there are no branches to end, and the flag and events are left alone.
  if (!FRunning) return;
  FStop = true;
  FStopEvent.SetEvent();
  FWakeUp.SetEvent();
  std::lock_guard run(FRunLock);
  for (const auto& branch : FBranches)
    if (!branch->GetFinished()) branch->TerminateAction();
}

std::string TKWParallelGroupAction::GetErrors() const {
  return FCollectedErrors.empty() ? TGroupAction::GetErrors() : FCollectedErrors;
}

std::string TKWParallelGroupAction::GetErrorActionDescription() const {
  return FCollectedErrorActions.empty() ? TGroupAction::GetErrorActionDescription() : FCollectedErrorActions;
}

std::string TKWParallelGroupAction::GetFormattedDescription() const {
  std::string details;
  if (FDisableAsync) {
    details = "[Async Disabled]";
  } else {
    std::vector<std::string> parts;
    if (FLimitThreads) parts.push_back("Thread Limit: " + IntToStr(FMaxThreads));
    if (FThreadStartDelayMs != 0) parts.push_back("Delay Start: " + UIntToStr(FThreadStartDelayMs) + "ms");
    if (!parts.empty()) {
      details = "[";
      for (size_t i = 0; i < parts.size(); ++i) details += (i ? ", " : "") + parts[i];
      details += "]";
    }
  }
  return GetActionName() + " " + details;
}

} // namespace Orvel

namespace Orvel::Actions::ParallelActionGroupAction {

void RegisterAction() { Orvel::RegisterAction<TKWParallelGroupAction>("Flow Control", "PARALLELACTIONGROUP"); }

} // namespace Orvel::Actions::ParallelActionGroupAction
