#pragma once
// Resource Compiler: compiles one resource file, or several at once with "/compile", with
// resgen.exe, optionally writing a strongly typed class.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TKWResGenAction : public TKWDotNetAction {
  ORVEL_CLASS(TKWResGenAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "resgen.exe"; }
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2890; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetResGen.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  TStringList FInputFiles;
  std::string FOutputFile, FTypeFile;
  bool FCreateClassFile = false;
  std::string FClassLanguage;
  bool FIsPublicClass = false;
  std::string FNamespace, FStrongClassName, FClassFileName, FTypeAssemblyFileName, FWorkingDirectory;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
};

} // namespace Orvel
