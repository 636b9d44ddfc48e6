#include "SteppingTestSupport.h"

namespace Orvel::Testing {

ORVEL_DEFINE_CLASS(TStepTestAction, b) {
  KWActionInfo(b, "Step Test Action", "test");
  b.ClassAttr<SerializeAsAttribute>("action.test.step");
}

std::shared_ptr<TStepTestAction> NewStepAction(const std::string& description, TKWActionType type) {
  auto action = MakeObject<TStepTestAction>();
  action->SetDescription(description);
  action->Type = type;
  return action;
}

std::shared_ptr<IKWAction> NewRoot(const std::vector<std::shared_ptr<IKWAction>>& children) {
  std::shared_ptr<IKWAction> root = NewStepAction("root");
  for (const auto& child : children) child->SetParent(root);
  return root;
}

void TTestStepper::PushTarget(const std::shared_ptr<IStepperTarget>& target) {
  if (!target) throw Exception("Nil target is being pushed on the stack!");
  std::lock_guard guard(FLock);
  FStack.push_back(target);
}

std::shared_ptr<IStepperTarget> TTestStepper::PopTarget() {
  std::lock_guard guard(FLock);
  if (FStack.empty()) return nullptr;
  auto top = FStack.back();
  FStack.pop_back();
  return top;
}

std::shared_ptr<IStepperTarget> TTestStepper::PeekTarget() {
  std::lock_guard guard(FLock);
  return FStack.empty() ? nullptr : FStack.back();
}

int TTestStepper::TargetCount() {
  std::lock_guard guard(FLock);
  return static_cast<int>(FStack.size());
}

void TTestStepper::UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                                     bool interrupted, const std::string& errorMsgs, const std::string& errorActionDesc) {
  if (auto top = PeekTarget())
    top->UpdateRunState(runResult, isPaused, isBuildStopped, buildStoppedResult, interrupted, errorMsgs, errorActionDesc);
}

void TTestStepper::ProcessCommands(const std::shared_ptr<IStepperTarget>& target, TSteppingMode stepMode,
                                   const std::shared_ptr<IKWAction>& firstAction) {
  PushTarget(target);
  try {
    target->ProcessCommands(SharedAs<IStepper>(), stepMode, firstAction);
  } catch (...) {
    PopTarget();
    throw;
  }
  PopTarget();
}

void TTestTarget::Record(const std::string& entry) {
  {
    std::lock_guard guard(FLogLock);
    FLog.push_back(entry);
  }
  auto key = entry.substr(0, entry.find(' '));
  if (auto it = Effects.find(key); it != Effects.end()) it->second(*this);
}

TSteppingCommand TTestTarget::WaitForCommand() {
  auto command = Commands.Pop(kGuardMs);
  if (!command) throw Exception("the test gave the target no command");
  return *command;
}

void TTestTarget::HandleInteruptWithStop(const std::shared_ptr<IStepper>&) {
  Record("InterruptStop");
  State()->SetTo(asInteruptStopped);
}

void PauseAt(TTestTarget& target, const std::shared_ptr<IKWAction>& next) {
  target.RunnerState()->SetNextAction(next);
  target.RunnerState()->SetTo(asPaused);
}

void Finish(TTestTarget& target) { target.RunnerState()->SetNextAction(nullptr); }

} // namespace Orvel::Testing
