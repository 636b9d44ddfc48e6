#pragma once
// ASync Action Group: a group whose children run at the same time, each on a branch of its own.
// The engine provides the branches through IKWParallelBranchFactory; the group checks what may
// run under it, starts at most MaxThreads branches at once (with LimitThreads), starts the next
// waiting branch as a running one finishes, waits, and combines the branches' results.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/Contracts/Orvel.Core.ParallelBranch.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

class TKWParallelGroupAction : public TGroupAction,
                               public virtual IKWAsyncGroupAction,
                               public virtual IKWActionNeedsRuntimeReset {
  ORVEL_CLASS(TKWParallelGroupAction, TGroupAction)
public:
  TKWParallelGroupAction();
  ~TKWParallelGroupAction() override;

  TKWActionType GetActionType() const override { return atAsyncAction; }
  bool Execute() override;
  void ResetBuildStatus() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override;
  void StopSignalled() override;
  void TerminateAction() override;
  std::string GetQuickHelpFilename() const override { return "Async.html"; }
  int GetHelpTopicID() const override { return 5280; }
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() const override;

  bool GetBuildStopped() const override { return FBuildStopped; }
  void Reset() override { FBuildStopped = false; }

  // Published properties.
  int GetThreadStartDelay() const { return static_cast<int>(FThreadStartDelayMs / 1000); }
  void SetThreadStartDelay(int seconds) { FThreadStartDelayMs = seconds < 0 ? 0 : static_cast<uint32_t>(seconds) * 1000u; }
  int GetMaxThreads() const { return FMaxThreads; }
  void SetMaxThreads(int value) { FMaxThreads = value < 2 ? 2 : value; }

  bool FDisableAsync = false;
  uint32_t FThreadStartDelayMs = 0;
  bool FLimitThreads = false;

  // The longest single wait of the group's thread; a stop is noticed within it.
  void SetWaitStepMs(uint32_t value) { FWaitStepMs = value == 0 ? 1 : value; }
  // A factory for this group only (else the process-wide one).
  void SetBranchFactory(const std::shared_ptr<IKWParallelBranchFactory>& factory) { FBranchFactory = factory; }

private:
  bool CheckChildren();
  void BranchFinished();
  void StartBranch(size_t index);

  int FMaxThreads = 0;
  uint32_t FWaitStepMs = 100;
  std::shared_ptr<IKWParallelBranchFactory> FBranchFactory;

  // Per run.
  bool FRunDisableAsync = false;
  uint32_t FRunStartDelayMs = 0;
  bool FRunLimitThreads = false;
  int FRunMaxThreads = 0;
  bool FSteppedInto = false;
  bool FAsyncStarted = false;
  std::atomic<bool> FStop{false};
  std::atomic<bool> FBuildStopped{false};
  bool FRunning = false;
  int FRunningCount = 0;
  std::atomic<int> FCallbacksInFlight{0};
  size_t FNextWaiting = 0;
  std::vector<std::shared_ptr<IKWAction>> FRunList;
  std::vector<std::shared_ptr<IKWParallelBranch>> FBranches;
  std::string FCollectedErrors;
  std::string FCollectedErrorActions;

  // The group's lock, then the per-run lock, always in that order.
  std::mutex FLock;
  std::mutex FRunLock;
  TEvent FWakeUp{false, false};
  TEvent FStopEvent{true, false};
};

} // namespace Orvel

namespace Orvel::Actions::ParallelActionGroupAction {

void RegisterAction();

} // namespace Orvel::Actions::ParallelActionGroupAction
