#pragma once
// FileSet Refresh: scans a file set's patterns and filters again, so that later actions see the
// files as they are now.
#include <memory>

#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"

namespace Orvel {

class TKWFileSetRefreshAction : public TFileSetBaseAction {
  ORVEL_CLASS(TKWFileSetRefreshAction, TFileSetBaseAction)
public:
  int GetHelpTopicID() const override { return 6260; }

protected:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) override;
};

} // namespace Orvel

namespace Orvel::Actions::FileSetRefreshAction {

void RegisterAction();

} // namespace Orvel::Actions::FileSetRefreshAction
