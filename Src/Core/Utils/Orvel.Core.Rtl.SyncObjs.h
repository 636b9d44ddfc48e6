#pragma once
// Waitable events and a clearable cancellation signal. A TEvent is backed by an eventfd so that
// a thread can wait for it together with other descriptors (a process's pidfd, a pipe) in one
// poll; WaitForAny does that.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Orvel {

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// A lock for sections of a few instructions that two threads take often, as a queue's: a thread
// that finds it held spins for a moment before it sleeps, since the holder is about to let go.
// Meets std::lock_guard and std::unique_lock.
class TBriefLock {
public:
  TBriefLock() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ADAPTIVE_NP);
    pthread_mutex_init(&FMutex, &attr);
    pthread_mutexattr_destroy(&attr);
  }
  ~TBriefLock() { pthread_mutex_destroy(&FMutex); }
  TBriefLock(const TBriefLock&) = delete;
  TBriefLock& operator=(const TBriefLock&) = delete;
  void lock() { pthread_mutex_lock(&FMutex); }
  bool try_lock() { return pthread_mutex_trylock(&FMutex) == 0; }
  void unlock() { pthread_mutex_unlock(&FMutex); }

private:
  pthread_mutex_t FMutex;
};

// A manual-reset event stays signalled until ResetEvent; an auto-reset event releases one
// waiter and clears itself.
class TEvent {
public:
  explicit TEvent(bool manualReset = true, bool initialState = false);
  ~TEvent();
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);
  bool IsSet() const; // a look that does not consume an auto-reset event
  // Takes the signal of an auto-reset event if it is there (a manual-reset event is only looked at).
  bool TryConsume();
  bool ManualReset() const { return FManualReset; }
  // The descriptor that polls readable while the event is set.
  int Handle() const { return FFd; }

private:
  // The kernel orders the eventfd's write before the poll that sees it, but the language does
  // not: a set releases this count and a wait that finds the event set acquires it, so what the
  // setter wrote before is visible to the waiter.
  void Acquire() const { (void)FSets.load(std::memory_order_acquire); }
  void Signal();
  void Drain();
  int FFd = -1;
  bool FManualReset;
  std::atomic<uint64_t> FSets{0};
  // A manual-reset event's state, as its descriptor has it.
  TBriefLock FStateLock;
  bool FStateSet = false;

  friend int WaitForAny(const std::vector<TEvent*>& events, const std::vector<int>& fds, uint32_t timeoutMs);
};

// Waits until one of the events or descriptors is ready; returns its index (events first, then
// descriptors), or -1 on time-out. An auto-reset event that wakes the wait is consumed.
int WaitForAny(const std::vector<TEvent*>& events, const std::vector<int>& fds, uint32_t timeoutMs);

// A cancellation signal that can be cleared again, so one object serves many runs.
class TCancellationSignal {
public:
  void Cancel();
  void Clear();
  bool IsCancelled() const { return FCancelled.load(std::memory_order_acquire); }
  // True when cancelled within the time-out.
  bool WaitFor(uint32_t timeoutMs);
  TEvent& Event() { return FEvent; }

private:
  std::atomic<bool> FCancelled{false};
  TEvent FEvent{true, false};
};

} // namespace Orvel
