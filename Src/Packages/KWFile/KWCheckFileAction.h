#pragma once
// If File/Folder Exists: looks for a file, folder or mask (or any file of a file set), stores
// the answer in a variable and fails when the file is there or missing, as chosen.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TFileExistsMode, feFailIfExists, feFailIfMissing, feIgnore)

class TFileExistsAction : public TKWAction {
  ORVEL_CLASS(TFileExistsAction, TKWAction)
public:
  ~TFileExistsAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\CheckFileExists.html"; }
  int GetHelpTopicID() const override { return 551; }

  bool CheckFileMask();
  bool CheckFileSet();
  // The level of the result line: Information with feIgnore, else Error when the outcome fails.
  TStatusTag GetStatusTag(bool found) const;
  // The older Boolean form of ExistsMode, read from old projects and never written.
  bool GetFailIfExists() const { return FExistsMode == feFailIfExists; }
  void SetFailIfExists(bool value) { FExistsMode = value ? feFailIfExists : feFailIfMissing; }

  std::string FFileOrDirectory;
  std::string FFileSet;
  TFileExistsMode FExistsMode = feFailIfMissing;
  std::string FVariable;
  bool FUseFileSpec = true;
};

} // namespace Orvel
