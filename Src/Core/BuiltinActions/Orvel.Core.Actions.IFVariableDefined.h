#pragma once
// If Variable Defined: runs its children when a variable of the given name is defined (or, with
// Invert, when it is not); with FailIfNotDefined a false test fails the action instead.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWIfVariableDefined : public TKWAction, public virtual IDecisionAction {
  ORVEL_CLASS(TKWIfVariableDefined, TKWAction)
public:
  ~TKWIfVariableDefined() override;
  TKWActionType GetActionType() const override { return atIfThenAction; }
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [" + FKWVariable + "]"; }
  std::string GetQuickHelpFilename() const override { return "IfVariableDefined.html"; }
  int GetHelpTopicID() const override { return 5190; }
  bool TestResult() override { return FInvert ? !FDefined : FDefined; }

  bool FFailIfNotDefined = false;
  TVariableName FKWVariable;
  bool FInvert = false;

private:
  bool FDefined = false;
};

} // namespace Orvel

namespace Orvel::Actions::IFVariableDefined {

// Registers If Variable Defined (category "Variables").
void RegisterAction();

} // namespace Orvel::Actions::IFVariableDefined
