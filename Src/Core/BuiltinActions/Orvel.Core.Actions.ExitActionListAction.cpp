#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWExitActionListAction, b) {
  KWActionInfo(b, "Exit Target");
  b.ClassAttr<SerializeAsAttribute>("action.actionlist.exit");
}

TKWExitActionListAction::~TKWExitActionListAction() = default;

bool TKWExitActionListAction::Execute() {
  SendMessage("Current Target exited", TStatusTag::Success);
  return true;
}

void TKWExitActionListAction::GetNextActionSource(TKWNextActionSourceState /*state*/, TKWNextAction& source) {
  source = naNone;
}

ORVEL_DEFINE_CLASS(TKWStopBuildAction, b) {
  KWActionInfo(b, "Stop Run", "Terminate Kill Abort");
  b.ClassAttr<SerializeAsAttribute>("action.build.stop");
  b.Prop("BuildResult", &TKWStopBuildAction::FBuildResult).Default(false);
}

TKWStopBuildAction::~TKWStopBuildAction() = default;

bool TKWStopBuildAction::Execute() {
  SendMessage("Run Stopped", FBuildResult ? TStatusTag::Success : TStatusTag::Error);
  return FBuildResult;
}

void TKWStopBuildAction::GetNextActionSource(TKWNextActionSourceState /*state*/, TKWNextAction& source) { source = naNone; }

std::string TKWStopBuildAction::GetFormattedDescription() const {
  return GetActionName() + (FBuildResult ? " [Success]" : " [Failure]");
}

void TKWStopBuildAction::GetPropertyHelp(TStringList& list) const {
  TKWFlowControlAction::GetPropertyHelp(list);
  list.Add("BuildResult=Sets the result of the action so you can control if the build should stop in error or success");
}

void TKWStopBuildAction::GetPropertyAlias(TStringList& list) const {
  TKWFlowControlAction::GetPropertyAlias(list);
  list.Add("BuildResult=Run Result");
}

} // namespace Orvel

namespace Orvel::Actions::ExitActionListAction {

void RegisterAction() {
  Orvel::RegisterAction<TKWExitActionListAction>("Flow Control", "EXITACTIONLIST");
  Orvel::RegisterAction<TKWStopBuildAction>("Flow Control", "STOPBUILDACTION");
}

} // namespace Orvel::Actions::ExitActionListAction
