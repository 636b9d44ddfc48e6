#pragma once
// Define Variable (deprecated): creates a project variable while a build runs.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWDefineVariableAction : public TKWAction {
  ORVEL_CLASS(TKWDefineVariableAction, TKWAction)
public:
  ~TKWDefineVariableAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "DefineVariable.html"; }
  int GetHelpTopicID() const override { return 5240; }

  bool AddVariableToProject(const std::string& name, const std::string& defaultValue,
                            const std::shared_ptr<IVariableNameSpace>& ns, const std::shared_ptr<IKWProject>& project);

  std::string FKWVariable;
  std::string FDefaultValue;
  bool FEnvironmentVariable = false;
  bool FMacro = false;
  bool FPersistent = false;
  bool FFailIfAlreadyDefined = false;
  bool FSetDefaultIfUndefined = true;
  bool FSetOptionsIfDefined = false;
  bool FExpandExpressionBeforeSetting = false;
  TVariableType FBasicType = btVariant;
  std::string FFormatString;
};

} // namespace Orvel

namespace Orvel::Actions::DefineVariableAction {

void RegisterAction();

} // namespace Orvel::Actions::DefineVariableAction
