#include "Core/Actions/Orvel.Core.Actions.BaseWaitAction.h"

#include <algorithm>
#include <exception>

#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EWaitException);

ORVEL_DEFINE_CLASS(TBaseWaitAction, b) {
  b.Prop("PollInterval", &TBaseWaitAction::GetPollInterval, &TBaseWaitAction::SetPollInterval).Default(2u);
  b.Prop("EnableTimeout", &TBaseWaitAction::GetEnableTimeout, &TBaseWaitAction::SetEnableTimeout).Default(false);
  b.Prop("Timeout", &TBaseWaitAction::GetTimeoutSeconds, &TBaseWaitAction::SetTimeoutSeconds).Default(90u);
  b.Prop("FailIfTimedOut", &TBaseWaitAction::GetFailTimeout, &TBaseWaitAction::SetFailTimeout).Default(true);
}

TBaseWaitAction::TBaseWaitAction() { SetCanTerminate(true); }

TBaseWaitAction::~TBaseWaitAction() = default;

void TBaseWaitAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  auto succeeded = AddScript("OnSucceeded")->GetParams();
  succeeded->Clear();
  succeeded->AddParam("Action", ptConst);
  succeeded->AddParam("Seconds", ptConst);
  auto timedOut = AddScript("OnTimedOut")->GetParams();
  timedOut->Clear();
  timedOut->AddParam("Action", ptConst);
  timedOut->AddParam("Seconds", ptConst);
  timedOut->AddParam("Fail", ptVar);
}

uint32_t TBaseWaitAction::PollWaitMs(uint32_t pollInterval, uint32_t timeout, bool enableTimeout, int64_t elapsed) {
  const int64_t remaining = static_cast<int64_t>(timeout) - elapsed;
  // Past the time-out there is nothing left to wait for; the next check decides.
  if (enableTimeout && remaining <= 0) return 0;
  int64_t seconds = (remaining > 0 && remaining < static_cast<int64_t>(pollInterval)) ? remaining : pollInterval;
  int64_t ms = seconds * 1000;
  ms = std::clamp<int64_t>(ms, kMinPollMs, static_cast<int64_t>(INFINITE) - 1);
  return static_cast<uint32_t>(ms);
}

std::string TBaseWaitAction::ElapsedText(int64_t seconds) {
  int64_t n = seconds;
  std::string unit = " second";
  if (n >= 120) {
    n /= 60;
    unit = " minute";
    if (n >= 120) {
      n /= 60;
      unit = " hour";
      if (n > 23) {
        n /= 24;
        unit = " day";
      }
    }
  }
  return std::to_string(n) + unit + (n == 1 ? "" : "s");
}

int64_t TBaseWaitAction::ElapsedSeconds() const {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FStartTime).count();
}

void TBaseWaitAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  TKWAction::GetNextActionSource(state, source);
  if (FEnableTimeout && FTimedOut) source = naDelegateToParent;
}

void TBaseWaitAction::StopSignalled() {
  TKWAction::StopSignalled();
  FStopped = true;
  std::lock_guard guard(FWaitLock);
  if (FWaitEvent) FWaitEvent->SetEvent();
}

void TBaseWaitAction::TerminateAction() {
  TKWAction::TerminateAction();
  std::lock_guard guard(FWaitLock);
  if (FWaitEvent) FWaitEvent->SetEvent();
}

// Runs one of the two script events when it has text. False when it could not be run.
bool TBaseWaitAction::RunWaitScript(const std::string& name, int64_t elapsed, bool* fail) {
  auto script = MayHaveScript(name) ? GetScriptByName(name) : nullptr;
  if (!script || Trim(script->GetScript()).empty()) return true;
  auto params = script->GetParams();
  Variant action;
  if (auto scripting = CoreScriptingService())
    scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(Self()), false, action);
  if (auto p = params->GetParamByName("Action")) p->SetValue(action);
  if (auto p = params->GetParamByName("Seconds")) p->SetValue(Variant(static_cast<long long>(elapsed)));
  if (fail)
    if (auto p = params->GetParamByName("Fail")) p->SetValue(Variant(*fail));
  Variant result;
  bool ran = ExecuteScript(name, result);
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  if (!ran) {
    SendMessage("A script error occured executing " + name, TStatusTag::Error);
    return false;
  }
  if (fail) {
    auto p = params->GetParamByName("Fail");
    Variant value = p ? p->GetValue() : Variant();
    if (value.VarType() != varBoolean) throw EWaitException("Fail parameter must be set to a boolean value");
    *fail = value.AsBoolean();
  }
  return true;
}

