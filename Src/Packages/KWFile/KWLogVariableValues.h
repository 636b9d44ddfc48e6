#pragma once
// Log Variable Values: the listed (or all) variables and their values written to the build log,
// passwords masked.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWLogVariablesAction : public TKWAction, public virtual IActionRenameVariableReferences {
  ORVEL_CLASS(TKWLogVariablesAction, TKWAction)
public:
  ~TKWLogVariablesAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\LogVariableValues.html"; }
  int GetHelpTopicID() const override { return 6170; }
  void RenameVariableReference(const TStringList& renames) override;

  std::string GetVariableStorageString() const;
  void SetVariableStorageString(const std::string& value);

  TStringList FVariablesToLog;
  bool FFailIfNotDefined = true;
  bool FLogAllVariables = false;

private:
  // The value as the log shows it: "*****" for a password, `unrepresentable` when it has no text.
  std::string Shown(const std::string& name, const char* unrepresentable);
};

} // namespace Orvel
