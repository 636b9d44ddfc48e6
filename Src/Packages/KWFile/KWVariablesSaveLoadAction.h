#pragma once
// Save Variables to INI and Load Variables from INI: chosen (or all) variables written into a
// section of an INI file, text values optionally encrypted with a key, and read back by type.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWVariablesSaveLoadAction : public TKWAction,
                                   public virtual IActionRenameVariableReferences,
                                   public virtual IKWCustomUnusedVariableSearch {
  ORVEL_CLASS(TKWVariablesSaveLoadAction, TKWAction)
public:
  ~TKWVariablesSaveLoadAction() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\VariablesSaveLoad.html"; }
  void RenameVariableReference(const TStringList& renames) override;
  void SearchForUnusedVariables(TStringList& variableNames) override;

  std::string FINIFile;
  TStringList FVariables;
  std::string FSectionName = "KWVariables";
  std::string FEncryptionKey;

protected:
  // The expanded file and section, or false after the expansion logged why.
  bool ExpandLocation(std::string& file, std::string& section);
};

class TKWVariablesSaveAction : public TKWVariablesSaveLoadAction {
  ORVEL_CLASS(TKWVariablesSaveAction, TKWVariablesSaveLoadAction)
public:
  ~TKWVariablesSaveAction() override;
  bool Execute() override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  int GetHelpTopicID() const override { return 3170; }

  bool FEraseSection = true;
  bool FSaveAll = false;
};

class TKWVariablesLoadAction : public TKWVariablesSaveLoadAction {
  ORVEL_CLASS(TKWVariablesLoadAction, TKWVariablesSaveLoadAction)
public:
  ~TKWVariablesLoadAction() override;
  bool Execute() override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  int GetHelpTopicID() const override { return 3180; }

  bool FFailIfVariableNotDefined = true;
  bool FFailIfVariableNotInIniFile = true;
  TStringList FVariableTypes;
  bool FCreateVarInINIifNotExists = false;
  bool FIgnoreFileNotFound = false;
};

// Renames each entry of `names` that equals an old name of `renames` (lines old=new), ignoring case.
void RenameVariableEntries(TStringList& names, const TStringList& renames);

} // namespace Orvel
