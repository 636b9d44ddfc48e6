#pragma once
// Maps an action to the log row of its latest run, so most parent lookups of a running build need
// no query. It holds the actions used lately, not every action of the build: an entry not used
// for two generations is dropped, and a lookup of it falls back to the archive's query.
#include <array>
#include <cstddef>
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
  // Entries added or used since the last turn of generations; the cache holds at most twice this.
  static constexpr size_t kGeneration = 8192;
  // Keeps only the latest run of each action: a new run overwrites the entry.
  void Add(const std::string& ActionID, int32_t InstanceID, int64_t LogID);
  // The cached row when the entry is for that run; otherwise -1.
  int64_t TestCache(const std::string& ActionID, int32_t InstanceID);
  void Clear() {
    FEntries.clear();
    FOlder.clear();
    FRecent = {};
  }
  size_t Size() const { return FEntries.size() + FOlder.size(); }

private:
  using TMap = std::unordered_map<std::string, TCacheEntry>;
  using TEntry = TMap::value_type;
  void Touch(const TEntry* entry);
  // The entry of the current generation for the ID, moved up from the older one when it is there.
  TEntry* Current(const std::string& ActionID);
  void TurnIfFull();
  TMap FEntries; // the current generation
  TMap FOlder;   // the one before
  // The two entries used last (a node keeps its address when it moves up a generation): an
  // action's end and its messages ask for the action just started or its list, found without
  // hashing the ID.
  std::array<const TEntry*, 2> FRecent{};
};

} // namespace Orvel
