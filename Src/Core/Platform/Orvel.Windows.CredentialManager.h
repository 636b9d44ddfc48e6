#pragma once
// Stores, reads and deletes credentials (a user name and a secret under an application name, with
// an optional comment) in the platform credential store, for the credential actions.
#include <memory>
#include <string>
#include <string_view>

#include "Core/Platform/Orvel.Windows.CredApi.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct ICredential : virtual IInterface {
  ORVEL_INTERFACE(ICredential);
  ~ICredential() override;
  virtual const std::string& ApplicationName() const = 0;
  virtual const std::string& UserName() const = 0;
  virtual const std::string& Secret() const = 0;
  virtual const std::string& Comment() const = 0;
  virtual TCredentialType CredentialType() const = 0;
  // Shows the secret as "*****".
  virtual std::string ToString() const = 0;
};

class TCredentialWrapper : public virtual ICredential {
public:
  explicit TCredentialWrapper(const TCredentialRecord& record);
  ~TCredentialWrapper() override;
  const std::string& ApplicationName() const override { return FApplicationName; }
  const std::string& UserName() const override { return FUserName; }
  const std::string& Secret() const override { return FSecret; }
  const std::string& Comment() const override { return FComment; }
  TCredentialType CredentialType() const override { return FCredentialType; }
  std::string ToString() const override;

private:
  std::string FApplicationName;
  std::string FUserName;
  std::string FSecret;
  std::string FComment;
  TCredentialType FCredentialType;
};

class TCredentialManager {
public:
  // Missing names or secret raise EArgumentNilException; a secret above 2560 bytes as UTF-16, or a
  // comment of 256 characters or more, EArgumentOutOfRangeException; a failed write EOSError.
  static void WriteCredential(std::string_view applicationName, std::string_view userName, std::string_view secret,
                              std::string_view comment, TCredentialPersistence persistence,
                              TCredentialType credType = TCredentialType::Generic);
  static void WriteCredential(std::string_view applicationName, std::string_view userName, std::string_view secret,
                              TCredentialPersistence persistence, TCredentialType credType = TCredentialType::Generic);
  // The order the credential actions pass them in: type, then persistence.
  static void WriteCredential(std::string_view applicationName, std::string_view userName, std::string_view secret,
                              TCredentialType credType, TCredentialPersistence persistence,
                              std::string_view comment = {});
  // None when the store gives nothing back, for whatever reason.
  static std::shared_ptr<ICredential> ReadCredential(std::string_view applicationName,
                                                     TCredentialType credType = TCredentialType::Generic);
  // A missing credential raises EOSError.
  static void DeleteCredential(std::string_view applicationName, TCredentialType credType = TCredentialType::Generic);
};

} // namespace Orvel
