/*
 * Presents an archive's builds as a history collection by passing each request on to the archive
 * held in FLogArchive. While none is set, the count is 0, a lookup gives null, and deleting or
 * clearing does nothing. UnitInitialization registers a factory that makes a new collection,
 * without an archive, each time it runs.
 */
#include "Core/Logging/Orvel.Core.Logging.History.h"

#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

TKWBuildHistoryCollection::~TKWBuildHistoryCollection() = default;

void TKWBuildHistoryCollection::DeleteBuildLog(const std::string& BuildLogID) {
  if (FLogArchive) FLogArchive->DeleteBuildLog(BuildLogID);
}

int TKWBuildHistoryCollection::GetCount() { return FLogArchive ? FLogArchive->GetLogCount() : 0; }

std::shared_ptr<IKWBuildHistoryItem> TKWBuildHistoryCollection::GetBuildHistoryItemByID(const std::string& index) {
  return FLogArchive ? FLogArchive->GetBuildHistoryItemByID(index) : nullptr;
}

void TKWBuildHistoryCollection::ClearHistory() {
  if (FLogArchive) FLogArchive->Clear();
}

namespace Logging::History {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Logging.History.UnitInitialization");
  TCoreIoCRegister::RegisterType<IKWBuildHistoryCollection>(
      [] { return std::static_pointer_cast<IKWBuildHistoryCollection>(MakeObject<TKWBuildHistoryCollection>()); });
}

} // namespace Logging::History

} // namespace Orvel
