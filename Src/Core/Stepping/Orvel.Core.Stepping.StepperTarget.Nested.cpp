#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Nested.h"

namespace Orvel {

TDebugTargetNested::~TDebugTargetNested() = default;

std::shared_ptr<ISteppingTargetState> TDebugTargetNested::FallBackState() {
  std::lock_guard guard(FFallBackLock);
  if (!FFallBackState) FFallBackState = std::make_shared<TTargetRunnerState>();
  return FFallBackState;
}

std::shared_ptr<ITargetParamValueList> TDebugTargetNested::GetParamValues() {
  auto nested = NestedDebugTarget();
  return nested ? nested->GetParamValues() : nullptr;
}

void TDebugTargetNested::SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) {
  if (auto nested = NestedDebugTarget()) nested->SetParamValues(value);
}

std::shared_ptr<IVariableNameSpace> TDebugTargetNested::GetVariableNamespace() {
  auto nested = NestedDebugTarget();
  return nested ? nested->GetVariableNamespace() : nullptr;
}

void TDebugTargetNested::SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) {
  if (auto nested = NestedDebugTarget()) nested->SetVariableNamespace(value);
}

std::shared_ptr<ITarget> TDebugTargetNested::GetTarget() {
  auto nested = NestedDebugTarget();
  return nested ? nested->GetTarget() : nullptr;
}

std::shared_ptr<ISteppingTargetState> TDebugTargetNested::GetStepState() {
  auto nested = NestedDebugTarget();
  return nested ? nested->GetStepState() : FallBackState();
}

bool TDebugTargetNested::GetRunResult() {
  auto nested = NestedDebugTarget();
  return nested ? nested->GetRunResult() : true;
}

TSteppingCommand TDebugTargetNested::WaitForCommand() {
  auto nested = NestedDebugTarget();
  return nested ? nested->WaitForCommand() : TSteppingCommand::Run;
}

void TDebugTargetNested::SendRunCommand() {
  if (auto nested = NestedDebugTarget()) nested->SendRunCommand();
}

void TDebugTargetNested::SendStepOverCommand() {
  if (auto nested = NestedDebugTarget()) nested->SendStepOverCommand();
}

void TDebugTargetNested::SendStepIntoCommand() {
  if (auto nested = NestedDebugTarget()) nested->SendStepIntoCommand();
}

void TDebugTargetNested::UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult,
                                        bool interrupted, const std::string& errorMsgs,
                                        const std::string& errorActionDesc) {
  if (auto nested = NestedDebugTarget())
    nested->UpdateRunState(runResult, isPaused, buildStopped, buildStoppedResult, interrupted, errorMsgs, errorActionDesc);
}

void TDebugTargetNested::HandleInteruptWithStop(const std::shared_ptr<IStepper>& stepper) {
  auto nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanPause()) nested->HandleInteruptWithStop(stepper);
}

void TDebugTargetNested::InteruptWithPause() {
  auto nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanPause()) nested->InteruptWithPause();
}

void TDebugTargetNested::InteruptWithStop() {
  auto nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanStop()) nested->InteruptWithStop();
}

void TDebugTargetNested::InteruptWithTerminateAction() {
  auto nested = NestedDebugTarget();
  if (!nested || !nested->GetStepState()->CanTerminateAction()) return;
  nested->InteruptWithTerminateAction();
  DoOnProcessCommandsComplete(nested, nested->GetStepState());
}

void TDebugTargetNested::InteruptWithSkipPauseInterval() {
  auto nested = NestedDebugTarget();
  if (nested && nested->GetStepState()->CanSkipPauseInterval()) nested->InteruptWithSkipPauseInterval();
}

void TDebugTargetNested::HandleCompleted() {
  if (auto setter = std::dynamic_pointer_cast<ISteppingTargetStateSetter>(GetStepState())) setter->SetTo(asStopped);
}

} // namespace Orvel
