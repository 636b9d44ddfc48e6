#pragma once
// Get Disk Free Space: the free bytes of a drive (a letter, or one read from a variable) into a
// variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TCustomDiskInfoAction : public TKWAction {
  ORVEL_CLASS(TCustomDiskInfoAction, TKWAction)
public:
  ~TCustomDiskInfoAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\DiskFreeSpace.html"; }
  int GetHelpTopicID() const override { return 1570; }

  char FDrive = 'C';
  std::string FKWVariable;
  std::string FDriveVariable;
  bool FDriveFromVariable = false;
};

class TDiskInfoAction : public TCustomDiskInfoAction {
  ORVEL_CLASS(TDiskInfoAction, TCustomDiskInfoAction)
public:
  ~TDiskInfoAction() override;
};

} // namespace Orvel
