#include "Core/Platform/Orvel.Windows.CredentialManager.h"

#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ICredential::~ICredential() = default;

namespace {

std::string SecretToBlob(std::string_view secret) {
  std::u16string units = Utf8ToUtf16(secret);
  std::string blob;
  blob.reserve(units.size() * 2);
  for (char16_t u : units) {
    blob.push_back(static_cast<char>(u & 0xFF));
    blob.push_back(static_cast<char>(u >> 8));
  }
  return blob;
}

std::string BlobToSecret(const std::string& blob) {
  std::u16string units;
  units.reserve(blob.size() / 2);
  for (size_t i = 0; i + 1 < blob.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(blob[i]) |
                                          (static_cast<unsigned char>(blob[i + 1]) << 8)));
  return Utf16ToUtf8(units);
}

} // namespace

TCredentialWrapper::TCredentialWrapper(const TCredentialRecord& record)
    : FApplicationName(record.TargetName), FUserName(record.UserName), FSecret(BlobToSecret(record.CredentialBlob)),
      FComment(record.HasComment ? record.Comment : std::string()),
      FCredentialType(static_cast<TCredentialType>(record.Type)) {}

TCredentialWrapper::~TCredentialWrapper() = default;

std::string TCredentialWrapper::ToString() const {
  return "CredentialType: " + IntToStr(static_cast<long long>(FCredentialType)) + ", ApplicationName: " +
         FApplicationName + ", UserName: " + FUserName + ", Secret: " + "*****" + ", Comment: " + FComment;
}

void TCredentialManager::WriteCredential(std::string_view applicationName, std::string_view userName,
                                         std::string_view secret, std::string_view comment,
                                         TCredentialPersistence persistence, TCredentialType credType) {
  if (applicationName.empty()) throw EArgumentNilException("applicationName is required");
  if (userName.empty()) throw EArgumentNilException("userName is required");
  if (secret.empty()) throw EArgumentNilException("secret is required");
  if (Utf16Length(secret) * 2 > CRED_MAX_CREDENTIAL_BLOB_SIZE)
    throw EArgumentOutOfRangeException("The secret message has exceeded 2560 bytes.");
  if (Utf16Length(comment) >= CRED_MAX_STRING_LENGTH)
    throw EArgumentOutOfRangeException("The comment message has exceeded 256 characters.");

  TCredentialRecord record;
  record.Flags = 0;
  record.Type = static_cast<uint32_t>(credType);
  record.TargetName = applicationName;
  record.HasComment = !comment.empty();
  record.Comment = comment;
  record.CredentialBlob = SecretToBlob(secret);
  record.Persist = static_cast<uint32_t>(persistence);
  record.UserName = userName;
  GetCredentialStore()->Write(record);
}

void TCredentialManager::WriteCredential(std::string_view applicationName, std::string_view userName,
                                         std::string_view secret, TCredentialPersistence persistence,
                                         TCredentialType credType) {
  WriteCredential(applicationName, userName, secret, std::string_view(), persistence, credType);
}

void TCredentialManager::WriteCredential(std::string_view applicationName, std::string_view userName,
                                         std::string_view secret, TCredentialType credType,
                                         TCredentialPersistence persistence, std::string_view comment) {
  WriteCredential(applicationName, userName, secret, comment, persistence, credType);
}

std::shared_ptr<ICredential> TCredentialManager::ReadCredential(std::string_view applicationName,
                                                                TCredentialType credType) {
  TCredentialRecord record;
  try {
    if (!GetCredentialStore()->Read(applicationName, static_cast<uint32_t>(credType), record)) return nullptr;
  } catch (const Exception&) {
    return nullptr;
  }
  return std::make_shared<TCredentialWrapper>(record);
}

void TCredentialManager::DeleteCredential(std::string_view applicationName, TCredentialType credType) {
  if (applicationName.empty()) throw EArgumentNilException("applicationName is required");
  GetCredentialStore()->Delete(applicationName, static_cast<uint32_t>(credType));
}

} // namespace Orvel
