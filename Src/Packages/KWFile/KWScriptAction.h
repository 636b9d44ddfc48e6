#pragma once
// Run Script: an action whose whole work is its "OnExecute" script event. The event gets the
// action and a Boolean result it may change; the action succeeds or fails by that result.
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWCustomScriptAction : public TKWAction {
  ORVEL_CLASS(TKWCustomScriptAction, TKWAction)
public:
  ~TKWCustomScriptAction() override;
  bool Execute() override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\RunScript.html"; }
  int GetHelpTopicID() const override { return 1590; }

protected:
  void AddActionScripts() override;
  // "OnExecute" gets Action and the in-out ActionResult, also when it is read from a file.
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
};

class TKWScriptAction : public TKWCustomScriptAction {
  ORVEL_CLASS(TKWScriptAction, TKWCustomScriptAction)
public:
  ~TKWScriptAction() override;
};

} // namespace Orvel
