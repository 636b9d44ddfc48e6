/*
 * Builds the action trees and carries the recording behind the stepping tests. A target's handlers
 * go through Record, which logs the call and then runs the matching effect, so a test can change
 * the run state from within a handler.
 */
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
  // Children are attached through their parent, in the order of the vector.
  for (const auto& child : children) child->SetParent(root);
  return root;
}

void TTestStepper::UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                                     bool interrupted, const std::string& errorMsgs, const std::string& errorActionDesc) {
  // With an empty stack there is nobody to update.
  if (auto top = PeekTarget())
    top->UpdateRunState(runResult, isPaused, isBuildStopped, buildStoppedResult, interrupted, errorMsgs, errorActionDesc);
}

void TTestTarget::Record(const std::string& entry) {
  {
    // The lock ends before the effect runs, because an effect may log again and std::mutex cannot
    // be locked twice by one thread.
    std::lock_guard guard(FLogLock);
    FLog.push_back(entry);
  }
  // "RunFrom b" gives the key "RunFrom"; an entry without a space is its own key.
  auto key = entry.substr(0, entry.find(' '));
  if (auto it = Effects.find(key); it != Effects.end()) it->second(*this);
}

TSteppingCommand TTestTarget::WaitForCommand() {
  auto command = Commands.Pop(kGuardMs);
  // Turns an endless wait into a failed test.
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
