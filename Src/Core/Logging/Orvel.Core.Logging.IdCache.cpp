#include "Core/Logging/Orvel.Core.Logging.IdCache.h"

namespace Orvel {

void TLogIdCache::Add(const std::string& ActionID, int32_t InstanceID, int64_t LogID) {
  auto& e = FEntries[ActionID];
  e.InstanceID = InstanceID;
  e.LogID = LogID;
}

int64_t TLogIdCache::TestCache(const std::string& ActionID, int32_t InstanceID) const {
  auto it = FEntries.find(ActionID);
  if (it == FEntries.end() || it->second.InstanceID != InstanceID) return -1;
  return it->second.LogID;
}

} // namespace Orvel
