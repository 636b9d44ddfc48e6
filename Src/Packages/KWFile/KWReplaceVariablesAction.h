#pragma once
// Replace Variables: a file or a variable used as a template; every variable and expression
// reference in it is expanded and the result written back or elsewhere.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TKWReplaceDataType, rfVariable, rfFile)

class TKWReplaceVariablesAction : public TKWAction {
  ORVEL_CLASS(TKWReplaceVariablesAction, TKWAction)
public:
  ~TKWReplaceVariablesAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ReplaceVars.html"; }
  int GetHelpTopicID() const override { return 7770; }

  std::string FSourceFile;
  TKWReplaceDataType FSourceType = rfFile;
  TVariableName FSourceVariable;
  bool FWriteBackToSource = true;
  TKWReplaceDataType FDestType = rfFile;
  std::string FDestFile;
  TVariableName FDestVariable;
  bool FFailOnVariableErrors = true;
  bool FWriteToLog = false;
  bool FIgnoreDollarExpressions = false;
  bool FIgnorePercentExpressions = false;

private:
  bool Run();
  // The logged copy: the values of password variables read "*****".
  std::string MaskPasswords(std::string text);
};

} // namespace Orvel
