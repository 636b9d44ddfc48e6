#pragma once
// Save Project: saves the running project to its own file, or a copy of it under another name.
// The writers save through a temporary file and a rename, so a failed save leaves the old file.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWSaveProjectAction : public TKWAction {
  ORVEL_CLASS(TKWSaveProjectAction, TKWAction)
public:
  TKWSaveProjectAction();
  ~TKWSaveProjectAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "SaveProject.html"; }
  int GetHelpTopicID() const override { return 5200; }
  // Saving the project while other branches run and change it could store a half-made state.
  bool CanRunUnderAsync() const override { return false; }

  bool FSaveAs = false;
  std::string FTargetPath;
};

} // namespace Orvel

namespace Orvel::Actions::SaveProjectAction {

void RegisterAction();

} // namespace Orvel::Actions::SaveProjectAction
