#pragma once
// Dotfuscator and Demeanor: obfuscators run on a configuration file made in the tool's own editor
// (Dotfuscator) or on one assembly with switches for what to leave alone (Demeanor).
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"

namespace Orvel {

ORVEL_ENUM(TKWDotfuscatorVerbosity, dvQuiet, dvNormal, dvVerbose)
ORVEL_ENUM(TDemeanorNamingOption, dnoName, dnoNumeric, dnoUnicode)
ORVEL_ENUM(TDemeanorCategory, dcEnumerations, dcEvents, dcFields, dcMethods, dcParameters, dcProperties, dcTypes, dcResources)
using TDemeanorCategories = TSet<TDemeanorCategory>;

class TKWDotfuscatorAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWDotfuscatorAction, TKWExecuteAbstractAction)
public:
  TKWDotfuscatorAction();
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FConfigurationFile + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\Dotfuscator.html"; }
  int GetHelpTopicID() const override { return 3830; }

  bool FInvestigateOnly = false;
  TStringList FProperties;
  std::string FConfigurationFile;
  TKWDotfuscatorVerbosity FVerbosity = dvNormal;
  bool FShowDotfuscatorWindow = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableSetting() const override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool InterpretResult(uint32_t exitCode) override;
};

class TKWDemeanorAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWDemeanorAction, TKWExecuteAbstractAction)
public:
  TKWDemeanorAction();
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FAssemblyName + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\Demeanor.html"; }
  int GetHelpTopicID() const override { return 3840; }

  std::string FAssemblyName;
  bool FObfuscateAll = false;
  bool FCompilerControlled = false;
  TStringList FExclude;
  bool FInSitu = false;
  std::string FOutputFolder;
  TDemeanorNamingOption FNaming = dnoName;
  std::string FReportFile;
  TDemeanorCategories FObfuscateCategories;
  bool FForceParameters = false;
  TStringList FRegularExpressions;
  bool FVerbose = false;
  bool FIsEnterprise = false;
  std::string FEnterpriseAssemblyName;
  TStringList FEnterpriseExcludeAssemblyName;
  bool FEnterpriseApplication = false;
  std::string FEnterpriseConfigFile;
  bool FEnterpriseEncryptStrings = false;
  bool FEnterpriseNoSerializable = false;
  TStringList FEnterpriseSatelliteAssemblies;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetExecutableSetting() const override;
  std::string GetStartingDir(const std::string&) override { return {}; }
  bool InterpretResult(uint32_t exitCode) override;
};

} // namespace Orvel
