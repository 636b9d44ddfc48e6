#pragma once
// A stepper target that forwards to a nested target (the dependency runner and the project task
// derive from it). Without a nested target it answers run result true, the command Run, and a
// state of its own made on first use; interrupts reach the nested target only when its state
// allows them.
#include <memory>
#include <mutex>

#include "Core/Stepping/Orvel.Core.Stepping.StepperTarget.Base.h"

namespace Orvel {

class TDebugTargetNested : public TStepperTargetBase {
public:
  ~TDebugTargetNested() override;

  std::shared_ptr<ITargetParamValueList> GetParamValues() override;
  void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNamespace() override;
  void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) override;
  std::shared_ptr<ITarget> GetTarget() override;
  std::shared_ptr<ISteppingTargetState> GetStepState() override;
  bool GetRunResult() override;
  TSteppingCommand WaitForCommand() override;
  void SendRunCommand() override;
  void SendStepOverCommand() override;
  void SendStepIntoCommand() override;
  void UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult, bool interrupted,
                      const std::string& errorMsgs, const std::string& errorActionDesc) override;
  void HandleInteruptWithStop(const std::shared_ptr<IStepper>& stepper) override;
  void InteruptWithPause() override;
  void InteruptWithStop() override;
  // Passed on when allowed, and then the nested target's completion is reported.
  void InteruptWithTerminateAction() override;
  void InteruptWithSkipPauseInterval() override;

protected:
  // The target operations are forwarded to; none while there is none.
  virtual std::shared_ptr<IStepperTarget> NestedDebugTarget() = 0;
  // Sets the own state (the nested target's, else the fallback) to stopped.
  void HandleCompleted() override;

private:
  std::shared_ptr<ISteppingTargetState> FallBackState();
  std::mutex FFallBackLock;
  std::shared_ptr<ISteppingTargetStateSetter> FFallBackState;
};

} // namespace Orvel
