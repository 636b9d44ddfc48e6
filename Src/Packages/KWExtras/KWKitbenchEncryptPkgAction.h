#pragma once
// Encrypt ActionPackage: exports a custom action package (".kwap") as an encrypted package
// (".kwapx") protected by a password, as part of a build.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

// The key the action's password is stored under in projects: a setting whose default is the
// key every existing project was written with.
class TEncryptPkgSettings {
public:
  static std::string PasswordKey();
  static void SetPasswordKey(const std::string& key);
  static void Reset();
};

class TKWKitbenchEncryptPkgAction : public TKWAction {
  ORVEL_CLASS(TKWKitbenchEncryptPkgAction, TKWAction)
public:
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  int GetHelpTopicID() const override { return 7750; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\EncryptPkgAction.html"; }
  void GetHiddenProperties(TStringList& list) const override;

  std::string GetPassword() const { return FPassword; }
  void SetPassword(const std::string& value) { FPassword = value; }
  int GetPackageVersion() const { return FPackageVersion; }
  void SetPackageVersion(int value) { FPackageVersion = value == 0 ? 80 : value; }

  std::string FActionPackageFile;
  std::string FOutputEncryptedFile;
  bool FEncryptForBrindle = false;

private:
  std::string FPassword;
  int FPackageVersion = 80;
};

} // namespace Orvel
