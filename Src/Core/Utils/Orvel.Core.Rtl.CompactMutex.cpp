#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

uint32_t TCompactRecursiveMutex::ThreadToken() noexcept {
  static std::atomic<uint32_t> next{1};
  thread_local const uint32_t token = next.fetch_add(1, std::memory_order_relaxed);
  return token;
}

} // namespace Orvel
