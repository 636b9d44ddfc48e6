#pragma once
// The error-dialog monitor of a started program. A tool that stops on a modal error dialog would
// wait for ever on a build machine; the monitor watches for that. Programs here show no dialogs
// to watch, so the monitor follows the program's life (IsMonitoring turns false when it ends)
// and its state stays dsNoDialog with no text.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TKWDialogState, dsNoDialog, dsDialogClosed, dsDialogKilled)

struct IKWDialogMonitor : virtual IInterface {
  ORVEL_INTERFACE(IKWDialogMonitor);
  ~IKWDialogMonitor() override;
  // True while the program has not been seen to end.
  virtual bool IsMonitoring() = 0;
  virtual TKWDialogState GetDialogState() = 0;
  // The texts read from the last handled dialog, each followed by CR LF.
  virtual std::string GetDialogText() = 0;
};

struct IKWDialogMonitorPrivate : virtual IInterface {
  ORVEL_INTERFACE(IKWDialogMonitorPrivate);
  ~IKWDialogMonitorPrivate() override;
  // One check; false once the program has ended.
  virtual bool CheckProcess() = 0;
};

class TKWDialogMonitor : public virtual IKWDialogMonitor, public virtual IKWDialogMonitorPrivate {
public:
  // Opens the program for watching; a program that cannot be opened is not monitored at all.
  explicit TKWDialogMonitor(pid_t processId);
  ~TKWDialogMonitor() override;
  TKWDialogMonitor(const TKWDialogMonitor&) = delete;
  TKWDialogMonitor& operator=(const TKWDialogMonitor&) = delete;

  bool IsMonitoring() override;
  TKWDialogState GetDialogState() override;
  std::string GetDialogText() override;
  bool CheckProcess() override;

  // Waits up to the interval for the program to end (the monitor thread's pause between checks).
  void WaitBetweenChecks(uint32_t intervalMs);
  bool Opened() const { return FProcessHandle >= 0; }

private:
  // Whether the program has ended, without waiting.
  bool ProgramEnded() const;

  std::mutex FFieldLock;
  pid_t FProcessID;
  int FProcessHandle = -1; // pidfd
  bool FTerminated = false;
  TKWDialogState FDialogState = dsNoDialog;
  std::string FDialogText;
  uint32_t FLastRuntime = 0;
  uint32_t FLastCounters[2] = {0, 0};
  bool FWasShowingDialog = false;
};

// Creates the monitor for a program and starts its thread (checks every 5 seconds).
std::shared_ptr<IKWDialogMonitor> CreateDialogMonitor(pid_t processId);

// The pause between two checks; a setting so tests need not wait 5 seconds.
uint32_t DialogMonitorInterval();
void SetDialogMonitorInterval(uint32_t ms);

} // namespace Orvel
