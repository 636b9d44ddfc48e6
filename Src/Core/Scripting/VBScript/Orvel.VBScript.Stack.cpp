#include "Core/Scripting/VBScript/Orvel.VBScript.Stack.h"

#include <pthread.h>

#include <algorithm>

namespace Orvel::VBScript {

TVBStackLimit::TVBStackLimit(size_t reserve) {
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  if (!low || size == 0) {
    // Unknown bounds: allow 1 MiB below the caller, a size every thread here has.
    FLow = static_cast<const char*>(__builtin_frame_address(0)) - 1024 * 1024;
    return;
  }
  FLow = static_cast<const char*>(low) + std::min(reserve, size / 4);
}

} // namespace Orvel::VBScript
