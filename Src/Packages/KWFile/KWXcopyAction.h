#pragma once
// XCopy: copies files and trees by running xcopy.exe from the system folder with a command
// line built from the properties; an exclude list travels in a temporary file that is removed
// once the tool has exited.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

ORVEL_ENUM(TKWXCopyMode, mdNormal, mdRecursive, mdTest, mdDirStructure)
ORVEL_ENUM(TKWXCopyLogMode, logNormal, logQuiet, logVerbose)

class TKWXCopyAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWXCopyAction, TKWExecuteAbstractAction)
public:
  TKWXCopyAction();
  ~TKWXCopyAction() override;

  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\XCopy.html"; }
  int GetHelpTopicID() const override { return 3240; }

  // The temporary exclude-list file of the current run (empty when there is none).
  std::string ExcludeFileName() const { return FExcludeFile; }

  std::string FSource;
  std::string FDestination;
  TStringList FExcludeFiles;
  TKWXCopyMode FXCopyMode = mdNormal;
  TKWXCopyLogMode FXCopyLogMode = logNormal;
  bool FOnlyArchiveFiles = false;
  bool FTurnOffArchiveBit = false;
  bool FCopyHiddenAndSys = false;
  bool FOverwriteReadOnly = false;
  bool FCopyAttributes = false;
  bool FOnlyFilesThatAlreadyExist = false;
  bool FCopyUsingShortNames = false;
  bool FCopyNetworkedFiles = false;
  bool FCopyNewerFiles = false;
  bool FCopyFilesChangedAfter = false;
  bool FVerify = false;
  bool FIgnoreErrors = false;
  TDateTime FChangedAfterDate = 0;
  bool FCopyOwnershipAndACL = false;
  bool FCopyFileAuditSettings = false;
  bool FCopyEncryptedIfNotSupportedInDest = false;
  bool FCopyEmptyDirectories = false;

protected:
  std::string GetExecutable() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool InterpretResult(uint32_t exitCode) override;

private:
  bool AddExcludeList(ICommandLineBuilder& builder);
  std::string FExcludeFile;
};

} // namespace Orvel
