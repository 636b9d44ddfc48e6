#pragma once
// Append To Variable: appends a text, with an optional separator, to a variable's current text.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TAppendSeparator, sepNone, sepCRLF, sepTab)

class TAppendToVariableAction : public TKWAction {
  ORVEL_CLASS(TAppendToVariableAction, TKWAction)
public:
  ~TAppendToVariableAction() override;
  // Older projects stored the separator as two flags.
  void Loaded() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\AppendVariable.html"; }

  // TheVariable is the older name of VariableName.
  std::string GetTheVariable() const { return FVariableName; }
  void SetTheVariable(const std::string& value) { FVariableName = value; }

  bool FSeparateWithCRLF = false;
  bool FSeparateWithTAB = false;
  bool FExpandVariables = true;
  std::string FNewValue;
  TVariableName FVariableName;
  TAppendSeparator FSeparator = sepNone;
};

} // namespace Orvel

namespace Orvel::Actions::AppendToVariableAction {

void RegisterAction();

} // namespace Orvel::Actions::AppendToVariableAction
