#pragma once
// Serviced Components Installation Tool: installs, finds or removes the COM+ application of an
// assembly with regsvcs.exe of the chosen framework.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

ORVEL_ENUM(TSvcCreateMode, raFindCreate, raFindExpect, raCreate, raUninstall)

class TRegsvcsAction : public TKWDotNetAction {
  ORVEL_CLASS(TRegsvcsAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "regsvcs.exe"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FAssemblyFile + " ]"; }
  int GetHelpTopicID() const override { return 6740; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\Regsvcs.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string FAssemblyFile, FAppRootDir, FAppName;
  TSvcCreateMode FCreateMode = raFindCreate;
  bool FComponentsOnly = false;
  bool FUseExistingTypeLibrary = false;
  bool FNoReconfigure = false;
  std::string FPartitionName, FTlbFileName;
  bool FQuietMode = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
};

} // namespace Orvel
