#include "Core/Logging/Orvel.Core.Logging.IdCache.h"

namespace Orvel {

void TLogIdCache::Touch(const TEntry* entry) {
  if (FRecent[0] != entry) FRecent = {entry, FRecent[0]};
}

void TLogIdCache::TurnIfFull() {
  if (FEntries.size() < kGeneration) return;
  // The older generation's nodes go; the recent pair may point at them.
  FOlder = std::move(FEntries);
  FEntries = TMap();
  FEntries.reserve(kGeneration);
  FRecent = {};
}

TLogIdCache::TEntry* TLogIdCache::Current(const std::string& ActionID) {
  if (auto it = FEntries.find(ActionID); it != FEntries.end()) return &*it;
  auto node = FOlder.extract(ActionID);
  if (node.empty()) return nullptr;
  TurnIfFull();
  return &*FEntries.insert(std::move(node)).position;
}

void TLogIdCache::Add(const std::string& ActionID, int32_t InstanceID, int64_t LogID) {
  // An entry of the older generation for the ID is left there: the current one hides it, and it
  // goes with its generation.
  TurnIfFull();
  auto& entry = *FEntries.try_emplace(ActionID).first;
  entry.second.InstanceID = InstanceID;
  entry.second.LogID = LogID;
  Touch(&entry);
}

int64_t TLogIdCache::TestCache(const std::string& ActionID, int32_t InstanceID) {
  const TEntry* entry = nullptr;
  for (const TEntry* recent : FRecent)
    if (recent && recent->first == ActionID) entry = recent;
  if (!entry) entry = Current(ActionID);
  if (!entry) return -1;
  Touch(entry);
  return entry->second.InstanceID == InstanceID ? entry->second.LogID : -1;
}

} // namespace Orvel
