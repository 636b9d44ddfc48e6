#pragma once
// The host's main thread and the queue of work other threads hand to it. Work queued with
// Synchronize runs when the host pumps the queue (CheckSynchronize); kwcmd pumps while it waits.
#include <cstdint>
#include <functional>
#include <thread>

namespace Orvel {

// The thread that loaded the core, unless the host names another.
std::thread::id MainThreadID();
void SetMainThreadID(std::thread::id id);
bool IsMainThread();

// Runs `work` on the main thread and waits until it has run (at once when called on the main
// thread). Returns false without running it when `abandon` returns true while waiting (checked
// every few milliseconds), so a thread being shut down is not held forever.
bool Synchronize(const std::function<void()>& work, const std::function<bool()>& abandon = nullptr);
// Queues `work` for the main thread without waiting.
void Queue(std::function<void()> work);
// On the main thread: runs the queued work; waits up to `timeoutMs` (INFINITE: without limit) for
// some to arrive, or for WakeMainThread, when none is queued. Returns whether anything ran.
bool CheckSynchronize(uint32_t timeoutMs = 0);
// Ends the main thread's wait in CheckSynchronize (now, or the next one if it is not waiting), so a
// host that also waits for other replies sleeps on one wait instead of polling two.
void WakeMainThread();

} // namespace Orvel
