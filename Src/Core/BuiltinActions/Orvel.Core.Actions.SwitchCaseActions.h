#pragma once
// Switch and its Case children: the first case whose value matches the switch value runs its
// children, then the walk leaves the Switch; an Else as the last child runs when none matched.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FlowControlBase.h"

namespace Orvel {

class TKWSwitchAction : public TKWFlowControlAction, public virtual IKWSwitchAction {
  ORVEL_CLASS(TKWSwitchAction, TKWFlowControlAction)
public:
  ~TKWSwitchAction() override;
  TKWActionType GetActionType() const override { return atSwitchAction; }
  bool Execute() override;
  // A failing Switch is an ordinary failure that a try block may catch.
  bool GetIsErrorFatal() const override { return false; }
  std::string GetFormattedDescription() const override { return "Switch [" + FSwitchValue + "]"; }
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "SwitchCase.html"; }
  int GetHelpTopicID() const override { return 3020; }

  bool TestValue(const std::string& caseValue, bool useRegex) override;
  bool CaseFound() const override { return FCaseFound; }
  const std::string& GetExpandedValue() const { return FExpandedValue; }

  std::string FSwitchValue;
  bool FAllowBlankValue = false;

private:
  std::string FExpandedValue;
  bool FCaseFound = false;
};

class TKWCaseAction : public TKWFlowControlAction {
  ORVEL_CLASS(TKWCaseAction, TKWFlowControlAction)
public:
  TKWCaseAction();
  ~TKWCaseAction() override;
  TKWActionType GetActionType() const override { return atCaseAction; }
  bool Execute() override;
  // After the children of the matching case the walk leaves the Switch.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override { return "Case [" + FCaseValue + "]"; }
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "SwitchCase.html"; }
  int GetHelpTopicID() const override { return 3030; }
  bool GetMatched() const { return FMatched; }

  std::string FCaseValue;
  bool FUseRegex = false;

private:
  bool FMatched = false;
};

} // namespace Orvel

namespace Orvel::Actions::SwitchCaseActions {

// Registers Switch and Case (category "Flow Control").
void RegisterAction();

} // namespace Orvel::Actions::SwitchCaseActions
