#pragma once
// The build-history list view of a log archive.
#include <memory>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"

namespace Orvel {

class TKWBuildHistoryCollection : public virtual IKWBuildHistoryCollection {
public:
  ~TKWBuildHistoryCollection() override;
  std::shared_ptr<IKWLogArchive> GetLogArchive() const override { return FLogArchive; }
  void SetLogArchive(const std::shared_ptr<IKWLogArchive>& value) override { FLogArchive = value; }
  void DeleteBuildLog(const std::string& BuildLogID) override;
  int GetCount() override;
  std::shared_ptr<IKWBuildHistoryItem> GetBuildHistoryItemByID(const std::string& index) override;
  void ClearHistory() override;

private:
  std::shared_ptr<IKWLogArchive> FLogArchive;
};

namespace Logging::History {
// Registers TKWBuildHistoryCollection for IKWBuildHistoryCollection (a new one per resolve).
void UnitInitialization();
} // namespace Logging::History

} // namespace Orvel
