#pragma once
// Actions that talk to the host during a build: Set Estimated Progress Total (deprecated) tells
// the host the expected progress total; Set Build Status Message shows a status line in the host
// and records it as the build's "Build_Info"/"Build_Status" metric.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWSetEstimatedProgressTotalAction : public TKWAction {
  ORVEL_CLASS(TKWSetEstimatedProgressTotalAction, TKWAction)
public:
  TKWSetEstimatedProgressTotalAction();
  ~TKWSetEstimatedProgressTotalAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SetEstimatedProgressTotal.html"; }
  int GetHelpTopicID() const override { return 6920; }

  std::string FEstimatedProgressTotal = "100";
};

class TKWSetBuildStatusMessage : public TKWAction {
  ORVEL_CLASS(TKWSetBuildStatusMessage, TKWAction)
public:
  TKWSetBuildStatusMessage();
  ~TKWSetBuildStatusMessage() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SetBuildStatusMessage.html"; }
  int GetHelpTopicID() const override { return 6910; }

  std::string FStatusMessage;
  bool FSetBold = false;
  bool FIsBold = false;
  bool FSetColour = false;
  int32_t FTheColour = 0;
};

} // namespace Orvel

namespace Orvel::Actions::SetStatusAndProgressActions {

void RegisterAction();

} // namespace Orvel::Actions::SetStatusAndProgressActions
