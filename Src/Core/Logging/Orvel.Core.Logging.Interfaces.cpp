/*
 * Sorts SQLite failures into corrupt and locked, keeps the statistics buckets in order, and holds
 * the log interfaces' destructors.
 */
#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

#include <sqlite3.h>

namespace Orvel {

ELogDatabaseError::~ELogDatabaseError() = default;
bool ELogDatabaseError::IsCorrupt() const {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB, 267, gives 11,
  // SQLITE_CORRUPT. Code 0 matches neither test.
  int primary = FCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
bool ELogDatabaseError::IsLocked() const {
  int primary = FCode & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
ORVEL_DEFINE_EXCEPTION(EKWLogErrorException);

// The bucket must not be null, since lookups dereference it.
void TStatsList::AddStatsObject(std::unique_ptr<TStatsObj> bucket) { FItems.push_back(std::move(bucket)); }
int TStatsList::IndexOf(const std::string& label) const {
  // With duplicate labels the first added wins; check for -1 before indexing, as at() throws on
  // it.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Item == label) return static_cast<int>(i);
  return -1;
}

IKWLogItem::~IKWLogItem() = default;
IKWLogItemCollection::~IKWLogItemCollection() = default;
IKWLogMessageItem::~IKWLogMessageItem() = default;
IKWLogMessagesCollection::~IKWLogMessagesCollection() = default;
IKWBuildHistoryItem::~IKWBuildHistoryItem() = default;
IKWBuildHistoryItemPrivate::~IKWBuildHistoryItemPrivate() = default;
IKWLogArchive::~IKWLogArchive() = default;
IKWBuildHistoryCollection::~IKWBuildHistoryCollection() = default;
IKWLogReceiver::~IKWLogReceiver() = default;

} // namespace Orvel
