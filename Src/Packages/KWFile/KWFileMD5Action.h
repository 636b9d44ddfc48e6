#pragma once
// Calculate File MD5: the checksum run of KWFileCRCAction with the package's MD5 component;
// comparisons ignore letter case.
#include "KWFileCRCAction.h"

namespace Orvel {

class TKWFileMD5Action : public TKWFileChecksumAction {
  ORVEL_CLASS(TKWFileMD5Action, TKWFileChecksumAction)
public:
  ~TKWFileMD5Action() override;
  bool Execute() override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\FileMD5.html"; }
  int GetHelpTopicID() const override { return 3300; }

protected:
  TWords Words() const override { return {"MD5", "MD5", "MD5 matches "}; }
  bool Checksum(const std::string& path, bool second, std::string& text) override;
  bool SameChecksum(const std::string& a, const std::string& b) const override;
};

} // namespace Orvel
