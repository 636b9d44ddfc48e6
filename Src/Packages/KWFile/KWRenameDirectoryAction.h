#pragma once
// Rename File or Directory: renames a directory within its parent, or a file (possibly to
// another folder). A rename replaces an existing target only in file mode with OverWriteExisting.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TCustomRenameDirAction : public TKWAction {
  ORVEL_CLASS(TCustomRenameDirAction, TKWAction)
public:
  ~TCustomRenameDirAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override {
    return "Rename [ " + (FRenameDir ? FSourceDirectory : FSourceFile) + " ] to [ " + FNewDirName + " ]";
  }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\RenameDirectory.html"; }
  int GetHelpTopicID() const override { return 2460; }

  std::string FSourceDirectory;
  std::string FNewDirName;
  std::string FSourceFile;
  bool FRenameDir = true;
  bool FOverWriteExisting = false;
};

class TRenameDirAction : public TCustomRenameDirAction {
  ORVEL_CLASS(TRenameDirAction, TCustomRenameDirAction)
public:
  ~TRenameDirAction() override;
};

} // namespace Orvel
