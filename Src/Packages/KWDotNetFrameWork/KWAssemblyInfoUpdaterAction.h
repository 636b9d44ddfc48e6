#pragma once
// AssemblyInfo Updater: writes attribute values into a set of AssemblyInfo files, fixed values
// from its list and the assembly and file versions from a .NET version property set. Scripts see
// each file (and may add or remove entries) and each attribute value as it is written.
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Packages/KWDotNetFrameWork/Orvel.AssemblyInfo.h"

namespace Orvel {

class TKWAssemblyInfoUpdaterAction : public TKWAction,
                                     public virtual IOrvelAssemblyInfoCallBack,
                                     public virtual IActionRenameVariableReferences {
  ORVEL_CLASS(TKWAssemblyInfoUpdaterAction, TKWAction)
public:
  TKWAssemblyInfoUpdaterAction();
  ~TKWAssemblyInfoUpdaterAction() override;

  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2500; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\AssemblyInfoUpdater.html"; }
  void RenameVariableReference(const TStringList& renames) override;

  void OnProcessFile(const std::string& fileName, TOrvelAssemblyInfo& updater) override;
  void AssemblyInfoProcessMessage(const std::string& text) override;
  void AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName, std::string& value) override;

  TStringList FSelection;
  bool FBackupFiles = true;
  bool FRecurse = false;
  TStringList FAttributes;
  bool FFullyQualifyPropSet = false;
  bool FUpdateOnly = false;
  bool FUpdateAssemblyVersion = false;
  bool FUpdateAssemblyFileVersion = false;
  std::string FPropertySetForVersion;

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

private:
  bool BuildFileList();
  void ProcessWildCard(const std::string& pattern, const std::string& mask);
  bool AddEntriesToUpdater(TOrvelAssemblyInfo& updater);
  std::shared_ptr<IPropertySet> VersionPropertySet();
  bool AddAssemblyVersionToUpdater(TOrvelAssemblyInfo& updater);
  bool AddAssemblyFileVersionToUpdater(TOrvelAssemblyInfo& updater);
  // Sets the event's parameters, runs it and answers whether it ran.
  bool RunEvent(const std::string& name, const std::vector<std::pair<const char*, Variant>>& values);

  std::vector<std::string> FFileList;
  std::shared_ptr<TOrvelAssemblyInfo> FUpdater;
};

} // namespace Orvel
