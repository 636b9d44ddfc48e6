/*
 * Loads an action package from a file and exports it encrypted under the action's password, with
 * both paths expanded first. The password is itself a published property, stored in the project
 * under a separate key that TEncryptPkgSettings holds for the whole process. That key can be
 * changed at run time and is therefore read and set under a lock.
 */
#include "KWKitbenchEncryptPkgAction.h"

#include <filesystem>
#include <mutex>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel {

namespace {

constexpr const char* kDefaultPasswordKey = "mkorwepu7x2tnbq";

// Guards gPasswordKey; the getter returns a copy made while the lock is held.
std::mutex gKeyLock;
std::string gPasswordKey = kDefaultPasswordKey;

// SerializeEncrypted with the key of the setting, read when a project is written or read.
class TPasswordKeyAttribute : public SerializeEncryptedAttribute {
public:
  std::string Key() const override { return TEncryptPkgSettings::PasswordKey(); }
};

} // namespace

std::string TEncryptPkgSettings::PasswordKey() {
  std::lock_guard guard(gKeyLock);
  return gPasswordKey;
}

void TEncryptPkgSettings::SetPasswordKey(const std::string& key) {
  std::lock_guard guard(gKeyLock);
  gPasswordKey = key;
}

// Must not take gKeyLock itself: SetPasswordKey does, and a std::mutex cannot be locked twice by
// one thread.
void TEncryptPkgSettings::Reset() { SetPasswordKey(kDefaultPasswordKey); }

ORVEL_DEFINE_CLASS(TKWKitbenchEncryptPkgAction, b) {
  using C = TKWKitbenchEncryptPkgAction;
  KWActionInfo(b, "Encrypt ActionPackage");
  b.ClassAttr<SerializeAsAttribute>("TKWKitbenchEncryptPkgAction");
  b.Prop("ActionPackageFile", &C::FActionPackageFile);
  b.Prop("OutputEncryptedFile", &C::FOutputEncryptedFile);
  b.Prop("PWDCookie", &C::GetPassword, &C::SetPassword).Attr<TPasswordKeyAttribute>();
  b.Prop("EncryptForBrindle", &C::FEncryptForBrindle);
  // The default of 80 agrees with the field's initial value and with the setter, which turns 0
  // into 80.
  b.Prop("PackageVersion", &C::GetPackageVersion, &C::SetPackageVersion).Default(80);
}

void TKWKitbenchEncryptPkgAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  // These names must match the published ones above, or the properties would not be hidden.
  list.Add("PWDCookie");
  list.Add("PackageVersion");
}

bool TKWKitbenchEncryptPkgAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = Require(error, FActionPackageFile.empty(), "ActionPackageFile", "ActionPackageFile has not been set");
  // Require stands left of "&& ok" so that it runs even after an earlier failure: with file and
  // password both empty, both are reported.
  ok = Require(error, FPassword.empty(), "Password", "Password has not been set") && ok;
  return Require(error, FOutputEncryptedFile.empty(), "OutputEncryptedFile", "OutputEncryptedFile has not been set") && ok;
}

bool TKWKitbenchEncryptPkgAction::Execute() {
  std::string packageFile, outputFile;
  if (!TryExpandExpression("ActionPackageFile", FActionPackageFile, packageFile, true) ||
      !TryExpandExpression("OutputFile", FOutputEncryptedFile, outputFile, true))
    return false;
  auto package = TCustomActionPackageDef::NewActionPackageDef("");
  package->SetPackageVersion(FPackageVersion);
  std::string errorText;
  // The loader reads a missing file as an empty package; exporting that would report success
  // for nothing.
  std::error_code ec;
  // The loader's own text is preferred; the general one is used only if it failed without giving
  // any. Text left by a load that returned true still counts as an error below.
  if (!std::filesystem::is_regular_file(packageFile, ec)) errorText = "File not found";
  else if (!package->LoadFromXMLFile(packageFile, errorText, false, false) && errorText.empty())
    errorText = "The package could not be read";
  if (!errorText.empty()) {
    SendMessage("Error loading action package: " + packageFile + "\r\n" + errorText, TStatusTag::Error);
    return false;
  }
  try {
    ExportActionPackage(package, FPassword, outputFile, FEncryptForBrindle);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error: ") + e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("ActionPackage encrypted to: " + outputFile, TStatusTag::Success);
  return true;
}

} // namespace Orvel
