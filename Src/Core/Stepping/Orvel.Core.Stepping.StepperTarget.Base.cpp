#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Base.h"

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.CancellationToken.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

namespace Orvel {

// ---- TStepperTargetBase ------------------------------------------------------------------------

TStepperTargetBase::~TStepperTargetBase() = default;

TOnProcessCommandsComplete TStepperTargetBase::GetOnProcessCommandsComplete() const {
  std::lock_guard guard(FLock);
  return FOnProcessCommandsComplete;
}

void TStepperTargetBase::SetOnProcessCommandsComplete(const TOnProcessCommandsComplete& value) {
  std::lock_guard guard(FLock);
  FOnProcessCommandsComplete = value;
}

void TStepperTargetBase::ProcessCommands(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                                         const std::shared_ptr<IKWAction>& firstAction) {
  auto self = SharedAs<IStepperTarget>();
  try {
    ProcessInitialStepMode(stepper, stepMode, firstAction);
    ProcessCommandsUntilStopped(stepper);
    HandleCompleted();
  } catch (...) {
    DoOnProcessCommandsComplete(self, GetStepState());
    throw;
  }
  DoOnProcessCommandsComplete(self, GetStepState());
}

std::shared_ptr<IKWAction> TStepperTargetBase::GetTargetRootAction() {
  // A target without an action list starts nothing.
  auto list = GetTarget();
  return list ? list->GetRootAction() : nullptr;
}

void TStepperTargetBase::ProcessInitialStepMode(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                                                const std::shared_ptr<IKWAction>& firstAction) {
  auto first = firstAction;
  if (!first) {
    auto root = GetTargetRootAction();
    if (!root || !root->GetHasChildActions()) return;
    first = root->GetFirstExcutableChildAction();
  }
  if (!first) throw Exception("ProcessInitialStepMode - first action is nil");
  StartFrom(stepper, stepMode, first);
}

void TStepperTargetBase::StartFrom(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                                   const std::shared_ptr<IKWAction>& first) {
  switch (stepMode) {
  case TSteppingMode::None:
    HandleCommandRunFrom(stepper, first);
    break;
  case TSteppingMode::SteppingInto:
    HandleCommandStepIntoFrom(stepper, first);
    break;
  case TSteppingMode::SteppingOver:
    HandleCommandStepOverFrom(stepper, first);
    break;
  }
}

bool TStepperTargetBase::InteruptHasOccurred(const std::shared_ptr<IStepper>& stepper) {
  auto token = stepper ? stepper->GetCancellationToken() : nullptr;
  if (!token || !token->IsCancelled()) return false;
  HandleInteruptWithStop(stepper);
  return true;
}

void TStepperTargetBase::ProcessCommandsUntilStopped(const std::shared_ptr<IStepper>& stepper) {
  while (GetRunResult()) {
    auto state = GetStepState();
    if (state->GetIsStopped() || state->GetIsFinished() || InteruptHasOccurred(stepper)) break;
    state->SendStateUpdate();
    ProcessSingleCommand(stepper, WaitForCommand());
  }
}

void TStepperTargetBase::ProcessSingleCommand(const std::shared_ptr<IStepper>& stepper, TSteppingCommand command) {
  switch (command) {
  case TSteppingCommand::Run:
    HandleCommandRun(stepper);
    break;
  case TSteppingCommand::StepOver:
    HandleCommandStepOver(stepper);
    break;
  case TSteppingCommand::StepInto:
    HandleCommandStepInto(stepper);
    if (!stepper || stepper->GetStepMode() != TSteppingMode::SteppingOver) SendRunCommand();
    break;
  default:
    break;
  }
}

void TStepperTargetBase::DoOnProcessCommandsComplete(const std::shared_ptr<IStepperTarget>& target,
                                                     const std::shared_ptr<ISteppingTargetState>& state) {
  if (auto handler = GetOnProcessCommandsComplete()) handler(target, state);
}

// ---- TStepperTarget ----------------------------------------------------------------------------

TStepperTarget::TStepperTarget(std::shared_ptr<IVariableNameSpace> variableNamespace)
    : FParamValues(MakeObject<TTargetParamValueList>()), FVariableNamespace(std::move(variableNamespace)),
      FState(std::make_shared<TTargetRunnerState>()) {}

TStepperTarget::~TStepperTarget() = default;

std::shared_ptr<ITargetParamValueList> TStepperTarget::GetParamValues() {
  std::lock_guard guard(FFieldsLock);
  return FParamValues;
}

void TStepperTarget::SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) {
  auto own = GetParamValues();
  if (own == value) return; // applying the own list to itself keeps it
  own->Clear();
  if (value) own->Apply(value);
}

std::shared_ptr<IVariableNameSpace> TStepperTarget::GetVariableNamespace() {
  std::lock_guard guard(FFieldsLock);
  return FVariableNamespace;
}

void TStepperTarget::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  std::lock_guard guard(FFieldsLock);
  FVariableNamespace = value;
}

std::shared_ptr<ITarget> TStepperTarget::GetTarget() {
  std::lock_guard guard(FFieldsLock);
  return FTarget;
}

void TStepperTarget::SetTargetField(const std::shared_ptr<ITarget>& value) {
  std::lock_guard guard(FFieldsLock);
  FTarget = value;
}

std::shared_ptr<ISteppingTargetState> TStepperTarget::GetStepState() { return FState; }

void TStepperTarget::HandleCompleted() { FState->SetTo(asStopped); }

void TStepperTarget::UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult,
                                    bool interrupted, const std::string& errorMsgs, const std::string& errorActionDesc) {
  if (isPaused) FState->SetTo(asPaused);
  if (interrupted) FState->SetTo(asInteruptStopped);
  SetRunResult(runResult);
  auto msgs = FState->GetErrorMsgs();
  if (msgs.empty()) msgs = errorMsgs;
  auto desc = FState->GetErrorActionDesc();
  if (desc.empty()) desc = errorActionDesc;
  FState->SetBuildStopped(buildStopped);
  FState->SetBuildStoppedResult(buildStoppedResult);
  FState->SetErrorActionDesc(desc);
  FState->SetErrorMsgs(msgs);
}

} // namespace Orvel
