#pragma once
// A blocking first-in first-out queue shared by threads: producers push, a consumer pops and
// waits for at most a given time. Closing wakes every waiting consumer; a closed queue hands out
// what it still holds and then answers nothing.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

template <class T>
class TBlockingQueue {
public:
  // False (and the item is dropped) once the queue is closed.
  bool Push(T item) {
    {
      std::lock_guard guard(FLock);
      if (FClosed) return false;
      FItems.push_back(std::move(item));
    }
    FChanged.notify_one();
    return true;
  }

  // The oldest item, waiting up to `timeoutMs` (INFINITE: no limit) for one; nothing on time-out
  // or when the queue is closed and empty.
  std::optional<T> Pop(uint32_t timeoutMs = INFINITE) {
    std::unique_lock guard(FLock);
    auto ready = [this] { return !FItems.empty() || FClosed; };
    if (timeoutMs == INFINITE)
      FChanged.wait(guard, ready);
    else if (timeoutMs == 0) {
      // A look, not a wait: a wait that has already timed out still enters the kernel.
      if (!ready()) return std::nullopt;
    } else if (!FChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready))
      return std::nullopt;
    if (FItems.empty()) return std::nullopt;
    T item = std::move(FItems.front());
    FItems.pop_front();
    return item;
  }

  std::optional<T> TryPop() { return Pop(0); }

  void Close() {
    {
      std::lock_guard guard(FLock);
      FClosed = true;
    }
    FChanged.notify_all();
  }

  bool IsClosed() const {
    std::lock_guard guard(FLock);
    return FClosed;
  }

  size_t Count() const {
    std::lock_guard guard(FLock);
    return FItems.size();
  }

private:
  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<T> FItems;
  bool FClosed = false;
};

} // namespace Orvel
