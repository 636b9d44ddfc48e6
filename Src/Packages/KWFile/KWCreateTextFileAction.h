#pragma once
// Create Text File: writes a new text file in a chosen encoding, optionally with its mark.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

// The name table of the core's encoding type, so that text-file actions can publish it.
inline const TEnumInfo& OrvelEnumInfo(TEncodingType*) {
  static const TEnumInfo info("TEncodingType", "ANSI, UTF8, UTF16, UFT16BE");
  return info;
}

class TKWCreateTextFileAction : public TKWAction {
  ORVEL_CLASS(TKWCreateTextFileAction, TKWAction)
public:
  ~TKWCreateTextFileAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\CreateTextFile.html"; }
  int GetHelpTopicID() const override { return 3220; }

  std::string FFileContents;
  bool FOverwriteExisting = false;
  std::string FNewFileName;
  bool FCreateDirectory = true;
  TEncodingType FEncoding = TEncodingType::UTF8;
  bool FWriteBOM = false;
};

} // namespace Orvel
