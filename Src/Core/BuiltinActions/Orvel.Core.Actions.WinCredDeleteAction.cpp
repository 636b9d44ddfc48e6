#include "Core/BuiltinActions/Orvel.Core.Actions.WinCredDeleteAction.h"

#include "Core/Platform/Orvel.Windows.CredentialManager.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TWindowsCredentialDeleteAction, b) {
  KWActionInfo(b, "Windows Cred Manager Delete", "credentials delete windows");
  b.ClassAttr<SerializeAsAttribute>("action.windows.cred.delete");
  b.Prop("Application", &TWindowsCredentialDeleteAction::FApplication);
  b.Prop("CredentialType", &TWindowsCredentialDeleteAction::FCredentialType).Default(TWinCredentialType::Generic);
}

TWindowsCredentialDeleteAction::~TWindowsCredentialDeleteAction() = default;

bool TWindowsCredentialDeleteAction::Execute() {
  try {
    std::string target;
    if (!TryExpandExpression("ApplicationName", FApplication, target, true)) return false;
    TCredentialManager::DeleteCredential(target, StoreCredentialType(FCredentialType));
    SendLogMessage("Deleted credentials for [" + target + "] from credential manager", TStatusTag::Success);
    return true;
  } catch (const Exception& e) {
    SendLogMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

bool TWindowsCredentialDeleteAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return RequireCredentialProperty(error, "Application", FApplication);
}

} // namespace Orvel

namespace Orvel::Actions::WinCredDeleteAction {

void RegisterAction() { Orvel::RegisterAction<TWindowsCredentialDeleteAction>("Windows", "HWINCREDDELETE"); }

} // namespace Orvel::Actions::WinCredDeleteAction
