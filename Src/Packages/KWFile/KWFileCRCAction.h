#pragma once
// Calculate File CRC32, and the run both checksum actions share: a file's checksum logged, put
// into a variable and compared with a second file's or with a given value.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

// What the CRC32 and MD5 actions have in common; not registered by itself.
class TKWFileChecksumAction : public TKWAction {
  ORVEL_CLASS(TKWFileChecksumAction, TKWAction)
public:
  ~TKWFileChecksumAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string FFileName;
  TVariableName FKWVariable;
  bool FFailIfDiffToFile = false;
  std::string FCompareToFile;
  bool FFailIfDiffToValue = false;
  std::string FCompareToValue;

protected:
  // The words of one kind: "CRC" or "MD5" in its messages, "CRC32" or "MD5" in the others.
  struct TWords {
    const char* Short;
    const char* Long;
    const char* MatchesValue; // "CRC matches: " / "MD5 matches "
  };
  virtual TWords Words() const = 0;
  // The checksum text of a file, or false after logging why (`second` for the comparison file).
  virtual bool Checksum(const std::string& path, bool second, std::string& text) = 0;
  virtual bool SameChecksum(const std::string& a, const std::string& b) const = 0;
  bool Run();
};

class TKWFileCRCAction : public TKWFileChecksumAction {
  ORVEL_CLASS(TKWFileCRCAction, TKWFileChecksumAction)
public:
  ~TKWFileCRCAction() override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\FileCRC.html"; }
  int GetHelpTopicID() const override { return 3290; }

  bool FUseDecimal = false;

protected:
  TWords Words() const override { return {"CRC", "CRC32", "CRC matches: "}; }
  bool Checksum(const std::string& path, bool second, std::string& text) override;
  // Exact, letter case included: a comparison value must have the form the action writes.
  bool SameChecksum(const std::string& a, const std::string& b) const override { return a == b; }
};

// The CRC-32 text of a file: "$" and eight upper-case digits, or the unsigned decimal number.
std::string FileCRCText(const std::string& path, bool decimal);

} // namespace Orvel