bool TBaseWaitAction::Wait() {
  bool result = false;
  try {
    FStartTime = std::chrono::steady_clock::now();
    SendProgress("Waiting...", 0);
    result = CheckCondition();
    int dots = 0;
    int64_t elapsed = 0;
    while (!GetTerminated() && !FStopped && !FTimedOut && !result) {
      {
        std::lock_guard guard(FWaitLock);
        FWaitEvent->ResetEvent();
      }
      // A stop that came before the reset is seen here; one that comes after sets the event.
      if (GetTerminated() || FStopped) break;
      FWaitEvent->WaitFor(PollWaitMs(FPollFreq, FTimeout, FEnableTimeout, ElapsedSeconds()));
      elapsed = ElapsedSeconds();
      int percent = 0;
      if (FEnableTimeout) {
        if (elapsed >= static_cast<int64_t>(FTimeout)) FTimedOut = true;
        percent = FTimeout == 0 ? 100 : static_cast<int>(std::min<int64_t>(elapsed * 100 / FTimeout, 100));
      }
      SendProgress("Waiting" + std::string(static_cast<size_t>(dots), '.'), percent);
      dots = (dots + 1) % 4;
      result = CheckCondition();
    }
    if (FTimedOut && !result) {
      SendMessage("Timed out after " + std::to_string(elapsed) + " seconds.", TStatusTag::Information);
      SendProgress("Timed out", 0);
      result = !FFailTimeout;
      bool fail = !result;
      if (!RunWaitScript("OnTimedOut", elapsed, &fail)) result = false;
      else result = !fail;
      if (result) SendMessage("(Skipping child actions.)", TStatusTag::Information);
      else SendMessage("(Failing.)", TStatusTag::Error);
    } else {
      // A condition met at the check that reached the time-out is a success, not a time-out.
      FTimedOut = false;
    }
    if (GetTerminated()) {
      SendMessage("Terminated after " + ElapsedText(ElapsedSeconds()), TStatusTag::Information);
      SendProgress("Terminated", 0);
    } else if (FStopped) {
      SendMessage("Stopped after " + ElapsedText(ElapsedSeconds()), TStatusTag::Information);
      SendProgress("Stopped", 0);
    }
    if (result && !FTimedOut) {
      SendMessage("Continuing after " + ElapsedText(ElapsedSeconds()), TStatusTag::Information);
      if (!RunWaitScript("OnSucceeded", ElapsedSeconds(), nullptr)) result = false;
    }
  } catch (const EWaitException& e) {
    if (!e.Message().empty()) SendMessage(e.Message(), TStatusTag::Error);
  } catch (const std::exception& e) {
    SendMessage("An error occured while waiting : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    SendProgress("Error", 0);
  }
  return result;
}

bool TBaseWaitAction::Execute() {
  FStopped = false;
  FTimedOut = false;
  try {
    InitialiseWaitFunction();
  } catch (const EWaitException& e) {
    if (!e.Message().empty()) SendMessage(e.Message(), TStatusTag::Error);
    return false;
  } catch (const std::exception& e) {
    SendMessage("An error occured while preparing to wait : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  {
    std::lock_guard guard(FWaitLock);
    FWaitEvent = std::make_unique<TEvent>(true, false);
  }
  bool result = Wait();
  {
    std::lock_guard guard(FWaitLock);
    FWaitEvent.reset();
  }
  FinalizeWaitFunction();
  return result;
}

} // namespace Orvel
