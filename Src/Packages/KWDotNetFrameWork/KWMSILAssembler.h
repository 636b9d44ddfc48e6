#pragma once
// MSIL Assembler: assembles IL source files into an executable or a library with ilasm.exe of
// the chosen framework, optionally signed with a key.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TKWMSILAssemblerAction : public TKWDotNetAction {
  ORVEL_CLASS(TKWMSILAssemblerAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "ilasm.exe"; }
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FSourceFile + " ]"; }
  int GetHelpTopicID() const override { return 6600; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\MSIL.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string FSourceFile;
  bool FOverrideFileAlignment = false;
  int FFileAlignment = 0;
  bool FOverrideImageBase = false;
  int FImageBase = 0;
  bool FOverrideImageFlags = false;
  int FImageFlags = 0;
  bool FOverrideImageSubsystem = false;
  int FImageSubsystem = 0;
  bool FUseKey = false;
  std::string FKey, FResourceFile, FOutputFile;
  bool FBuildDLL = false;
  bool FDebug = false;
  bool FQuiet = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
};

} // namespace Orvel
