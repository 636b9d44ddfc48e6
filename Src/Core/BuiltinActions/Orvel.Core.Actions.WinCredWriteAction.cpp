#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredWriteAction.h"

#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Platform/Orvel.Windows.CredentialManager.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TWindowsCredentialWriteAction, b) {
  KWActionInfo(b, "Windows Cred Manager Write", "credentials write windows");
  b.ClassAttr<SerializeAsAttribute>("action.windows.cred.write");
  b.Prop("Application", &TWindowsCredentialWriteAction::FApplication);
  b.Prop("UserName", &TWindowsCredentialWriteAction::FUserName);
  b.Prop("Secret", &TWindowsCredentialWriteAction::FSecret).Attr<SerializeEncryptedAttribute>();
  b.Prop("CredentialType", &TWindowsCredentialWriteAction::FCredentialType).Default(TWinCredentialType::Generic);
  b.Prop("Persistence", &TWindowsCredentialWriteAction::FPersistence).Default(TWinCredentialPersistence::LocalMachine);
}

TWindowsCredentialWriteAction::~TWindowsCredentialWriteAction() = default;

bool TWindowsCredentialWriteAction::Execute() {
  try {
    // The titles are the ones the messages show, as the action has always named them.
    std::string target, userName, secret;
    if (!TryExpandExpression("ApplicationName", FApplication, target, true)) return false;
    if (!TryExpandExpression("UserNameVariable", FUserName, userName, true)) return false;
    if (!TryExpandExpression("SecretVariable", FSecret, secret, true)) return false;
    // Whatever the build logs later, the secret it just stored shows as "*****".
    TBuildSecrets::Add(secret);
    TCredentialManager::WriteCredential(target, userName, secret, StoreCredentialType(FCredentialType),
                                        StorePersistence(FPersistence));
    SendLogMessage("Wrote credentials for [" + target + "] to credential manager", TStatusTag::Success);
    return true;
  } catch (const Exception& e) {
    SendLogMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

bool TWindowsCredentialWriteAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = RequireCredentialProperty(error, "Application", FApplication);
  ok = RequireCredentialProperty(error, "UserName", FUserName) && ok;
  return RequireCredentialProperty(error, "Secret", FSecret) && ok;
}

} // namespace Orvel

namespace Orvel::Actions::WinCredWriteAction {

void RegisterAction() { Orvel::RegisterAction<TWindowsCredentialWriteAction>("Windows", "HWINCREDWRITE"); }

} // namespace Orvel::Actions::WinCredWriteAction
