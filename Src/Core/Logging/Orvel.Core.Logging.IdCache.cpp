#include "Core/Logging/Orvel.Core.Logging.IdCache.h"

namespace Orvel {

void TLogIdCache::Touch(const TEntry* entry) const {
  if (FRecent[0] != entry) FRecent = {entry, FRecent[0]};
}

void TLogIdCache::Add(const std::string& ActionID, int32_t InstanceID, int64_t LogID) {
  auto& entry = *FEntries.try_emplace(ActionID).first;
  entry.second.InstanceID = InstanceID;
  entry.second.LogID = LogID;
  Touch(&entry);
}

int64_t TLogIdCache::TestCache(const std::string& ActionID, int32_t InstanceID) const {
  const TEntry* entry = nullptr;
  for (const TEntry* recent : FRecent)
    if (recent && recent->first == ActionID) entry = recent;
  if (!entry) {
    auto it = FEntries.find(ActionID);
    if (it == FEntries.end()) return -1;
    entry = &*it;
  }
  Touch(entry);
  return entry->second.InstanceID == InstanceID ? entry->second.LogID : -1;
}

} // namespace Orvel
