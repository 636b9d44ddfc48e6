#pragma once
// The token the factory makes by default: a flag and a manual-reset event.
#include <atomic>

#include "Core/Utils/Orvel.CancellationToken.h"

namespace Orvel {

class TCancellationToken : public TCancellationTokenBase, public virtual ICancellationTokenManage {
public:
  TCancellationToken();
  // Signals the event first, so that a thread still waiting wakes up.
  ~TCancellationToken() override;
  int GetHandle() const override;
  bool IsCancelled() const override;
  TWaitResult WaitFor(uint32_t timeoutMs) override;
  void Cancel() override;
  void Reset() override;

private:
  TEvent FEvent{true, false};
  std::atomic<bool> FIsCancelled{false};
};

} // namespace Orvel
