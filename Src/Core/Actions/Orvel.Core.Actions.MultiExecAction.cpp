#include "Core/Actions/Orvel.Core.Actions.MultiExecAction.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/CNGCrypt.Core.h"
#include "Core/Utils/Orvel.Core.Utils.System.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"

namespace Orvel {

namespace {
// The default of the run-as password's pass phrase, so that project files hold it only encrypted.
constexpr const char* kDefaultImpersonateTokenKey = "kW7#pQ2!vR9z";

struct TImpersonateTokenKey {
  std::mutex Lock;
  std::string Value = kDefaultImpersonateTokenKey;
};
TImpersonateTokenKey& ImpersonateTokenKey() {
  static TImpersonateTokenKey key;
  return key;
}

// Reads the setting each time a value is written or read, so a phrase set at start-up applies
// to the class record built before it.
class TImpersonateTokenEncrypted : public SerializeEncryptedAttribute {
public:
  std::string Key() const override { return TKWMultiExecAction::ImpersonateTokenPassPhrase(); }
};

uint64_t SteadyTick() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
std::atomic<uint64_t (*)()> gTickSource{&SteadyTick};
} // namespace

namespace Actions::MultiExec {
uint64_t TickCount() { return gTickSource.load()(); }
void SetTickSource(uint64_t (*source)()) { gTickSource.store(source ? source : &SteadyTick); }
} // namespace Actions::MultiExec

ORVEL_DEFINE_CLASS(TKWMultiExecAction, b) {
  b.Prop("EnableTimeout", &TKWMultiExecAction::GetEnableTimeout, &TKWMultiExecAction::SetEnableTimeout);
  b.Prop("TimeoutLength", &TKWMultiExecAction::GetTimeoutLength, &TKWMultiExecAction::SetTimeoutLength);
  b.Prop("TerminateOnTimeout", &TKWMultiExecAction::GetTerminateOnTimeout, &TKWMultiExecAction::SetTerminateOnTimeout);
  b.Prop("ProcessPriority", &TKWMultiExecAction::GetProcessPriority, &TKWMultiExecAction::SetProcessPriority);
  b.Prop("ProcessorAffinity", &TKWMultiExecAction::GetProcessorAffinity, &TKWMultiExecAction::SetProcessorAffinity);
  b.Prop("ImpersonateUser", &TKWMultiExecAction::GetImpersonateUser, &TKWMultiExecAction::SetImpersonateUser);
  b.Prop("ImpersonateToken", &TKWMultiExecAction::GetImpersonateToken, &TKWMultiExecAction::SetImpersonateToken)
      .Attr<TImpersonateTokenEncrypted>();
  b.Prop("ImpersonateUserName", &TKWMultiExecAction::GetImpersonateUserName, &TKWMultiExecAction::SetImpersonateUserName);
  b.Prop("ImpersonateUseNetCredOnly", &TKWMultiExecAction::GetImpersonateUseNetCredOnly,
         &TKWMultiExecAction::SetImpersonateUseNetCredOnly);
  b.Prop("ExpandImpersonationToken", &TKWMultiExecAction::GetExpandImpersonationToken,
         &TKWMultiExecAction::SetExpandImpersonationToken);
  b.Prop("UseErrorDialogMonitor", &TKWMultiExecAction::GetUseErrorDialogMonitor,
         &TKWMultiExecAction::SetUseErrorDialogMonitor);
}

std::string TKWMultiExecAction::ImpersonateTokenPassPhrase() {
  auto& key = ImpersonateTokenKey();
  std::lock_guard<std::mutex> guard(key.Lock);
  return key.Value;
}

void TKWMultiExecAction::SetImpersonateTokenPassPhrase(std::string_view passPhrase) {
  if (passPhrase.empty()) throw EArgumentException("The run-as password pass phrase must not be empty");
  auto& key = ImpersonateTokenKey();
  std::lock_guard<std::mutex> guard(key.Lock);
  SecureZero(key.Value);
  key.Value.assign(passPhrase);
}

void TKWMultiExecAction::ResetImpersonateTokenPassPhrase() { SetImpersonateTokenPassPhrase(kDefaultImpersonateTokenKey); }

TKWMultiExecAction::TKWMultiExecAction() = default;
TKWMultiExecAction::~TKWMultiExecAction() = default;

void TKWMultiExecAction::Loaded() {
  TKWAction::Loaded();
  FLoading = false;
}

void TKWMultiExecAction::SetProcessorAffinity(uint32_t value) {
  FProcessorAffinity = FLoading ? value : (value & TSystemUtils::GetSystemProcessorAffinity());
}

bool TKWMultiExecAction::Execute() {
  FStartTick = Actions::MultiExec::TickCount();
  FTimedOut = false;
  return true;
}

uint64_t TKWMultiExecAction::ElapsedMs() const {
  uint64_t now = Actions::MultiExec::TickCount();
  return now > FStartTick ? now - FStartTick : 0;
}

uint32_t TKWMultiExecAction::RemainingTimeoutMs(int32_t minutes, uint64_t elapsedMs) {
  if (minutes <= 0) return 0;
  // 64-bit: minutes × 60000 passes 32 bits from about 71583 minutes on.
  uint64_t limit = static_cast<uint64_t>(minutes) * 60000u;
  uint64_t left = limit > elapsedMs ? limit - elapsedMs : 1;
  return static_cast<uint32_t>(std::clamp<uint64_t>(left, 1, UINT32_MAX));
}

std::shared_ptr<IProcess> TKWMultiExecAction::NewActionProcess() {
  auto process = TProcess::NewProcess();
  process->SetImpersonateUser(GetImpersonateUser());
  process->SetImpersonateUserNetCredsOnly(GetImpersonateUseNetCredOnly());
  if (GetImpersonateUser()) {
    try {
      process->SetImpersonateUserName(ExpandExpression(GetImpersonateUserName(), true));
    } catch (const std::exception& e) {
      throw Exception(std::string("Could not expand variables in the impersonation username: ") + e.what());
    }
    std::string password = GetImpersonateUserPassword();
    if (GetExpandImpersonationToken()) {
      try {
        password = ExpandExpression(password, true);
      } catch (const std::exception& e) {
        throw Exception(std::string("Could not expand variables in the impersonation password: ") + e.what());
      }
    }
    process->SetImpersonateUserPassword(password);
  }
  process->SetUseDialogMonitor(FUseErrorDialogMonitor);
  process->SetProcessorAffinity(FProcessorAffinity);
  process->SetThreadPriority(FProcessPriority);
  if (FEnableTimeout && FTimeoutLength > 0) {
    process->SetTimeout(RemainingTimeoutMs(FTimeoutLength, ElapsedMs()));
    process->SetTerminateOnTimeout(FTerminateOnTimeout);
  }
  return process;
}

bool TKWMultiExecAction::CheckProcessCleanExit(const std::shared_ptr<IProcess>& process, std::string& message) {
  message.clear();
  // A program ended at its time-out also returns the kill code: report the time-out, the cause.
  if (FEnableTimeout && process->GetTimedOut()) {
    FTimedOut = true;
    message = "Execution timed out after " + std::to_string(FTimeoutLength) + " minutes.";
    return false;
  }
  if (process->GetLastReturn() == KILLED_EXIT_CODE) {
    message = "Process was terminated.";
    return false;
  }
  bool result = true;
  if (FUseErrorDialogMonitor) {
    auto monitor = process->GetErrorDialogMonitor();
    if (monitor && monitor->GetDialogState() != dsNoDialog) {
      if (monitor->GetDialogState() == dsDialogClosed) {
        message = "Process displayed a modal dialog, which was then closed.";
      } else {
        message = "Process displayed a modal dialog, and was terminated.";
        result = false;
      }
      std::string text = monitor->GetDialogText();
      if (!text.empty())
        message += "\r\nThe following text was read from the dialog (may be incomplete):\r\n" + text;
    }
  }
  return result;
}

bool TKWMultiExecAction::CheckProcessCleanExit(const std::shared_ptr<IProcess>& process) {
  std::string message;
  bool result = CheckProcessCleanExit(process, message);
  if (!message.empty()) SendMessage(message, TStatusTag::Error);
  return result;
}

void TKWMultiExecAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[Timeout]", "EnableTimeout=Enable Timeout", "TimeoutLength=Timeout Length", "[Process]",
                           "ProcessPriority=Priority", "ProcessorAffinity=Processor Affinity",
                           "UseErrorDialogMonitor=Monitor For Error Dialogs"})
    list.Add(line);
}

void TKWMultiExecAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line : {
           "EnableTimeout=Enables a timeout on the executable.",
           "TimeoutLength=Timeout length in minutes. The process will be terminated if it has run for this many "
           "minutes without exiting.",
           "TerminateOnTimeout=If true, the executable will be terminated and the action will fail if it times out. If "
           "false, Kilnworth will leave the action to complete on its own.",
           "ProcessorAffinity=This is a bit mask of the processors on which the process will be allowed to run.",
           "ProcessPriority=This specifies the priority at which the child process will run.",
           "ImpersonateUser=Enable this option to have the action run as a different user.",
           "UseErrorDialogMonitor=Enable this option to automatically watch for an error dialog which has stalled the "
           "target process. The dialog will be closed, and if this is not possible the process will be terminated. "
           "This option will not work with all applications."})
    list.Add(line);
}

namespace {
// The pass phrase of stored run-as passwords comes from the machine-wide option file.
const bool kPassPhraseSink = [] {
  RegisterPassPhraseSink({RunAsPassPhraseEntry,
                          [](const std::string& v) { TKWMultiExecAction::SetImpersonateTokenPassPhrase(v); },
                          &TKWMultiExecAction::ResetImpersonateTokenPassPhrase});
  return true;
}();
} // namespace

} // namespace Orvel
