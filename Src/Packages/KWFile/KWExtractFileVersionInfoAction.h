#pragma once
// Extract Version Info: copies chosen fields of a file's version resource into variables.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/ProjectObjects/Orvel.VersionInfo.h"

namespace Orvel {

class TKWExtractFileVerInfoAction : public TKWAction, public virtual IActionRenameVariableReferences {
  ORVEL_CLASS(TKWExtractFileVerInfoAction, TKWAction)
public:
  ~TKWExtractFileVerInfoAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [" + FFileName + "]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ExtractFileVersion.html"; }
  int GetHelpTopicID() const override { return 3280; }
  void RenameVariableReference(const TStringList& renames) override;

  void GetFileVersionInfo(const std::string& fileName, TVersionRec& rec);
  // Each field's value in `values` (in the list's order); false when one is missing and
  // IgnoreIfNotFound is off, or a lookup fails.
  bool GetFileVersionStrings(const std::string& fileName, const TStringList& fields, const TVersionRec& rec,
                             bool ignoreIfNotFound, std::vector<std::string>& values);

  TStringList* GetVerInfoList() const { return const_cast<TStringList*>(&FVerInfoList); }

  std::string FFileName;
  TStringList FVerInfoList;
  bool FIgnoreIfNotFound = true;
  bool FIgnoreVerBlockMissing = false;
};

} // namespace Orvel
