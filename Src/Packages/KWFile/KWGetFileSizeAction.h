#pragma once
// Get File Size: the total size of a file, a mask, a whole tree (a folder ending in a
// delimiter) or a file set, in bytes and as a text in bytes, KB, MB or GB.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWGetFileSizeAction : public TKWAction {
  ORVEL_CLASS(TKWGetFileSizeAction, TKWAction)
public:
  ~TKWGetFileSizeAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\GetFileSize.html"; }
  int GetHelpTopicID() const override { return 8230; }

  // The regular files of dir + mask (and, recursing, of every real subfolder), counted in `count`.
  static int64_t GetDirSize(const std::string& mask, bool recurse, int& count, const std::string& dir);
  static std::string FormatSize(int64_t total);

  std::string FFileName;
  std::string FFileSetName;
  bool FUseFileSet = false;
  std::string FFormattedSizeVariable;
  std::string FValueInBytesVariable;
};

} // namespace Orvel
