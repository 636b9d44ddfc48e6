#pragma once
// Stand-ins for the stepping tests: a stepper that runs a target on the calling thread, a target
// whose command handlers record what they are asked and act on its run state, and a small action.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Base.h"
#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Nested.h"
#include "Core/Tasks/Orvel.Core.Tasks.Queue.h"
#include "Core/Utils/Orvel.CancellationToken.Impl.h"
#include "Support/TestStepper.h"

namespace Orvel::Testing {

// Upper bound of a wait for something that happens at once; never reached when all is well.
constexpr uint32_t kGuardMs = 2000;

// An action of a chosen kind that does nothing.
class TStepTestAction : public TKWAction {
  ORVEL_CLASS(TStepTestAction, TKWAction)
public:
  TKWActionType Type = atStandardAction;
  TKWActionType GetActionType() const override { return Type; }
  bool Execute() override { return true; }
};

std::shared_ptr<TStepTestAction> NewStepAction(const std::string& description, TKWActionType type = atStandardAction);
// A root with the given children, in order.
std::shared_ptr<IKWAction> NewRoot(const std::vector<std::shared_ptr<IKWAction>>& children);

// Runs targets on the calling thread: pushes the target, runs its command loop and pops it.
class TTestStepper : public KWTest::TTestStepperBase {
public:
  void UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult, bool interrupted,
                         const std::string& errorMsgs, const std::string& errorActionDesc) override;
};

// A target whose command handlers write what they were asked into Log and then run the effect
// given for that entry ("Run", "RunFrom", "StepInto", …), if any. Commands come from Commands;
// an empty queue fails the test after the guard time.
class TTestTarget : public TStepperTarget {
public:
  TTestTarget() : TStepperTarget(nullptr) {}
  std::shared_ptr<IKWAction> Root;
  TBlockingQueue<TSteppingCommand> Commands;
  std::map<std::string, std::function<void(TTestTarget&)>> Effects;

  std::vector<std::string> Log() const {
    std::lock_guard guard(FLogLock);
    return FLog;
  }
  std::shared_ptr<TTargetRunnerState> RunnerState() const { return std::dynamic_pointer_cast<TTargetRunnerState>(State()); }
  using TStepperTarget::SetRunResult;
  using TStepperTarget::SetTargetField;

  TSteppingCommand WaitForCommand() override;
  bool TrySetNextActionToFirstAction() override { return true; }
  void SendRunCommand() override { Record("SendRun"); }
  void SendStepOverCommand() override { Record("SendStepOver"); }
  void SendStepIntoCommand() override { Record("SendStepInto"); }
  void HandleInteruptWithStop(const std::shared_ptr<IStepper>&) override;
  void InteruptWithPause() override { Record("Pause"); }
  void InteruptWithStop() override { Record("Stop"); }
  void InteruptWithTerminateAction() override { Record("Terminate"); }
  void InteruptWithSkipPauseInterval() override { Record("SkipPause"); }

protected:
  void HandleCommandRunFrom(const std::shared_ptr<IStepper>&, const std::shared_ptr<IKWAction>& action) override {
    Record("RunFrom " + action->GetDescription());
  }
  void HandleCommandRun(const std::shared_ptr<IStepper>&) override { Record("Run"); }
  void HandleCommandStepOverFrom(const std::shared_ptr<IStepper>&, const std::shared_ptr<IKWAction>& action) override {
    Record("StepOverFrom " + action->GetDescription());
  }
  void HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>&, const std::shared_ptr<IKWAction>& action) override {
    Record("StepIntoFrom " + action->GetDescription());
  }
  void HandleCommandStepOver(const std::shared_ptr<IStepper>&) override { Record("StepOver"); }
  void HandleCommandStepInto(const std::shared_ptr<IStepper>&) override { Record("StepInto"); }
  std::shared_ptr<IKWAction> GetTargetRootAction() override { return Root; }

private:
  void Record(const std::string& entry);
  mutable std::mutex FLogLock;
  std::vector<std::string> FLog;
};

// Pauses the target at a next action, so that its command loop waits for commands.
void PauseAt(TTestTarget& target, const std::shared_ptr<IKWAction>& next);
// Ends the target's walk: no next action.
void Finish(TTestTarget& target);

} // namespace Orvel::Testing
