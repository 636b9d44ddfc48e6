#pragma once
// Write to Text File: adds text at the start or the end of a text file, or replaces it, in the
// encoding the file already has.
#include <string>

#include "KWCreateTextFileAction.h"

namespace Orvel {

ORVEL_ENUM(TKWWriteToPos, toStart, toEnd, toOverwrite)

class TKWWriteToTextFileAction : public TKWAction {
  ORVEL_CLASS(TKWWriteToTextFileAction, TKWAction)
public:
  ~TKWWriteToTextFileAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [" + FFileName + "]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\WriteToTextFile.html"; }
  int GetHelpTopicID() const override { return 3230; }

  bool GetUnicode() const { return FEncoding == TEncodingType::UTF16; }
  void SetUnicode(bool value) {
    if (value) FEncoding = TEncodingType::UTF16;
  }

  std::string FFileName;
  std::string FNewContent;
  bool FCreateIfNotExists = false;
  TKWWriteToPos FWriteToPosition = toEnd;
  bool FIgnoreNoContent = true;
  bool FExpandVariables = true;
  TEncodingType FEncoding = TEncodingType::ANSI;
  bool FWriteBOM = true;

private:
  void Append(const std::string& path, const std::string& content);
  void Prepend(const std::string& path, const std::string& content);
};

namespace KWTextFiles {

// The encoding a file's first bytes show: a mark, else UTF-8 for valid UTF-8 text, else ANSI.
const TEncoding* EncodingOfBytes(const std::string& bytes);
// The name a prepend parks the old file under: the extension replaced by ".temp" and the first
// number from 0 whose name is free.
std::string PrependTemporaryName(const std::string& path);

} // namespace KWTextFiles

} // namespace Orvel
