#include "Core/Utils/Orvel.CancellationToken.Impl.h"

namespace Orvel {

TCancellationToken::TCancellationToken() = default;

TCancellationToken::~TCancellationToken() { FEvent.SetEvent(); }

int TCancellationToken::GetHandle() const { return FEvent.Handle(); }

bool TCancellationToken::IsCancelled() const { return FIsCancelled.load(std::memory_order_acquire); }

TWaitResult TCancellationToken::WaitFor(uint32_t timeoutMs) { return FEvent.WaitFor(timeoutMs); }

// The flag is set before the event and cleared after it, so a woken waiter sees it set.
void TCancellationToken::Cancel() {
  FIsCancelled.store(true, std::memory_order_release);
  FEvent.SetEvent();
}

void TCancellationToken::Reset() {
  FEvent.ResetEvent();
  FIsCancelled.store(false, std::memory_order_release);
}

} // namespace Orvel
