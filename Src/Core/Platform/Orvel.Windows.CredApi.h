#pragma once
// The credential-store vocabulary of the Windows SDK that the credential manager speaks: the
// type and persistence codes, the record one credential is written as, and the SDK's predicates
// that classify authentication failures.
#include <cstdint>
#include <string>

namespace Orvel {

// The ordinals are the store's codes.
enum class TCredentialType : uint32_t {
  Generic = 1,
  DomainPassword = 2,
  DomainCertificate = 3,
  DomainVisiblePassword = 4,
  GenericCertificate = 5,
  DomainExtended = 6,
};

enum class TCredentialPersistence : uint32_t {
  Session = 1,
  LocalMachine = 2,
  Enterprise = 3,
};

constexpr uint32_t CRED_TYPE_GENERIC = 1;
constexpr uint32_t CRED_TYPE_DOMAIN_PASSWORD = 2;
constexpr uint32_t CRED_PERSIST_SESSION = 1;
constexpr uint32_t CRED_PERSIST_LOCAL_MACHINE = 2;
constexpr uint32_t CRED_PERSIST_ENTERPRISE = 3;
// The largest secret the store keeps, in bytes of UTF-16.
constexpr uint32_t CRED_MAX_CREDENTIAL_BLOB_SIZE = 5 * 512;
// A comment must stay below this many characters.
constexpr uint32_t CRED_MAX_STRING_LENGTH = 256;

// One stored credential as the store's write and read operations exchange it.
struct TCredentialRecord {
  uint32_t Flags = 0;
  uint32_t Type = CRED_TYPE_GENERIC;
  std::string TargetName;
  bool HasComment = false;
  std::string Comment;
  int64_t LastWritten = 0; // Unix seconds, filled by the store
  // The secret's characters in UTF-16 little-endian order, without a terminating zero.
  std::string CredentialBlob;
  uint32_t Persist = CRED_PERSIST_LOCAL_MACHINE;
  std::string UserName;
};

// The SDK's classification of authentication failures. Each accepts a code as a Win32 error,
// as its HRESULT, and as the NTSTATUS value and its HRESULT.
bool CREDUIP_IS_USER_PASSWORD_ERROR(int64_t status);
bool CREDUIP_IS_DOWNGRADE_ERROR(int64_t status);
bool CREDUIP_IS_EXPIRED_ERROR(int64_t status);
bool CREDUI_IS_AUTHENTICATION_ERROR(int64_t status);
bool CREDUI_NO_PROMPT_AUTHENTICATION_ERROR(int64_t status);

} // namespace Orvel
