#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

namespace {

struct TWorkItem {
  std::function<void()> Work;
  bool Started = false;
  bool Done = false;
  bool Abandoned = false;
};

struct TMainQueue {
  std::mutex Lock;
  std::condition_variable Arrived; // work was queued
  std::condition_variable Finished; // work was run
  std::deque<std::shared_ptr<TWorkItem>> Items;
  // A wake-up that no wait has consumed yet. Set without the lock: a waker looks at Waiting after
  // setting it, and the main thread sets Waiting (under the lock) before it looks at Woken, so
  // either the waker sees the wait and notifies under the lock, or the wait sees the wake-up.
  std::atomic<bool> Woken{false};
  std::atomic<bool> Waiting{false};
};

TMainQueue& MainQueue() {
  static TMainQueue queue;
  return queue;
}

std::atomic<std::thread::id>& MainId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}

// Captures the loading thread when the library loads.
[[maybe_unused]] const bool gMainCaptured = (MainId(), true);

} // namespace

std::thread::id MainThreadID() { return MainId().load(); }
void SetMainThreadID(std::thread::id id) { MainId().store(id); }
bool IsMainThread() { return std::this_thread::get_id() == MainThreadID(); }

bool Synchronize(const std::function<void()>& work, const std::function<bool()>& abandon) {
  if (IsMainThread()) {
    work();
    return true;
  }
  auto item = std::make_shared<TWorkItem>();
  item->Work = work;
  auto& q = MainQueue();
  std::unique_lock guard(q.Lock);
  q.Items.push_back(item);
  q.Arrived.notify_all();
  while (!item->Done) {
    q.Finished.wait_for(guard, std::chrono::milliseconds(5));
    // Work that has started is waited for: it may use what the caller holds.
    if (!item->Done && !item->Started && abandon && abandon()) {
      item->Abandoned = true;
      return false;
    }
  }
  return true;
}

void Queue(std::function<void()> work) {
  auto item = std::make_shared<TWorkItem>();
  item->Work = std::move(work);
  auto& q = MainQueue();
  std::lock_guard guard(q.Lock);
  q.Items.push_back(std::move(item));
  q.Arrived.notify_all();
}

bool CheckSynchronize(uint32_t timeoutMs) {
  auto& q = MainQueue();
  std::deque<std::shared_ptr<TWorkItem>> batch;
  {
    std::unique_lock guard(q.Lock);
    auto ready = [&] { return !q.Items.empty() || q.Woken.load(); };
    if (timeoutMs && !ready()) {
      q.Waiting.store(true);
      if (timeoutMs == INFINITE)
        q.Arrived.wait(guard, ready);
      else
        q.Arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
      q.Waiting.store(false);
    }
    q.Woken.store(false);
    batch.swap(q.Items);
  }
  bool ran = false;
  for (auto& item : batch) {
    {
      std::lock_guard guard(q.Lock);
      if (item->Abandoned) continue;
      item->Started = true;
    }
    try {
      item->Work();
    } catch (...) {
      // The waiting thread learns nothing of it; the work reports its own failures.
    }
    ran = true;
    std::lock_guard guard(q.Lock);
    item->Done = true;
    q.Finished.notify_all();
  }
  return ran;
}

void WakeMainThread() {
  // A main thread that is not waiting finds the wake-up at its next look; the lock is taken only
  // to wake one that waits, so a worker does not queue behind the main thread's work.
  auto& q = MainQueue();
  q.Woken.store(true);
  if (!q.Waiting.load()) return;
  std::lock_guard guard(q.Lock);
  q.Arrived.notify_all();
}

} // namespace Orvel
