#include "Core/BuiltinActions/Orvel.Core.Actions.WhileAction.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TWhileAction, b) {
  KWActionInfo(b, "While Loop");
  b.ClassAttr<SerializeAsAttribute>("action.while");
}

TWhileAction::~TWhileAction() = default;

bool TWhileAction::Execute() {
  ++FIterationCount;
  return true;
}

std::string TWhileAction::GetStatusText() const {
  const auto status = GetActionStatus();
  if (status == bsCompleted) return IntToStr(FIterationCount) + " Iterations";
  if (status == bsSkipped && FIterationCount > 0) {
    // The condition that ended the loop skipped it; the loop itself completed.
    const_cast<TWhileAction*>(this)->SetActionStatus(bsCompleted);
    return IntToStr(FIterationCount) + " Iterations";
  }
  return TKWAction::GetStatusText();
}

void TWhileAction::ResetBuildStatus() {
  TKWAction::ResetBuildStatus();
  FIterationCount = 0;
  FExitRequested = false;
}

void TWhileAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state != nsAfterChildren) return;
  if (FExitRequested) {
    FExitRequested = false;
    source = naDelegateToParent;
  } else {
    source = naSelf;
  }
}

std::string TWhileAction::GetFormattedDescription() const {
  auto condition = GetCondition();
  const std::string text = condition ? Trim(condition->GetScript()) : std::string();
  if (text.empty()) return GetActionName() + " []";
  TStringList lines;
  lines.SetText(text);
  return GetActionName() + " [ " + (lines.Count() > 0 ? lines[0] : text) + " ]";
}

} // namespace Orvel

namespace Orvel::Actions::WhileAction {

void RegisterAction() { Orvel::RegisterAction<TWhileAction>("Flow Control", "HWHILE"); }

} // namespace Orvel::Actions::WhileAction
