#include "Core/Network/Orvel.Core.Network.Enumerator.h"

#include <mutex>

#include "Core/Platform/Orvel.Core.Platform.SmbNetwork.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

INetEnumeration::~INetEnumeration() = default;
INetworkEnumerator::~INetworkEnumerator() = default;

namespace {

// NETRESOURCEW of a 32-bit program: four codes and four string pointers.
constexpr uint32_t kNetResourceRecordSize = 8 * 4;

std::mutex gEnumeratorLock;
std::shared_ptr<INetworkEnumerator> gEnumerator;

} // namespace

uint32_t NetResourceSize(const TNetResource& entry) {
  size_t units = 0;
  for (const std::string* s : {&entry.LocalName, &entry.RemoteName, &entry.Comment, &entry.Provider})
    units += Utf16Length(*s) + 1;
  return kNetResourceRecordSize + static_cast<uint32_t>(units * 2);
}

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
