#pragma once
// Windows Cred Manager Read: fetches a stored credential into two variables, the user name and
// the secret. A credential that is not there fails the action without a message of its own.
#include <string>

#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredTypes.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TWindowsCredentialReadAction : public TKWAction {
  ORVEL_CLASS(TWindowsCredentialReadAction, TKWAction)
public:
  ~TWindowsCredentialReadAction() override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int GetHelpTopicID() const override { return 50101; }

  std::string FApplication;
  TVariableName FUserNameVariable;
  TVariableName FSecretVariable;
  TWinCredentialType FCredentialType = TWinCredentialType::Generic;
};

} // namespace Orvel

namespace Orvel::Actions::WinCredReadAction {

void RegisterAction();

} // namespace Orvel::Actions::WinCredReadAction
