/*
 * Declares the shared base of the three ngen.exe actions and what each one changes. The base names
 * the tool, holds the settings and offers protected helpers. A concrete action supplies its
 * command word through GetNGenCommand and assembles the arguments in GetCommandLine.
 */
#pragma once
// The native image generator actions of .NET 2.0 and later: install, uninstall and update native
// images with ngen.exe of the chosen framework.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TKWNGen20BaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TKWNGen20BaseAction, TKWDotNetAction)
public:
  std::string GetMinimumSDKVersion() const override { return "v2.0"; }
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "ngen.exe"; }
  // The base GetCommandLine adds this word as the first argument, so it must be exactly what
  // ngen.exe accepts.
  virtual std::string GetNGenCommand() const = 0;
  std::string GetFormattedDescription() const override;

  std::string FAssemblyName, FAssemblyPath;
  // Chooses which of the two strings above is used; the other is ignored. When true,
  // GetStartingDir also returns an empty folder.
  bool FUseAssemblyName = false;
  bool FDebug = false;
  bool FProfile = false;
  bool FNoDep = false;
  // Each flag governs the path declared after it, which is expanded only while the flag is set.
  bool FUseExecConfig = false;
  std::string FExeConfigPath;
  bool FUseAppBase = false;
  std::string FAppBasePath;
  bool FQueued = false;
  // Only the install action sets, stores and reads this.
  int FQueuePriority = 0;
  bool FVerbose = false;

protected:
  // Overrides call this first and then append their arguments.
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  // Assembly, scenarios and configuration of install and uninstall; raise on a failed expansion.
  void AddAssemblyName(ICommandLineBuilder& builder);
  void AddScenarios(ICommandLineBuilder& builder);
  void AddConfig(ICommandLineBuilder& builder);
};

class TKWNGen20InstallAction : public TKWNGen20BaseAction {
  ORVEL_CLASS(TKWNGen20InstallAction, TKWNGen20BaseAction)
public:
  TKWNGen20InstallAction();
  std::string GetNGenCommand() const override { return "install"; }
  int GetHelpTopicID() const override { return 5120; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetNGenInstall.html"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TKWNGen20UninstallAction : public TKWNGen20BaseAction {
  ORVEL_CLASS(TKWNGen20UninstallAction, TKWNGen20BaseAction)
public:
  std::string GetNGenCommand() const override { return "uninstall"; }
  int GetHelpTopicID() const override { return 5130; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetNGenUninstall.html"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TKWNGen20UpdateAction : public TKWNGen20BaseAction {
  ORVEL_CLASS(TKWNGen20UpdateAction, TKWNGen20BaseAction)
public:
  std::string GetNGenCommand() const override { return "update"; }
  // Update works without an assembly, so the base text would end in empty brackets.
  std::string GetFormattedDescription() const override { return TKWDotNetAction::GetFormattedDescription(); }
  int GetHelpTopicID() const override { return 5140; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetNGenUpdate.html"; }

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // There is no assembly path to derive a folder from, and the base version would try to expand
  // the unused one.
  std::string GetStartingDir(const std::string&) override { return {}; }
};

} // namespace Orvel
