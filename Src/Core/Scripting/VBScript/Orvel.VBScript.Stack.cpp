#include "Core/Scripting/VBScript/Orvel.VBScript.Stack.h"

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace Orvel::VBScript {

namespace {

// The calling thread's stack, asked for once per thread: a thread's stack never moves, and the
// question costs system calls (the main thread's even reads the process's memory map).
const std::pair<const char*, size_t>& ThreadStack() {
  thread_local const std::pair<const char*, size_t> bounds = [] {
    pthread_attr_t attr;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstack(&attr, &low, &size);
      pthread_attr_destroy(&attr);
    }
    return std::pair<const char*, size_t>(static_cast<const char*>(low), size);
  }();
  return bounds;
}

} // namespace

TVBStackLimit::TVBStackLimit(size_t reserve) {
  const auto& [low, size] = ThreadStack();
  if (!low || size == 0) {
    // Unknown bounds: allow 1 MiB below the caller, a size every thread here has.
    FLow = static_cast<const char*>(__builtin_frame_address(0)) - 1024 * 1024;
    return;
  }
  FLow = low + std::min(reserve, size / 4);
}

} // namespace Orvel::VBScript
