#pragma once
// Manifest Generation and Editing Tool: creates an application or deployment manifest or
// updates one with mage.exe. The certificate's password is stored encrypted and reaches the
// command line only as a password argument.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

ORVEL_ENUM(TKWDotNetManifestMode, mmApplication, mmDeployment, mmUpdate)

class TKWMageAction : public TKWDotNetAction {
  ORVEL_CLASS(TKWMageAction, TKWDotNetAction)
public:
  TKWMageAction();
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "mage.exe"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FProjectName + " ]"; }
  int GetHelpTopicID() const override { return 6900; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetMage.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string FProjectPath, FProjectName, FApplicationFilesPath, FVersion;
  bool FInstallLocal = true;
  TKWDotNetManifestMode FManifestType = mmApplication;
  std::string FCertificate, FCertPassword;
  bool FSignManifest = false;
  std::string FProviderUrl, FAppManifestPath, FAppToFile, FDeployToFile, FUpdateTarget;
  std::string FTargetProcessor = "msil";
  std::string FTrustLevel = "Intranet";

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  void OnProcessOutput(TStringList& lines) override;
  bool InterpretResult(uint32_t exitCode) override { return exitCode == 0 && !FArgumentRejected; }

private:
  bool AddCommon(ICommandLineBuilder& builder);
  // A value the tool may go without: added when it expands to a text, left out otherwise.
  void AddOptional(ICommandLineBuilder& builder, const char* name, const char* propName, const std::string& raw);
  bool FArgumentRejected = false;
};

} // namespace Orvel
