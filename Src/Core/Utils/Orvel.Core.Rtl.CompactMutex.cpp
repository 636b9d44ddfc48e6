#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

uint32_t TCompactRecursiveMutex::ThreadToken() noexcept {
  static std::atomic<uint32_t> next{1};
  // Initialised with a constant, so a read needs no initialisation guard: a thread's first lock
  // numbers it.
  thread_local uint32_t token = 0;
  if (token == 0) token = next.fetch_add(1, std::memory_order_relaxed);
  return token;
}

} // namespace Orvel
