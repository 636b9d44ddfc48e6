/*
 * Counts the queued lines for each action id and forgets a name once its action has ended and the
 * count is zero. Find and Drop run under the caller's lock. A live id sits in the hot slot or the
 * map, not both.
 */
#include "KWCmd.ActionNames.h"

#include <mutex>

namespace KWCmd {

void TActionNames::Start(const std::string& id, std::string name, bool queued) {
  std::lock_guard guard(FLock);
  if (FHotId != id) {
    // Another action: the one started last keeps its entry in the map while it still counts.
    if (FHotLive) FById.insert_or_assign(FHotId, std::move(FHot));
    FHotId = id;
    FHot = TEntry{};
    if (auto it = FById.find(id); it != FById.end()) {
      // Lines still queued from an earlier run keep their count: 2 waiting plus a queued start
      // gives 3.
      FHot = std::move(it->second);
      FById.erase(it);
    }
  }
  FHotLive = true;
  FHot.Name = std::move(name);
  FHot.Ended = false;
  if (queued) ++FHot.Queued;
}

void TActionNames::Queue(const std::string& id) {
  std::lock_guard guard(FLock);
  if (TEntry* entry = Find(id)) ++entry->Queued;
}

void TActionNames::End(const std::string& id) {
  std::lock_guard guard(FLock);
  TEntry* entry = Find(id);
  if (!entry) return;
  entry->Ended = true;
  if (entry->Queued == 0) Drop(id, entry);
}

std::string TActionNames::Take(const std::string& id) {
  std::lock_guard guard(FLock);
  TEntry* entry = Find(id);
  if (!entry) return {};
  // Copied first, since Drop may erase the entry.
  std::string name = entry->Name;
  if (entry->Queued > 0) --entry->Queued;
  if (entry->Ended && entry->Queued == 0) Drop(id, entry);
  return name;
}

TActionNames::TEntry* TActionNames::Find(const std::string& id) {
  if (FHotLive && FHotId == id) return &FHot;
  auto it = FById.find(id);
  return it == FById.end() ? nullptr : &it->second;
}

void TActionNames::Drop(const std::string& id, TEntry* entry) {
  // FHotId stays, so a restart skips the map; Queued is already 0 here.
  if (entry == &FHot) FHotLive = false;
  else FById.erase(id);
}

} // namespace KWCmd
