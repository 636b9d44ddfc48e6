#pragma once
// Precompile ASP.NET 2.0 Application: runs the framework's aspnet_compiler.exe on an application
// named by its metabase path or its virtual path (with or without its physical folder), in place
// or into a target folder, optionally signed with a strong name.
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

ORVEL_ENUM(TPathSpecifier, apVirtual, apMetabase, apVirtualPhysical)
ORVEL_ENUM(TStrongName, snNone, snKeyFile, snKeyContainer)

class TASPNetCompilerAction : public TKWDotNetAction {
  ORVEL_CLASS(TASPNetCompilerAction, TKWDotNetAction)
public:
  TASPNetCompilerAction();
  ~TASPNetCompilerAction() override;

  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "aspnet_compiler.exe"; }
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& /*error*/) override { return true; }
  int GetHelpTopicID() const override { return 4950; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetASPCompiler.html"; }

  TPathSpecifier FUsePathSpecifier = apVirtual;
  std::string FFullMetabasePath;
  std::string FVirtualDirPath = "/";
  std::string FPhysicalDirPath;
  bool FMakeUpdatable = false;
  bool FOverwrite = false;
  bool FDebug = false;
  bool FUseTargetDir = false;
  std::string FTargetDirPath;
  bool FFullRebuild = false;
  TStrongName FUseStrongName = snNone;
  std::string FKeyFilePath;
  std::string FKeyContainerName;
  bool FAllowPartiallyTrusted = false;
  bool FDelaySigning = false;
  bool FFixedNames = false;
  bool FErrorStack = false;
  std::string FStartingDirectory;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;

private:
  // The switch followed by the expanded value as one argument; false when it does not expand.
  bool AddValue(ICommandLineBuilder& builder, const char* switchText, const char* propName, const std::string& value);
};

} // namespace Orvel
