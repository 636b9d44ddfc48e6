#pragma once
// Delete File(s): deletes the files that a path with a mask in its last element matches.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TCustomDeleteFilesAction : public TKWAction {
  ORVEL_CLASS(TCustomDeleteFilesAction, TKWAction)
public:
  ~TCustomDeleteFilesAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FFileSpec + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\DeleteFiles.html"; }
  int GetHelpTopicID() const override { return 550; }
  int GetFilesAffected() const { return FFilesAffected; }

  std::string FFileSpec;
  bool FDeleteReadOnly = false;
  bool FDeleteHidden = false;
  bool FFailIfNoFile = true;
  int FFilesAffected = 0;

private:
  bool DeleteMatches(const std::string& pattern, int& count);
};

class TDeleteFilesAction : public TCustomDeleteFilesAction {
  ORVEL_CLASS(TDeleteFilesAction, TCustomDeleteFilesAction)
public:
  ~TDeleteFilesAction() override;
};

} // namespace Orvel
