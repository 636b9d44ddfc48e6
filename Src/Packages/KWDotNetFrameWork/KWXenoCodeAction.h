#pragma once
// XenoCode: runs the XenoCode obfuscator of the chosen version (2004 to 2008) on a configuration
// or project file. The pass phrase is stored encrypted and reaches the command line only as a
// password argument, so no logged form shows it.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeOptions.h"

namespace Orvel {

ORVEL_ENUM(TXenoCodePreset, xcpUseDefault, xcpAgressive, xcpConservative, xcpNull, xpcSize, xpcMeta)

class TKWXenoCodeAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWXenoCodeAction, TKWExecuteAbstractAction)
public:
  TKWXenoCodeAction();
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FConfigFile + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\XenoCode.html"; }
  int GetHelpTopicID() const override { return 3850; }

  std::string FConfigFile, FOutputFolder, FMapFile;
  TStringList FWatermarks;
  TXenoCodePreset FPreset = xcpUseDefault;
  std::string FPassPhrase;
  bool FEncryptStrings = false;
  TXenoCodeVersion FXenoCodeVersion = XenoCode2007;
  std::string FPathPrefix, FPathReplacement;
  bool FSuppressMarker = false;
  std::string FMSIPath;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool InterpretResult(uint32_t exitCode) override;
};

} // namespace Orvel
