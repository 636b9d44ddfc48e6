#pragma once
// If COM Class Registered: runs its children when an instance of a class can be made through
// the automation layer's class registry (by class id or programmatic id), or, inverted, when it
// cannot.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWIfCOMClassRegistered : public TKWAction, public virtual IDecisionAction {
  ORVEL_CLASS(TKWIfCOMClassRegistered, TKWAction)
public:
  ~TKWIfCOMClassRegistered() override;
  TKWActionType GetActionType() const override { return atIfThenAction; }
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\IfCOMReg.html"; }
  int GetHelpTopicID() const override { return 5080; }
  bool TestResult() override { return FRegistered != FInvert; }

  std::string FCLSID;
  std::string FProgID;
  bool FUseProgID = true;
  bool FInvert = false;
  bool FFailIfNotRegistered = false;

private:
  bool FRegistered = false;
};

} // namespace Orvel
