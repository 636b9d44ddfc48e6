#pragma once
// While Loop: the runner tests the action's Condition before each pass (false skips it and so
// ends the loop); after the children the walk comes back to the While itself.
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TWhileAction : public TKWAction, public virtual IKWIteratorAction {
  ORVEL_CLASS(TWhileAction, TKWAction)
public:
  ~TWhileAction() override;
  bool Execute() override;
  std::string GetStatusText() const override;
  void ResetBuildStatus() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "While.html"; }
  int GetHelpTopicID() const override { return 509; }

  void ExitLoop() override { FExitRequested = true; }
  bool IsLoopAction() const override { return true; }
  int GetIterationCount() const { return FIterationCount; }

private:
  int FIterationCount = 0;
  bool FExitRequested = false;
};

} // namespace Orvel

namespace Orvel::Actions::WhileAction {

void RegisterAction();

} // namespace Orvel::Actions::WhileAction
