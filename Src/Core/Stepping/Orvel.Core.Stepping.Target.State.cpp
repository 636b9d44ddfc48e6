/*
 * Holds what a stepper target reports about its run and passes changes to one handler. The setters
 * only store values; a listener hears of them when SendStateUpdate is called afterwards. That call
 * first compares summary bits, then takes the delivery lock and runs the handler with neither the
 * state lock nor the fields lock held, so the handler may call the getters and setters here. No
 * function here holds the state lock and the fields lock together.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Target.State.h"

#include <algorithm>

namespace Orvel {

// Each true argument contributes its own bit: a stopped state that can only run and step over
// gives 8 | 16 | 128 = 152.
uint32_t SummaryBitsOf(bool canTerminateAction, bool canSkipPauseInterval, bool canPause, bool canRun,
                       bool canStepOver, bool canStepInto, bool canStop, bool isStopped, bool isRunning, bool isPaused) {
  auto bit = [](bool on, TSummaryBit b) { return on ? uint32_t(b) : 0u; };
  return bit(canTerminateAction, sbCanTerminateAction) | bit(canSkipPauseInterval, sbCanSkipPauseInterval) |
         bit(canPause, sbCanPause) | bit(canRun, sbCanRun) | bit(canStepOver, sbCanStepOver) |
         bit(canStepInto, sbCanStepInto) | bit(canStop, sbCanStop) | bit(isStopped, sbIsStopped) |
         bit(isRunning, sbIsRunning) | bit(isPaused, sbIsPaused);
}

uint32_t SummaryBitsOf(const ISteppingTargetState& state) {
  return SummaryBitsOf(state.CanTerminateAction(), state.CanSkipPauseInterval(), state.CanPause(), state.CanRun(),
                       state.CanStepOver(), state.CanStepInto(), state.CanStop(), state.GetIsStopped(),
                       state.GetIsRunning(), state.GetIsPaused());
}

ISteppingTargetStateSetter::~ISteppingTargetStateSetter() = default;
TSteppingTargetState::~TSteppingTargetState() = default;

// An ordinary asStopped does not count; only the two interrupted states do.
bool TSteppingTargetState::GetIsFinished() const {
  auto state = GetRunState();
  return state == asInteruptStopping || state == asInteruptStopped;
}

bool TSteppingTargetState::GetIsDebugging() const {
  auto state = GetRunState();
  return state == asPaused || state == asStepping || state == asRunning;
}

// A new state answers false, since the run result starts false although the stopped-build result
// starts true.
bool TSteppingTargetState::GetRunResult() const {
  return FRunResult.load(std::memory_order_acquire) && FBuildStoppedResult.load(std::memory_order_acquire);
}

std::string TSteppingTargetState::GetErrorActionDesc() const {
  std::lock_guard guard(FFieldsLock);
  return FErrorActionDesc;
}

std::string TSteppingTargetState::GetErrorMsgs() const {
  std::lock_guard guard(FFieldsLock);
  return FErrorMsgs;
}

void TSteppingTargetState::SetErrorActionDesc(const std::string& value) {
  std::lock_guard guard(FFieldsLock);
  FErrorActionDesc = value;
}

void TSteppingTargetState::SetErrorMsgs(const std::string& value) {
  std::lock_guard guard(FFieldsLock);
  FErrorMsgs = value;
}

TOnSteppingStateChanged TSteppingTargetState::GetOnStateChanged() const {
  std::lock_guard guard(FFieldsLock);
  return FOnStateChanged ? *FOnStateChanged : TOnSteppingStateChanged();
}

void TSteppingTargetState::SetOnStateChanged(const TOnSteppingStateChanged& value,
                                             std::shared_ptr<const TShownSummary> shown) {
  // An empty function becomes a null pointer, which SendStateUpdate tests before calling.
  auto handler = value ? std::make_shared<const TOnSteppingStateChanged>(value) : nullptr;
  if (!handler) shown.reset();
  std::lock_guard guard(FFieldsLock);
  // The previous handler moves into the local, which outlives the guard, so whatever it captured
  // is destroyed after the lock is released.
  FOnStateChanged.swap(handler);
  // Setting the same summary again adds no second entry.
  if (shown && std::find(FShownKept.begin(), FShownKept.end(), shown) == FShownKept.end()) FShownKept.push_back(shown);
  FShown.store(shown.get(), std::memory_order_release);
}

std::shared_ptr<const TShownSummary> TSteppingTargetState::GetShownSummary() const {
  std::lock_guard guard(FFieldsLock);
  const TShownSummary* shown = FShown.load(std::memory_order_relaxed);
  // Finds the owning pointer for the raw one; a null FShown matches no entry and gives null.
  for (const auto& kept : FShownKept)
    if (kept.get() == shown) return kept;
  return nullptr;
}

void TSteppingTargetState::SendStateUpdate() {
  // The stepper would compare what it shows with this state's summary and, finding them alike,
  // do nothing: the same comparison here spares the handler's call and its locks.
  if (const TShownSummary* shown = FShown.load(std::memory_order_acquire);
      shown && shown->load(std::memory_order_acquire) == SummaryBitsOf(*this))
    return;
  const auto self = std::this_thread::get_id();
  // Must come before the delivery lock, which this thread already holds when the handler calls
  // back in.
  if (FCallingDoOnStateChange.load(std::memory_order_acquire) == self) return;
  std::lock_guard delivery(FDeliveryLock);
  FCallingDoOnStateChange.store(self, std::memory_order_release);
  // Declared after the lock guard, so the id is cleared before the lock is released, also when the
  // handler throws. Cleared later, it could wipe the id of the next delivering thread.
  struct TClear {
    std::atomic<std::thread::id>& Flag;
    ~TClear() { Flag.store(std::thread::id(), std::memory_order_release); }
  } clear{FCallingDoOnStateChange};
  std::shared_ptr<const TOnSteppingStateChanged> handler;
  {
    std::lock_guard guard(FFieldsLock);
    // The local reference keeps the handler alive if it is replaced during its own call.
    handler = FOnStateChanged;
  }
  if (handler) (*handler)(*this);
}

void TSteppingTargetState::ResetErrors() {
  std::lock_guard guard(FFieldsLock);
  FErrorMsgs.clear();
  FErrorActionDesc.clear();
}

// Leaves the can-terminate flag alone; ResetBuildStatus clears that one but keeps the run state.
void TSteppingTargetState::Reset() {
  {
    std::lock_guard guard(FStateLock);
    FRunState.store(asStopped, std::memory_order_release);
  }
  SetBuildStopped(false);
  SetBuildStoppedResult(true);
}

void TSteppingTargetState::ResetBuildStatus() {
  SetBuildStopped(false);
  SetCanTerminate(false);
}

void TSteppingTargetState::SetTo(TTargetState value) {
  std::lock_guard guard(FStateLock);
  // A relaxed read is enough because each write of the run state happens under this lock.
  if (FRunState.load(std::memory_order_relaxed) != value) FRunState.store(value, std::memory_order_release);
}

void TSteppingTargetState::Assign(const ISteppingTargetState& source) {
  SetTo(source.GetRunState());
  SetBuildStopped(source.GetBuildStopped());
  SetBuildStoppedResult(source.GetBuildStoppedResult());
  // A source without the setter interface leaves this flag unchanged.
  if (auto setter = dynamic_cast<const ISteppingTargetStateSetter*>(&source)) SetCanTerminate(setter->GetCanTerminate());
}

} // namespace Orvel
