#pragma once
// Windows Cred Manager Write: stores a user name and a secret under a target name in the
// credential store, so a build can keep a password out of the project and out of the log.
#include <string>

#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredTypes.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TWindowsCredentialWriteAction : public TKWAction {
  ORVEL_CLASS(TWindowsCredentialWriteAction, TKWAction)
public:
  ~TWindowsCredentialWriteAction() override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int GetHelpTopicID() const override { return 50100; }

  std::string FApplication;
  std::string FUserName;
  std::string FSecret; // stored encrypted
  TWinCredentialType FCredentialType = TWinCredentialType::Generic;
  TWinCredentialPersistence FPersistence = TWinCredentialPersistence::LocalMachine;
};

} // namespace Orvel

namespace Orvel::Actions::WinCredWriteAction {

void RegisterAction();

} // namespace Orvel::Actions::WinCredWriteAction
