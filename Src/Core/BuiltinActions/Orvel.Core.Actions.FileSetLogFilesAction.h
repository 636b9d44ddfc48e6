#pragma once
// FileSet log files: writes the names a file set found to the log, one a line.
#include <memory>

#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"

namespace Orvel {

class TKWFileSetLogFilesAction : public TFileSetBaseAction {
  ORVEL_CLASS(TKWFileSetLogFilesAction, TFileSetBaseAction)
public:
  int GetHelpTopicID() const override { return 6250; }

protected:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) override;
};

} // namespace Orvel

namespace Orvel::Actions::FileSetLogFilesAction {

void RegisterAction();

} // namespace Orvel::Actions::FileSetLogFilesAction
