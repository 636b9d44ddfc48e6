#pragma once
// What the three credential-manager actions share: the credential type and persistence as they
// are stored (the store's code is the ordinal + 1), and the check of the target name.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Platform/Orvel.Windows.CredApi.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM_CLASS(TWinCredentialType, Generic, DomainPassword)
ORVEL_ENUM_CLASS(TWinCredentialPersistence, Session, LocalMachine, Enterprise)

inline TCredentialType StoreCredentialType(TWinCredentialType type) {
  return static_cast<TCredentialType>(static_cast<uint32_t>(type) + 1);
}
inline TCredentialPersistence StorePersistence(TWinCredentialPersistence persistence) {
  return static_cast<TCredentialPersistence>(static_cast<uint32_t>(persistence) + 1);
}

// Reports an empty property under its own name with "<name> is required"; false when it did.
inline bool RequireCredentialProperty(const std::shared_ptr<IKWActionValidationError>& error, const char* name,
                                      const std::string& value) {
  if (!value.empty()) return true;
  error->AddError(name, std::string(name) + " is required");
  return false;
}

} // namespace Orvel
