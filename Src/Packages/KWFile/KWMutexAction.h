#pragma once
// Mutex/Lock File: a container action that takes a lock, runs its children while it holds it
// and releases it when the flow leaves the action. The lock is an flock, held by the action (not
// by a thread), on a file of the user's choosing or on the lock file of a named mutex in the
// "Global\" namespace (TNamedMutex's). Every release path (the flow leaving the action, the end
// of the project run, a reset, the action's end) works from any thread and releases once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

ORVEL_ENUM(TKWMutexMode, mmFileLock, mmGlobalMutex)

class TMutexNotifier;

class TKWMutexAction : public TKWAction, public virtual IKWTimeoutAction, public virtual IKWActionNeedsRuntimeReset {
  ORVEL_CLASS(TKWMutexAction, TKWAction)
public:
  TKWMutexAction();
  ~TKWMutexAction() override;

  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\Mutex.html"; }
  int GetHelpTopicID() const override { return 1565; }
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  void StopSignalled() override;
  void Reset() override { Release(); }

  // ---- IKWTimeoutAction
  bool GetEnableTimeout() const override { return FEnableTimeout; }
  void SetEnableTimeout(bool value) override { FEnableTimeout = value; }
  int GetTimeoutLength() const override { return static_cast<int>(FTimeoutLength); }
  void SetTimeoutLength(int value) override { FTimeoutLength = static_cast<uint32_t>(value); }
  bool GetCanTimeout() const override { return true; }

  // Releases a held lock; nothing when none is held. Safe from any thread, any number of times.
  void Release();
  bool HoldsLock() const;
  // The project-completed message of the action's own project releases what it holds.
  void ProjectCompleted(const std::shared_ptr<IKWProject>& project);

  TKWMutexMode FMode = mmFileLock;
  std::string FFileName;
  std::string FMutexName;
  bool FCreateNewFile = true;
  bool FDeleteOnUnlock = false;
  bool FCreateNewMutex = true;
  uint32_t FTimeoutLength = 0;
  bool FEnableTimeout = false;

private:
  void Acquire();
  void AcquireFile(const std::string& path);
  void AcquireMutex();
  bool TimedOut() const;
  void DoRelease(bool unsubscribe);

  mutable std::mutex FLock; // guards the held descriptor and its path
  int FHeldFd = -1;
  std::string FHeldPath; // the lock file, for DeleteOnUnlock
  bool FHeldMutex = false;
  uint64_t FStartMs = 0;
  TEvent FStopEvent;
  std::shared_ptr<TMutexNotifier> FNotifier;
  bool FSubscribed = false;
};

} // namespace Orvel
