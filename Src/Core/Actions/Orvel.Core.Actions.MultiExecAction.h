#pragma once
// TKWMultiExecAction: the settings every program-running action shares (time-out, priority,
// processor affinity, run-as user, error-dialog watch), the making of configured IProcess
// objects, and the judging of how a waited program ended. Actions that start several programs
// derive from it directly; actions that run one program derive from TKWExecuteAbstractAction.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"

namespace Orvel {

class TKWMultiExecAction : public TKWAction, public virtual IKWTimeoutAction {
  ORVEL_CLASS(TKWMultiExecAction, TKWAction)
public:
  TKWMultiExecAction();
  ~TKWMultiExecAction() override;

  void Loaded() override;
  bool Execute() override;
  bool CanImpersonateUser() const override { return true; }
  bool GetCanTimeout() const override { return true; }
  bool GetTimedOut() const override { return FTimedOut; }
  void GetHiddenProperties(TStringList& list) const override { TKWAction::GetHiddenProperties(list); }
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  bool GetEnableTimeout() const override { return FEnableTimeout; }
  void SetEnableTimeout(bool value) override { FEnableTimeout = value; }
  int GetTimeoutLength() const override { return FTimeoutLength; }
  void SetTimeoutLength(int value) override { FTimeoutLength = value; }
  bool GetTerminateOnTimeout() const { return FTerminateOnTimeout; }
  void SetTerminateOnTimeout(bool value) { FTerminateOnTimeout = value; }
  TKWExecuteThreadPriority GetProcessPriority() const { return FProcessPriority; }
  void SetProcessPriority(TKWExecuteThreadPriority value) { FProcessPriority = value; }
  uint32_t GetProcessorAffinity() const { return FProcessorAffinity; }
  // Stored as given while loading; afterwards masked with the processors the system offers.
  void SetProcessorAffinity(uint32_t value);
  bool GetUseErrorDialogMonitor() const { return FUseErrorDialogMonitor; }
  void SetUseErrorDialogMonitor(bool value) { FUseErrorDialogMonitor = value; }

  // The run-as settings are held by TKWAction; this class publishes them. The password is
  // published as ImpersonateToken and stored encrypted with ImpersonateTokenPassPhrase().
  std::string GetImpersonateToken() const { return GetImpersonateUserPassword(); }
  void SetImpersonateToken(const std::string& value) { SetImpersonateUserPassword(value); }

  // The pass phrase ImpersonateToken is stored with. A setting that a host sets from its
  // configuration at start-up (never from the environment, which child processes inherit); the
  // default is the value every existing project file was written with; like the other pass
  // phrase settings, a stored value reads back only where the phrase it was written with is set.
  // An empty value is refused (EArgumentException): it would silently switch to the project's
  // own key.
  static std::string ImpersonateTokenPassPhrase();
  static void SetImpersonateTokenPassPhrase(std::string_view passPhrase);
  static void ResetImpersonateTokenPassPhrase();

  // The time-out left for a program started `elapsedMs` into the action: the whole action gets
  // `minutes`, and a program started late still gets at least 1 ms. 0 means no limit.
  static uint32_t RemainingTimeoutMs(int32_t minutes, uint64_t elapsedMs);

protected:
  // A process with the action's settings applied.
  virtual std::shared_ptr<IProcess> NewActionProcess();
  // How a waited program ended: false (with a message) when it was killed or timed out; a
  // message without failure when the error-dialog monitor closed a dialog.
  bool CheckProcessCleanExit(const std::shared_ptr<IProcess>& process, std::string& message);
  // The same, logging a message as an error.
  bool CheckProcessCleanExit(const std::shared_ptr<IProcess>& process);
  // Milliseconds since Execute began.
  uint64_t ElapsedMs() const;

  bool FEnableTimeout = false;
  int32_t FTimeoutLength = 2;
  bool FTerminateOnTimeout = false;
  TKWExecuteThreadPriority FProcessPriority = tpNormal;
  uint32_t FProcessorAffinity = 0;
  bool FUseErrorDialogMonitor = false;
  uint64_t FStartTick = 0;
  bool FLoading = true;
  bool FTimedOut = false;
};

namespace Actions::MultiExec {
// The steady clock in milliseconds; tests may replace it.
uint64_t TickCount();
void SetTickSource(uint64_t (*source)());
} // namespace Actions::MultiExec

} // namespace Orvel
