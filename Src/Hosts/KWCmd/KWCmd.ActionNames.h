#pragma once
// The names of the actions the console printer names in its lines. The posting threads keep them
// (from the start records, in the tests of which records to queue) and the main thread reads them
// as it prints. A name stays until its action has ended and the last queued line that names it is
// printed.
#include <string>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace KWCmd {

class TActionNames {
public:
  // An action has started under `name`; `queued`: the start record itself is queued, to print a
  // line.
  void Start(const std::string& id, std::string name, bool queued);
  // A line that names the action has been queued.
  void Queue(const std::string& id);
  // The action has ended; its name goes once no queued line needs it.
  void End(const std::string& id);
  // The name for a queued line about to be printed (empty for an action whose start was not seen).
  std::string Take(const std::string& id);

private:
  struct TEntry {
    std::string Name;
    size_t Queued = 0;
    bool Ended = false;
  };
  // Under the lock.
  TEntry* Find(const std::string& id);
  void Drop(const std::string& id, TEntry* entry);

  Orvel::TCompactMutex FLock;
  std::unordered_map<std::string, TEntry> FById;
  // The action started last, out of the map: a loop's action starts again as it ended, and its
  // records then name it without a look-up.
  std::string FHotId;
  TEntry FHot;
  bool FHotLive = false;
};

} // namespace KWCmd
