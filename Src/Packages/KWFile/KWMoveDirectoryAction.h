/*
 * Declares the action, which keeps its two paths as typed: Validate tests them for being empty,
 * and Execute expands them into locals without changing the fields.
 */
#pragma once
// Move Directory: gives a directory a new complete path (never over an existing one).
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWMoveDirectoryAction : public TKWAction {
  ORVEL_CLASS(TKWMoveDirectoryAction, TKWAction)
public:
  ~TKWMoveDirectoryAction() override;
  bool Execute() override;
  // Shows the paths unexpanded, so any variable in them appears by its expression and not its
  // value.
  std::string GetFormattedDescription() const override {
    return GetActionName() + " [" + FDirectory + " -> " + FDestinationDirectory + "]";
  }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\MoveDirectory.html"; }
  int GetHelpTopicID() const override { return 3110; }

  std::string FDirectory;
  std::string FDestinationDirectory;
};

} // namespace Orvel
