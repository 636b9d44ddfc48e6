// The enumerator in use. It lives apart from the seam's own unit because the default is the SMB
// backend of the platform layer, which is built on that seam.
#include <mutex>

#include "Core/Network/Orvel.Core.Network.Enumerator.h"
#include "Core/Network/Orvel.Core.Platform.SmbNetwork.h"

namespace Orvel {

namespace {
std::mutex gEnumeratorLock;
std::shared_ptr<INetworkEnumerator> gEnumerator;
} // namespace

std::shared_ptr<INetworkEnumerator> GetNetworkEnumerator() {
  std::lock_guard guard(gEnumeratorLock);
  if (!gEnumerator) gEnumerator = std::make_shared<TSmbNetworkEnumerator>();
  return gEnumerator;
}

void SetNetworkEnumerator(std::shared_ptr<INetworkEnumerator> enumerator) {
  std::lock_guard guard(gEnumeratorLock);
  gEnumerator = std::move(enumerator);
}

} // namespace Orvel
