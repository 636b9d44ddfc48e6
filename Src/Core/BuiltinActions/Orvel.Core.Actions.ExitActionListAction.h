#pragma once
// The run-ending actions. Exit Target ends the current action list; Stop Run ends the whole run
// with a chosen result. The runner unwinds enclosing try blocks through their Finally and End
// actions first.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FlowControlBase.h"

namespace Orvel {

class TKWExitActionListAction : public TKWAction {
  ORVEL_CLASS(TKWExitActionListAction, TKWAction)
public:
  ~TKWExitActionListAction() override;
  TKWActionType GetActionType() const override { return atExitActionListAction; }
  // Logs "Current Target exited" and succeeds.
  bool Execute() override;
  // Nothing runs after it, before or after its children.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetQuickHelpFilename() const override { return "ExitActionList.html"; }
  int GetHelpTopicID() const override { return 3040; }
};

class TKWStopBuildAction : public TKWFlowControlAction {
  ORVEL_CLASS(TKWStopBuildAction, TKWFlowControlAction)
public:
  ~TKWStopBuildAction() override;
  TKWActionType GetActionType() const override { return atStopAction; }
  // Logs "Run Stopped"; the action's result is the chosen run result.
  bool Execute() override;
  bool GetCanIgnoreFailure() const override { return false; }
  // A failure (a stop with the result false) goes to the enclosing block like any other.
  bool GetIsErrorFatal() const override { return false; }
  // Nothing runs after it, before or after its children.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "StopBuild.html"; }
  int GetHelpTopicID() const override { return 2910; }

  bool FBuildResult = false;
};

} // namespace Orvel

namespace Orvel::Actions::ExitActionListAction {

void RegisterAction();

} // namespace Orvel::Actions::ExitActionListAction
