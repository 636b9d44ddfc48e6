#pragma once
// Set File Attributes: sets or clears read-only, archive, system and hidden on the files of a
// mask (optionally through subfolders) or of a file set. On Linux, read-only is the want of any
// write bit and hidden is a name that starts with "."; archive and system are never set, so a
// setting a file cannot take fails that file.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TAttributeSetting, asNone, asSet, asClear)
ORVEL_DECLARE_EXCEPTION(EFileAttributeException, Exception);

class TCustomSetFileAttributesAction : public TKWAction {
  ORVEL_CLASS(TCustomSetFileAttributesAction, TKWAction)
public:
  ~TCustomSetFileAttributesAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SetFileAttributes.html"; }
  int GetHelpTopicID() const override { return 556; }

  void DoRecursiveAction(const std::string& pattern, bool recurse);
  void ProcessFile(const std::string& path);

  std::string FFileSpec;
  std::string FFileSetName;
  bool FRecurse = false;
  bool FLogAllFiles = false;
  bool FFailIfFileNotFound = true;
  bool FUseFileSet = false;
  TAttributeSetting FArchive = asNone;
  TAttributeSetting FHidden = asNone;
  TAttributeSetting FReadOnly = asNone;
  TAttributeSetting FSystemFile = asNone;

private:
  bool FFound = false;
};

class TSetFileAttributesAction : public TCustomSetFileAttributesAction {
  ORVEL_CLASS(TSetFileAttributesAction, TCustomSetFileAttributesAction)
public:
  ~TSetFileAttributesAction() override;
};

} // namespace Orvel
