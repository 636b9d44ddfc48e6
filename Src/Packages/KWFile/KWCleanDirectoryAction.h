#pragma once
// Clean Directory: empties a directory and leaves the directory itself.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TCleanDirectoryAction : public TKWAction {
  ORVEL_CLASS(TCleanDirectoryAction, TKWAction)
public:
  ~TCleanDirectoryAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return "Clean Directory [ " + FDirectory + " ]"; }
  int GetHelpTopicID() const override { return 5531; }

  std::string FDirectory;
  bool FFailIfNoDirectory = true;
  bool FEnableDelay = false;
};

} // namespace Orvel
