/*
 * Counts what a network entry would take in a Windows buffer and hands out a ready list piece by
 * piece under that budget, though the entries themselves travel as ordinary objects.
 */
#include "Core/Network/Orvel.Core.Network.Enumerator.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

INetEnumeration::~INetEnumeration() = default;
INetworkEnumerator::~INetworkEnumerator() = default;

namespace {

// NETRESOURCEW of a 32-bit program: four codes and four string pointers.
constexpr uint32_t kNetResourceRecordSize = 8 * 4;

} // namespace

uint32_t NetResourceSize(const TNetResource& entry) {
  // Each string costs its UTF-16 units plus a terminating zero, even when empty: four empty
  // strings give 32 + 4 * 2 = 40 bytes.
  size_t units = 0;
  for (const std::string* s : {&entry.LocalName, &entry.RemoteName, &entry.Comment, &entry.Provider})
    units += Utf16Length(*s) + 1;
  return kNetResourceRecordSize + static_cast<uint32_t>(units * 2);
}

TListedNetEnumeration::TListedNetEnumeration(std::vector<TNetResource> entries, uint32_t perCall)
    : FEntries(std::move(entries)), FPerCall(perCall) {}
TListedNetEnumeration::~TListedNetEnumeration() = default;

uint32_t TListedNetEnumeration::Enumerate(uint32_t& count, std::vector<TNetResource>& entries, uint32_t& bufferSize) {
  entries.clear();
  if (FNext >= FEntries.size()) {
    count = 0;
    return ERROR_NO_MORE_ITEMS;
  }
  const uint32_t most = FPerCall ? std::min(count, FPerCall) : count;
  uint32_t used = 0;
  // FNext moves only past entries handed out, so after ERROR_MORE_DATA a call with a larger buffer
  // gets the very entry that did not fit.
  while (FNext < FEntries.size() && entries.size() < most) {
    const uint32_t size = NetResourceSize(FEntries[FNext]);
    if (used + size > bufferSize) break;
    used += size;
    entries.push_back(FEntries[FNext++]);
  }
  if (entries.empty()) {
    // Not even one entry fits: the size it needs.
    bufferSize = NetResourceSize(FEntries[FNext]);
    count = 0;
    return ERROR_MORE_DATA;
  }
  count = static_cast<uint32_t>(entries.size());
  return NO_ERROR;
}

} // namespace Orvel
