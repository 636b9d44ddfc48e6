#pragma once
// FileSet Delete Files: deletes every file a file set found, in list order; with PurgeFolders an
// entry that is a directory goes with its whole contents. Symbolic links are removed as links and
// never followed, so nothing outside the listed entries is deleted.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"

namespace Orvel {

class TKWFileSetDeleteAction : public TFileSetBaseAction {
  ORVEL_CLASS(TKWFileSetDeleteAction, TFileSetBaseAction)
public:
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  int GetHelpTopicID() const override { return 7570; }

  bool FIgnoreDeleteFailures = false;
  bool FLogEachFileDelete = false;
  bool FPurgeFolders = false;

  // The wait before a directory's removal is tried the second time (1000 ms unless a test asks
  // for less).
  static void SetDirectoryRetryPauseMs(uint32_t milliseconds);

protected:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) override;

private:
  // Deletes what the directory holds, counting the files; false with the system's reason in
  // `error` at the first failure.
  bool DelTree(const std::string& directory, bool log, int& count, std::string& error);
  bool DeleteEntry(const std::string& entry, int& count, std::string& error);
};

} // namespace Orvel

namespace Orvel::Actions::FileSetDeleteAction {

void RegisterAction();

} // namespace Orvel::Actions::FileSetDeleteAction
