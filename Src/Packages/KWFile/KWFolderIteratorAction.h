#pragma once
// Folder Iterator: a loop over the folders below a starting folder, depth first.
#include <atomic>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

namespace KWFileIterator {
class TFolderPrefetch;
} // namespace KWFileIterator

class TFolderIterator : public TKWBaseIterator {
  ORVEL_CLASS(TFolderIterator, TKWBaseIterator)
public:
  ~TFolderIterator() override;

  bool BeforeFirstIteration() override;
  Variant GetCurrentValue() override;
  void AfterLastIteration() override;
  void StopSignalled() override;
  void ResetBuildStatus() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FStartingFolder + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\FolderIterator.html"; }
  int GetHelpTopicID() const override { return 3210; }

  void PopulateFolderList(const std::string& folder);

  bool GetRecurse() const { return FRecurse; }
  void SetRecurse(bool value);
  bool GetIncludeFolderPath() const { return FIncludeFolderPath; }
  void SetIncludeFolderPath(bool value);

  std::string FStartingFolder;
  bool FIncludeHiddenSystem = false;

private:
  // The folders of `base` (a path ending in '/'), and with a prefetch (a recursive walk) those below each.
  void AddFolders(const std::string& base, uint32_t mask, KWFileIterator::TFolderPrefetch* prefetch);

  bool FRecurse = false;
  bool FIncludeFolderPath = true;
  std::vector<std::string> FEntries;
  std::atomic<bool> FStop{false};
};

} // namespace Orvel
