#pragma once
// Windows Cred Manager Delete: removes a stored credential; one that is not there is an error.
#include <string>

#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredTypes.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TWindowsCredentialDeleteAction : public TKWAction {
  ORVEL_CLASS(TWindowsCredentialDeleteAction, TKWAction)
public:
  ~TWindowsCredentialDeleteAction() override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int GetHelpTopicID() const override { return 50102; }

  std::string FApplication;
  TWinCredentialType FCredentialType = TWinCredentialType::Generic;
};

} // namespace Orvel

namespace Orvel::Actions::WinCredDeleteAction {

void RegisterAction();

} // namespace Orvel::Actions::WinCredDeleteAction
