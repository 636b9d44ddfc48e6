#include "Core/Stepping/Orvel.Core.Stepping.Target.State.h"

namespace Orvel {

ISteppingTargetStateSetter::~ISteppingTargetStateSetter() = default;
TSteppingTargetState::~TSteppingTargetState() = default;

bool TSteppingTargetState::GetIsFinished() const {
  auto state = GetRunState();
  return state == asInteruptStopping || state == asInteruptStopped;
}

bool TSteppingTargetState::GetIsDebugging() const {
  auto state = GetRunState();
  return state == asPaused || state == asStepping || state == asRunning;
}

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

void TSteppingTargetState::SetOnStateChanged(const TOnSteppingStateChanged& value) {
  auto handler = value ? std::make_shared<const TOnSteppingStateChanged>(value) : nullptr;
  std::lock_guard guard(FFieldsLock);
  FOnStateChanged.swap(handler);
}

void TSteppingTargetState::SendStateUpdate() {
  const auto self = std::this_thread::get_id();
  if (FCallingDoOnStateChange.load(std::memory_order_acquire) == self) return;
  std::lock_guard delivery(FDeliveryLock);
  FCallingDoOnStateChange.store(self, std::memory_order_release);
  struct TClear {
    std::atomic<std::thread::id>& Flag;
    ~TClear() { Flag.store(std::thread::id(), std::memory_order_release); }
  } clear{FCallingDoOnStateChange};
  std::shared_ptr<const TOnSteppingStateChanged> handler;
  {
    std::lock_guard guard(FFieldsLock);
    handler = FOnStateChanged;
  }
  if (handler) (*handler)(*this);
}

void TSteppingTargetState::ResetErrors() {
  std::lock_guard guard(FFieldsLock);
  FErrorMsgs.clear();
  FErrorActionDesc.clear();
}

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
  if (FRunState.load(std::memory_order_relaxed) != value) FRunState.store(value, std::memory_order_release);
}

void TSteppingTargetState::Assign(const ISteppingTargetState& source) {
  SetTo(source.GetRunState());
  SetBuildStopped(source.GetBuildStopped());
  SetBuildStoppedResult(source.GetBuildStoppedResult());
  if (auto setter = dynamic_cast<const ISteppingTargetStateSetter*>(&source)) SetCanTerminate(setter->GetCanTerminate());
}

} // namespace Orvel
