#pragma once
// The JavaScript engine's heaps: one Duktape heap with the host data its execution time-out
// check reads, so that another thread can end a running script.
#include <atomic>

#include "duktape.h"

namespace Orvel {

class TDukHeap {
public:
  TDukHeap();
  ~TDukHeap();
  TDukHeap(const TDukHeap&) = delete;
  TDukHeap& operator=(const TDukHeap&) = delete;

  duk_context* Context() const { return FContext; }
  // Ends the script call that runs on the heap (any thread may ask); the call fails with a
  // RangeError. Cleared with ClearInterrupt before the next call.
  void Interrupt() { FInterrupt.store(true, std::memory_order_relaxed); }
  void ClearInterrupt() { FInterrupt.store(false, std::memory_order_relaxed); }
  bool Interrupted() const { return FInterrupt.load(std::memory_order_relaxed); }

private:
  std::atomic<bool> FInterrupt{false};
  duk_context* FContext = nullptr;
};

} // namespace Orvel
