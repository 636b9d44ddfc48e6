#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredReadAction.h"

#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Platform/Orvel.Windows.CredentialManager.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TWindowsCredentialReadAction, b) {
  KWActionInfo(b, "Windows Cred Manager Read", "redentials read windows");
  b.ClassAttr<SerializeAsAttribute>("action.windows.cred.read");
  b.Prop("Application", &TWindowsCredentialReadAction::FApplication);
  AsVariableName(b.Prop("UserNameVariable", &TWindowsCredentialReadAction::FUserNameVariable));
  AsVariableName(b.Prop("SecretVariable", &TWindowsCredentialReadAction::FSecretVariable));
  b.Prop("CredentialType", &TWindowsCredentialReadAction::FCredentialType).Default(TWinCredentialType::Generic);
}

TWindowsCredentialReadAction::~TWindowsCredentialReadAction() = default;

bool TWindowsCredentialReadAction::Execute() {
  try {
    std::string target, userNameVariable, secretVariable;
    if (!TryExpandExpression("ApplicationName", FApplication, target, true)) return false;
    if (!TryExpandExpression("UserNameVariable", FUserNameVariable, userNameVariable, true)) return false;
    if (!TryExpandExpression("SecretVariable", FSecretVariable, secretVariable, true)) return false;
    // Both variables are checked before the store is touched.
    for (const std::string* name : {&userNameVariable, &secretVariable})
      if (!IsVariableDefined(*name)) {
        SendLogMessage("Variable not defined : " + *name, TStatusTag::Error);
        return false;
      }
    auto credential = TCredentialManager::ReadCredential(target, StoreCredentialType(FCredentialType));
    if (!credential) return false;
    // The secret may land in a variable of any type: known as a secret, every record that would
    // show it (the variable-change message, any later line) shows "*****" instead.
    TBuildSecrets::Add(credential->Secret());
    SetVariable(userNameVariable, Variant(credential->UserName()));
    SetVariable(secretVariable, Variant(credential->Secret()));
    SendLogMessage("Credential retrevied : " + target, TStatusTag::Success);
    return true;
  } catch (const Exception& e) {
    SendLogMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

bool TWindowsCredentialReadAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = RequireCredentialProperty(error, "Application", FApplication);
  ok = RequireCredentialProperty(error, "UserNameVariable", FUserNameVariable) && ok;
  return RequireCredentialProperty(error, "SecretVariable", FSecretVariable) && ok;
}

} // namespace Orvel

namespace Orvel::Actions::WinCredReadAction {

void RegisterAction() { Orvel::RegisterAction<TWindowsCredentialReadAction>("Windows", "HWINCREDREAD"); }

} // namespace Orvel::Actions::WinCredReadAction
