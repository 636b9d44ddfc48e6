#pragma once
// The run-time bases of custom actions, the actions that action-definition packages define. The
// engine recognises them in its messages (a custom action logs its type ID as its class name) and
// before a run (a script-implemented one learns whether its scripts may use the script debugger).
#include <atomic>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWBaseUserAction : public TKWAction {
  ORVEL_CLASS(TKWBaseUserAction, TKWAction)
public:
  ~TKWBaseUserAction() override;
};

class TKWScriptBasedAction : public TKWBaseUserAction {
  ORVEL_CLASS(TKWScriptBasedAction, TKWBaseUserAction)
public:
  ~TKWScriptBasedAction() override;
  void SetScriptDebuggerEnable(bool value) { FScriptDebuggerEnable.store(value); }
  bool GetScriptDebuggerEnable() const { return FScriptDebuggerEnable.load(); }

private:
  std::atomic<bool> FScriptDebuggerEnable{false};
};

// The run-time class of each implementation kind of action definitions (indexed by
// TKWUserActionImplType); an empty entry means definitions of that kind are found but not
// registered. The .NET entry is filled only when a host starts .NET hosting.
extern const TClassInfo* CustomActionClasses[4];

} // namespace Orvel
