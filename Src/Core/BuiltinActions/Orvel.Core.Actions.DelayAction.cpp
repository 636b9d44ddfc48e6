#include "Core/BuiltinActions/Orvel.Core.Actions.DelayAction.h"

#include <algorithm>
#include <cmath>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWDelayAction, b) {
  KWActionInfo(b, "Delay", "Wait Pause Sleep");
  b.ClassAttr<SerializeAsAttribute>("action.delay");
  b.Prop("Delay", &TKWDelayAction::FDelay).Default(1000);
}

TKWDelayAction::TKWDelayAction() { SetCanTerminate(true); }

TKWDelayAction::~TKWDelayAction() = default;

void TKWDelayAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("Delay=The period in ms to wait");
}

std::string TKWDelayAction::GetFormattedDescription() const {
  if (FDelay == 0) return "Delay 0ms";
  auto unit = [](uint32_t n, const char* name) {
    return "Delay " + UIntToStr(n) + " " + name + (n == 1 ? "" : "s");
  };
  if (FDelay % 3600000 == 0) return unit(FDelay / 3600000, "hour");
  if (FDelay % 60000 == 0) return unit(FDelay / 60000, "minute");
  if (FDelay % 1000 == 0) return unit(FDelay / 1000, "second");
  return "Delay " + UIntToStr(FDelay) + "ms";
}

bool TKWDelayAction::DoExecute() {
  FUserTerminated = false;
  return TKWAction::DoExecute();
}

bool TKWDelayAction::Execute() {
  SendMessage(GetFormattedDescription(), TStatusTag::Information);
  SendProgress("Delaying...", 0);
  const uint32_t slice = std::max<uint32_t>(100, FDelay / 100);
  uint32_t waited = 0;
  TEvent* event = TerminateEvent();
  while (waited < FDelay) {
    // A stop or terminate that came before the event was armed is seen here.
    bool woken = GetTerminated() || GetStopSignalled();
    const uint32_t turn = std::min(slice, FDelay - waited);
    if (!woken) {
      woken = event ? event->WaitFor(turn) == TWaitResult::wrSignaled : (Sleep(turn), false);
      woken = woken || GetTerminated() || GetStopSignalled();
    }
    if (woken) {
      SendMessage(FUserTerminated ? "Action Terminated by user" : "Action stopped by user", TStatusTag::Error);
      return false;
    }
    waited += turn;
    SendProgress("Delaying...", static_cast<int>(std::lround(static_cast<double>(waited) / FDelay * 100.0)));
  }
  SendMessage("Delay expired, continuing run", TStatusTag::Success);
  return true;
}

void TKWDelayAction::TerminateAction() {
  FUserTerminated = true;
  TKWAction::TerminateAction();
}

void TKWDelayAction::StopSignalled() {
  // Wakes the wait through the terminate event without counting as a user's terminate.
  TKWAction::TerminateAction();
  TKWAction::StopSignalled();
}

} // namespace Orvel

namespace Orvel::Actions::DelayAction {

void RegisterAction() { Orvel::RegisterAction<TKWDelayAction>("Flow Control", "DELAYACTION"); }

} // namespace Orvel::Actions::DelayAction
