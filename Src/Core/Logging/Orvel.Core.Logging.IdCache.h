#pragma once
// Maps an action to the log row of its latest run, so most parent lookups of a running build need
// no query.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Orvel {

class TLogIdCache {
public:
  struct TCacheEntry {
    int32_t InstanceID = 0;
    int64_t LogID = 0;
  };
  // Keeps only the latest run of each action: a new run overwrites the entry.
  void Add(const std::string& ActionID, int32_t InstanceID, int64_t LogID);
  // The cached row when the entry is for that run; otherwise -1.
  int64_t TestCache(const std::string& ActionID, int32_t InstanceID) const;
  void Clear() {
    FEntries.clear();
    FRecent = {};
  }

private:
  using TEntry = std::unordered_map<std::string, TCacheEntry>::value_type;
  void Touch(const TEntry* entry) const;
  std::unordered_map<std::string, TCacheEntry> FEntries;
  // The two entries used last (nodes stay where they are until cleared): an action's end and its
  // messages ask for the action just started or its list, found without hashing the ID.
  mutable std::array<const TEntry*, 2> FRecent{};
};

} // namespace Orvel
