#pragma once
// The Sandcastle production tools: MRefBuilder (reflection data from assemblies, given as lines
// or read from file sets), BuildAssembler (topics from a manifest) and XslTransform.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"

namespace Orvel {

class TKWSandCastleMRefBuilderAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWSandCastleMRefBuilderAction, TKWExecuteAbstractAction)
public:
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SandCastle-MRefBuilder.html"; }
  int GetHelpTopicID() const override { return 7520; }

  bool FUseInputFileSet = false;
  std::string FInputFileSetName;
  TStringList FAssemblies;
  std::string FOutputFile;
  TStringList FDependencyAssemblies;
  bool FUseDependencyFileSet = false;
  std::string FDependencyFileSetName;
  bool FIncludeInternal = false;
  bool FIncludeNamespace = true;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableSetting() const override;
  std::string GetStartingDir(const std::string&) override;

private:
  // The files of a file set, held while they are read; none when there is no such set.
  std::vector<std::string> FileSetFiles(const std::string& name);
  // The lines expanded one by one; a line that does not expand is left out.
  std::vector<std::string> ExpandedLines(const TStringList& lines, const char* propName);
};

class TKWSandCastleBuildAssemblerAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWSandCastleBuildAssemblerAction, TKWExecuteAbstractAction)
public:
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FManifestFile + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SandCastle-BuildAssembler.html"; }
  int GetHelpTopicID() const override { return 7530; }

  std::string FManifestFile, FConfigFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableSetting() const override;
  std::string GetStartingDir(const std::string&) override;
};

class TKWSandCastleXslTransformAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWSandCastleXslTransformAction, TKWExecuteAbstractAction)
public:
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FInputFile + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\Sandcastle-XslTransform.html"; }
  int GetHelpTopicID() const override { return 7510; }

  TStringList FArguments;
  std::string FInputFile, FOutputFile;
  TStringList FTransformFiles;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableSetting() const override;
  std::string GetStartingDir(const std::string&) override;
};

} // namespace Orvel
