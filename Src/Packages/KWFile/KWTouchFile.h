#pragma once
// Touch File(s): gives files, directories or both (of a mask or a file set) a new modification
// stamp, its date part, its time part or both, in the two-second steps of a DOS date-time.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

ORVEL_ENUM(TTouchOperation, toFiles, toDirs, toFilesDirs)

class TCustomTouchFilesAction : public TKWAction {
  ORVEL_CLASS(TCustomTouchFilesAction, TKWAction)
public:
  TCustomTouchFilesAction();
  ~TCustomTouchFilesAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\TouchFiles.html"; }
  int GetHelpTopicID() const override { return 980; }

  // False when an entry could not be touched (the failure is logged); every entry is tried.
  bool ProcessFiles(const std::string& pattern);
  bool TouchFile(const std::string& path);
  std::string GetDateTimeAsString() const;
  void SetDateTimeAsString(const std::string& value);
  int GetFileCount() const { return FFileCount; }

  TDateTime FDateTime = 0;
  std::string FFileSpec;
  bool FTouchDate = true;
  bool FTouchTime = true;
  bool FTouchReadOnly = false;
  bool FRecurse = false;
  int FFileCount = 0;
  bool FUseNow = false;
  bool FLogFilesAffected = false;
  std::string FFileSetName;
  bool FUseFileSet = false;
  TTouchOperation FTouchOperation = toFiles;
  std::string FVariableName;
};

class TTouchFilesAction : public TCustomTouchFilesAction {
  ORVEL_CLASS(TTouchFilesAction, TCustomTouchFilesAction)
public:
  ~TTouchFilesAction() override;
};

} // namespace Orvel
