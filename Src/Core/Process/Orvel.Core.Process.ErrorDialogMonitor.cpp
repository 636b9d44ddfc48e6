#include "Core/Process/Orvel.Core.Process.ErrorDialogMonitor.h"

#include <poll.h>
extern "C" { // the C library header lacks its C++ guards
#include <sys/pidfd.h>
}
#include <unistd.h>

#include <atomic>
#include <climits>
#include <thread>

#include "Core/Process/Orvel.Core.Process.ErrorDialogMonitor.Utils.h"

namespace Orvel {

IKWDialogMonitor::~IKWDialogMonitor() = default;
IKWDialogMonitorPrivate::~IKWDialogMonitorPrivate() = default;

namespace {
std::atomic<uint32_t> gInterval{5000};

uint32_t Fold(uint64_t v) { return static_cast<uint32_t>(v) ^ static_cast<uint32_t>(v >> 32); }
} // namespace

uint32_t DialogMonitorInterval() { return gInterval.load(); }
void SetDialogMonitorInterval(uint32_t ms) { gInterval.store(ms); }

TKWDialogMonitor::TKWDialogMonitor(pid_t processId) : FProcessID(processId) {
  FProcessHandle = processId > 0 ? pidfd_open(processId, 0) : -1;
  if (FProcessHandle < 0) FTerminated = true;
}

TKWDialogMonitor::~TKWDialogMonitor() {
  if (FProcessHandle >= 0) close(FProcessHandle);
}

bool TKWDialogMonitor::ProgramEnded() const {
  if (FProcessHandle < 0) return true;
  pollfd p{FProcessHandle, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

bool TKWDialogMonitor::IsMonitoring() {
  std::lock_guard guard(FFieldLock);
  if (!FTerminated && ProgramEnded()) FTerminated = true;
  return !FTerminated;
}

TKWDialogState TKWDialogMonitor::GetDialogState() {
  std::lock_guard guard(FFieldLock);
  return FDialogState;
}

std::string TKWDialogMonitor::GetDialogText() {
  std::lock_guard guard(FFieldLock);
  return FDialogText;
}

bool TKWDialogMonitor::CheckProcess() {
  if (ProgramEnded()) {
    std::lock_guard guard(FFieldLock);
    FTerminated = true;
    return false;
  }
  // Idle test: the first reading that shows activity ends it; a failed reading shows none.
  bool active = false;
  uint64_t kernel = 0, user = 0;
  if (ReadProcessTimes(FProcessID, kernel, user)) {
    uint32_t runtime = Fold(kernel) ^ Fold(user);
    active = runtime != FLastRuntime;
    FLastRuntime = runtime;
  }
  if (!active) {
    uint64_t r = 0, w = 0, o = 0;
    if (ReadProcessIoCounters(FProcessID, r, w, o)) {
      uint32_t low = static_cast<uint32_t>(r) ^ static_cast<uint32_t>(w) ^ static_cast<uint32_t>(o);
      uint32_t high = static_cast<uint32_t>(r >> 32) ^ static_cast<uint32_t>(w >> 32) ^ static_cast<uint32_t>(o >> 32);
      active = low != FLastCounters[0] || high != FLastCounters[1];
      FLastCounters[0] = low;
      FLastCounters[1] = high;
    }
  }
  if (!active) {
    bool pending = false;
    active = GetThreadIOPendingFlag(FProcessID, pending) && pending;
  }
  if (!active) {
    // A dialog is handled only when two idle checks in a row find it; none is ever found here,
    // so the state stays dsNoDialog.
    if (!FindBlockingDialog(FProcessID)) FWasShowingDialog = false;
    else FWasShowingDialog = true;
  }
  return true;
}

void TKWDialogMonitor::WaitBetweenChecks(uint32_t intervalMs) {
  if (FProcessHandle < 0) return;
  pollfd p{FProcessHandle, POLLIN, 0};
  poll(&p, 1, intervalMs > INT_MAX ? INT_MAX : static_cast<int>(intervalMs));
}

std::shared_ptr<IKWDialogMonitor> CreateDialogMonitor(pid_t processId) {
  auto monitor = std::make_shared<TKWDialogMonitor>(processId);
  if (monitor->Opened()) {
    // The thread holds the monitor until the program ends, as its only reader may come later.
    std::thread([monitor] {
      while (monitor->CheckProcess()) monitor->WaitBetweenChecks(DialogMonitorInterval());
    }).detach();
  }
  return monitor;
}

} // namespace Orvel
