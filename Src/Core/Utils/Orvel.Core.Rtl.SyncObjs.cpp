#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

TEvent::TEvent(bool manualReset, bool initialState) : FManualReset(manualReset) {
  FFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (FFd < 0) RaiseLastOSError(errno);
  if (initialState) SetEvent();
}

TEvent::~TEvent() {
  if (FFd >= 0) close(FFd);
}

void TEvent::SetEvent() {
  FSets.fetch_add(1, std::memory_order_release);
  if (!FManualReset) {
    Signal();
    return;
  }
  // Only a change of state goes to the kernel: a gate set again and again while it is open costs
  // no call. Waits do not change a manual-reset event, so the flag follows the descriptor.
  std::lock_guard guard(FStateLock);
  if (FStateSet) return;
  Signal();
  FStateSet = true;
}

void TEvent::ResetEvent() {
  if (FManualReset) {
    std::lock_guard guard(FStateLock);
    if (!FStateSet) return;
    Drain();
    FStateSet = false;
    return;
  }
  Drain();
}

void TEvent::Signal() {
  uint64_t one = 1;
  // A full counter means the event is already set; nothing is lost.
  while (write(FFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void TEvent::Drain() {
  uint64_t value;
  while (read(FFd, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool TEvent::IsSet() const {
  pollfd p{FFd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) return false;
  Acquire();
  return true;
}

bool TEvent::TryConsume() {
  if (FManualReset) return IsSet();
  uint64_t value;
  for (;;) {
    if (read(FFd, &value, sizeof value) == sizeof value) {
      Acquire();
      return true;
    }
    if (errno != EINTR) return false;
  }
}

namespace {
// Rounded up: a part of a millisecond left must still be waited for, not polled for again and
// again with a time-out of 0 until the deadline passes.
int RemainingMs(std::chrono::steady_clock::time_point deadline, uint32_t timeoutMs) {
  if (timeoutMs == INFINITE) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}
} // namespace

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  int index = WaitForAny({this}, {}, timeoutMs);
  if (index == 0) return TWaitResult::wrSignaled;
  return index == -1 ? TWaitResult::wrTimeout : TWaitResult::wrError;
}

int WaitForAny(const std::vector<TEvent*>& events, const std::vector<int>& fds, uint32_t timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
  std::vector<pollfd> polls;
  polls.reserve(events.size() + fds.size());
  for (auto* e : events) polls.push_back({e->Handle(), POLLIN, 0});
  for (int fd : fds) polls.push_back({fd, POLLIN, 0});
  for (;;) {
    int rc = poll(polls.data(), polls.size(), RemainingMs(deadline, timeoutMs));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return -2;
    }
    if (rc == 0) return -1;
    for (size_t i = 0; i < polls.size(); ++i) {
      if (!polls[i].revents) continue;
      if (i < events.size()) {
        // Another waiter may have taken an auto-reset event first; then wait on.
        if (events[i]->ManualReset()) {
          events[i]->Acquire();
          return static_cast<int>(i);
        }
        if (events[i]->TryConsume()) return static_cast<int>(i);
      } else {
        return static_cast<int>(i);
      }
    }
    if (timeoutMs != INFINITE && RemainingMs(deadline, timeoutMs) == 0) return -1;
  }
}

void TCancellationSignal::Cancel() {
  FCancelled.store(true, std::memory_order_release);
  FEvent.SetEvent();
}

void TCancellationSignal::Clear() {
  FCancelled.store(false, std::memory_order_release);
  FEvent.ResetEvent();
}

bool TCancellationSignal::WaitFor(uint32_t timeoutMs) {
  if (IsCancelled()) return true;
  return FEvent.WaitFor(timeoutMs) == TWaitResult::wrSignaled || IsCancelled();
}

} // namespace Orvel
