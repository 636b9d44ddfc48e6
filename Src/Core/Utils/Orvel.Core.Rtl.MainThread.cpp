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
  bool Woken = false; // a wake-up that no wait has consumed yet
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
    auto ready = [&] { return !q.Items.empty() || q.Woken; };
    if (timeoutMs == INFINITE)
      q.Arrived.wait(guard, ready);
    else if (timeoutMs)
      q.Arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
    q.Woken = false;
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
  auto& q = MainQueue();
  std::lock_guard guard(q.Lock);
  q.Woken = true;
  q.Arrived.notify_all();
}

} // namespace Orvel
