#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"

namespace Orvel {

namespace {
std::atomic<uint32_t> gPumpIntervalMs{100};
} // namespace

// ---- TSummaryState -----------------------------------------------------------------------------

void TSummaryState::AssignBits(uint32_t bits) {
  CanTerminateAction = bits & sbCanTerminateAction;
  CanSkipPauseInterval = bits & sbCanSkipPauseInterval;
  CanPause = bits & sbCanPause;
  CanRun = bits & sbCanRun;
  CanStepOver = bits & sbCanStepOver;
  CanStepInto = bits & sbCanStepInto;
  CanStop = bits & sbCanStop;
  CanProcessCommands = true;
  IsStopped = bits & sbIsStopped;
  IsRunning = bits & sbIsRunning;
  IsWaiting = bits & sbIsPaused;
}

uint32_t TSummaryState::Bits() const {
  return SummaryBitsOf(CanTerminateAction, CanSkipPauseInterval, CanPause, CanRun, CanStepOver, CanStepInto, CanStop,
                       IsStopped, IsRunning, IsWaiting);
}

bool TSummaryState::IsDifferent(const TSummaryState& o) const {
  return Bits() != o.Bits() || CanProcessCommands != o.CanProcessCommands;
}

// ---- TStepper ----------------------------------------------------------------------------------

TStepper::TStepper() : FShown(std::make_shared<TShownSummary>(TSummaryState().Bits())), FSendState(true) {}

TStepper::TStepper(std::shared_ptr<ICancellationToken> cancellationToken)
    : FShown(std::make_shared<TShownSummary>(TSummaryState().Bits())), FSendState(false),
      FTokenOverride(std::move(cancellationToken)) {}

TStepper::~TStepper() {
  std::lock_guard guard(FTargetStackLock);
  FTargetStack.clear();
  FBaseTarget.reset();
}

void TStepper::SetPumpIntervalMs(uint32_t value) { gPumpIntervalMs.store(value ? value : 1); }

void TStepper::PushTarget(const std::shared_ptr<IStepperTarget>& target) {
  if (!target) throw Exception("Nil target is being pushed on the stack!");
  std::lock_guard guard(FTargetStackLock);
  FTargetStack.push_back(target);
}

std::shared_ptr<IStepperTarget> TStepper::PopTarget() {
  std::lock_guard guard(FTargetStackLock);
  if (FTargetStack.empty()) return nullptr;
  auto top = FTargetStack.back();
  FTargetStack.pop_back();
  return top;
}

std::shared_ptr<IStepperTarget> TStepper::PeekTarget() {
  std::lock_guard guard(FTargetStackLock);
  return FTargetStack.empty() ? nullptr : FTargetStack.back();
}

int TStepper::TargetCount() {
  std::lock_guard guard(FTargetStackLock);
  return static_cast<int>(FTargetStack.size());
}

std::shared_ptr<IStepperTarget> TStepper::CurrentTarget() {
  std::lock_guard guard(FTargetStackLock);
  return FTargetStack.empty() ? FBaseTarget : FTargetStack.back();
}

void TStepper::Reset() {
  std::lock_guard guard(FTargetStackLock);
  FTargetStack.clear();
  FBaseTarget.reset();
}

void TStepper::UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                                 bool interrupted, const std::string& errorMsgs, const std::string& errorActionDesc) {
  std::lock_guard guard(FTargetStackLock);
  if (FTargetStack.empty()) return;
  FTargetStack.back()->UpdateRunState(runResult, isPaused, isBuildStopped, buildStoppedResult, interrupted, errorMsgs,
                                      errorActionDesc);
}

std::shared_ptr<ICancellationToken> TStepper::GetCancellationToken() {
  if (FTokenOverride) return FTokenOverride;
  auto task = Task();
  return task ? task->CancellationToken() : nullptr;
}

