#pragma once
// Delay: waits a number of milliseconds in slices on the action's terminate event, so a stop or
// a terminate ends the wait at once.
#include <atomic>
#include <cstdint>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWDelayAction : public TKWAction {
  ORVEL_CLASS(TKWDelayAction, TKWAction)
public:
  TKWDelayAction();
  ~TKWDelayAction() override;
  // Clears the user's terminate before the action counts as running, so a terminate that comes
  // between the start of the run and the wait is still reported as the user's.
  bool DoExecute() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  // A stop wakes the wait (through the terminate event) and then stops as the base does.
  void StopSignalled() override;
  void TerminateAction() override;
  std::string GetQuickHelpFilename() const override { return "Delay.html"; }
  int GetHelpTopicID() const override { return 2930; }

  uint32_t FDelay = 1000;

private:
  std::atomic<bool> FUserTerminated{false};
};

} // namespace Orvel

namespace Orvel::Actions::DelayAction {

void RegisterAction();

} // namespace Orvel::Actions::DelayAction