void TStepper::ProcessCommands(const std::shared_ptr<IStepperTarget>& target, TSteppingMode stepMode,
                               const std::shared_ptr<IKWAction>& firstAction) {
  PushTarget(target);
  auto state = target->GetStepState();
  auto previous = state->GetOnStateChanged();
  auto previousShown = ShownSummaryOf(*state);
  bool runResult = false, isPaused = false, buildStopped = true, buildStoppedResult = false, interrupted = false;
  std::string errorMsgs, errorActionDesc;
  auto finish = [&] {
    PopTarget();
    UpdateStackTarget(runResult, isPaused, buildStopped, buildStoppedResult, interrupted, errorMsgs, errorActionDesc);
    Listen(*state, previous, previousShown);
  };
  try {
    state->ResetErrors();
    std::weak_ptr<TStepper> weak = SharedAs<TStepper>();
    Listen(*state, [weak](ISteppingTargetState& s) {
      if (auto self = weak.lock()) self->OnStackTargetStateChanged(s);
    }, FShown);
    target->ProcessCommands(SharedAs<IStepper>(), stepMode, firstAction);
    auto after = target->GetStepState();
    isPaused = FStepMode.load() != TSteppingMode::None;
    buildStopped = after->GetBuildStopped();
    buildStoppedResult = after->GetBuildStoppedResult();
    runResult = after->GetRunResult();
    errorMsgs = after->GetErrorMsgs();
    errorActionDesc = after->GetErrorActionDesc();
    interrupted = after->GetIsInteruptedStopped() || after->GetIsInteruptedStopping();
  } catch (const ETargetParameterException&) {
    buildStopped = false;
    buildStoppedResult = true;
    finish();
    throw;
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TStepper::Init(const std::shared_ptr<IStepperTarget>& baseTarget) {
  {
    std::lock_guard guard(FTargetStackLock);
    FBaseTarget = baseTarget;
  }
  if (!baseTarget) throw EArgumentNilException("ABaseTarget in TStepper.Init was passed as nil");
  auto state = baseTarget->GetStepState();
  std::weak_ptr<TStepper> weak = SharedAs<TStepper>();
  Listen(*state, [weak](ISteppingTargetState& s) {
    if (auto self = weak.lock()) self->OnBaseTargetStateChanged(s);
  }, FShown);
  OnBaseTargetStateChanged(*state);
}

void TStepper::TargetUpdated() {
  std::shared_ptr<IStepperTarget> base;
  {
    std::lock_guard guard(FTargetStackLock);
    base = FBaseTarget;
  }
  if (base) OnBaseTargetStateChanged(*base->GetStepState());
}

void TStepper::OnBaseTargetStateChanged(const ISteppingTargetState& state) { StateChanged(state); }
void TStepper::OnStackTargetStateChanged(const ISteppingTargetState& state) { StateChanged(state); }

void TStepper::Listen(ISteppingTargetState& state, const TOnSteppingStateChanged& handler,
                      const std::shared_ptr<const TShownSummary>& shown) {
  // A state of the engine's own kind skips the updates that would show nothing new.
  if (auto* own = dynamic_cast<TSteppingTargetState*>(&state)) own->SetOnStateChanged(handler, shown);
  else state.SetOnStateChanged(handler);
}

std::shared_ptr<const TShownSummary> TStepper::ShownSummaryOf(const ISteppingTargetState& state) {
  auto* own = dynamic_cast<const TSteppingTargetState*>(&state);
  return own ? own->GetShownSummary() : nullptr;
}

void TStepper::StateChanged(const ISteppingTargetState& state) {
  {
    std::lock_guard guard(FSummaryLock);
    const uint32_t bits = SummaryBitsOf(state);
    if (bits == FShown->load(std::memory_order_relaxed)) return;
    FShown->store(bits, std::memory_order_release);
  }
  SendState();
}

void TStepper::SendState() {
  if (!FSendState) return;
  auto snapshot = std::make_shared<TSummaryState>();
  snapshot->AssignBits(FShown->load(std::memory_order_acquire));
  try {
    // The owner takes a state when it acts on it (or with its next reply): no wake-up for each.
    if (auto task = Task()) task->PostUnhurried(StepperMsg::StateChanged, snapshot);
  } catch (const std::exception&) {
    // A snapshot that cannot be posted is dropped; the next change sends a new one.
  }
}

std::shared_ptr<TTaskController> TStepper::CreateOmniTask(const std::string& taskName) {
  auto controller = TTaskController::CreateTask(taskName, std::static_pointer_cast<TTaskWorker>(SharedAs<TStepper>()));
  controller->SetTimer(gPumpIntervalMs.load(), StepperMsg::Pump);
  return controller;
}

bool TStepper::Initialize() { return TTaskWorker::Initialize(); }

void TStepper::DispatchMessage(const TTaskMessage& message) {
  switch (message.MsgID) {
  case StepperMsg::Run: OnMessageRun(); break;
  case StepperMsg::StepInto: OnMessageStepInto(); break;
  case StepperMsg::StepOver: OnMessageStepOver(); break;
  case StepperMsg::Pause: OnMessagePause(); break;
  case StepperMsg::Stop: OnMessageStop(); break;
  case StepperMsg::Terminate: OnMessageTerminate(); break;
  case StepperMsg::SkipPauseInterval: OnMessageSkipPauseInterval(); break;
  default: break; // the pump and unknown ids do nothing
  }
}

void TStepper::Dispatch(bool (ISteppingTargetState::*allowed)() const, TSteppingMode mode,
                        void (IStepperTarget::*command)()) {
  auto target = CurrentTarget();
  if (!target) return;
  auto state = target->GetStepState();
  if (!state || !((*state).*allowed)()) return;
  FStepMode.store(mode);
  ((*target).*command)();
}

void TStepper::OnMessageRun() { Dispatch(&ISteppingTargetState::CanRun, TSteppingMode::None, &IStepperTarget::SendRunCommand); }
void TStepper::OnMessageStepInto() {
  Dispatch(&ISteppingTargetState::CanStepInto, TSteppingMode::SteppingInto, &IStepperTarget::SendStepIntoCommand);
}
void TStepper::OnMessageStepOver() {
  Dispatch(&ISteppingTargetState::CanStepOver, TSteppingMode::SteppingOver, &IStepperTarget::SendStepOverCommand);
}
void TStepper::OnMessagePause() {
  Dispatch(&ISteppingTargetState::CanPause, TSteppingMode::None, &IStepperTarget::InteruptWithPause);
}
void TStepper::OnMessageStop() { Dispatch(&ISteppingTargetState::CanStop, TSteppingMode::None, &IStepperTarget::InteruptWithStop); }
void TStepper::OnMessageTerminate() {
  Dispatch(&ISteppingTargetState::CanTerminateAction, TSteppingMode::None, &IStepperTarget::InteruptWithTerminateAction);
}
void TStepper::OnMessageSkipPauseInterval() {
  Dispatch(&ISteppingTargetState::CanSkipPauseInterval, TSteppingMode::None,
           &IStepperTarget::InteruptWithSkipPauseInterval);
}

// ---- Host requests -----------------------------------------------------------------------------

void TStepper::SetOnOpenProject(TOpenProjectHandler value) {
  std::lock_guard guard(FHandlersLock);
  FOnOpenProject = std::move(value);
}

void TStepper::SetOnReleaseProject(TReleaseProjectHandler value) {
  std::lock_guard guard(FHandlersLock);
  FOnReleaseProject = std::move(value);
}

void TStepper::SetOnProjectReady(TProjectReadyHandler value) {
  std::lock_guard guard(FHandlersLock);
  FOnProjectReady = std::move(value);
}

bool TStepper::OpenProject(std::shared_ptr<IKWApplicationInstance>& instance, const std::string& fileName,
                           const std::shared_ptr<IKWApplicationInstance>& parent, bool useLogFile, bool hookNamespace) {
  TOpenProjectHandler handler;
  {
    std::lock_guard guard(FHandlersLock);
    handler = FOnOpenProject;
  }
  instance.reset();
  if (!handler) return false;
  Synchronize([&] { instance = handler(fileName, parent, useLogFile, hookNamespace); });
  return instance != nullptr;
}

bool TStepper::ReleaseProject(const std::shared_ptr<IKWApplicationInstance>& instance,
                              const std::shared_ptr<IKWApplicationInstance>& parent) {
  TReleaseProjectHandler handler;
  {
    std::lock_guard guard(FHandlersLock);
    handler = FOnReleaseProject;
  }
  if (!handler) return false;
  auto fileOf = [](const std::shared_ptr<IKWApplicationInstance>& app) {
    auto project = app ? app->GetProject() : nullptr;
    return project ? project->GetFileName() : std::string();
  };
  bool result = false;
  Synchronize([&] { result = handler(fileOf(instance), fileOf(parent)); });
  return result;
}

void TStepper::ProjectReady(const std::shared_ptr<IKWApplicationInstance>& instance) {
  TProjectReadyHandler handler;
  {
    std::lock_guard guard(FHandlersLock);
    handler = FOnProjectReady;
  }
  if (handler) Synchronize([&] { handler(instance); });
}

void TStepper::InternalSync(const std::function<void()>& method) {
  if (method) Synchronize(method);
}

} // namespace Orvel
