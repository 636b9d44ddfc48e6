#pragma once
// Our stand-in for the Windows credential store: credentials kept per user in one file of mode
// 0600, encrypted with AES-256-GCM under a random key that lives in a 0600 key file beside it.
// The folder is a setting (SetCredentialStoreFolder), else $KW_CREDENTIAL_STORE_DIR, else
// $XDG_DATA_HOME/Kilnworth8/Credentials (~/.local/share/... without XDG_DATA_HOME).
#include <memory>
#include <string>
#include <string_view>

#include "Core/Platform/Orvel.Windows.CredApi.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct ICredentialStore : virtual IInterface {
  ORVEL_INTERFACE(ICredentialStore);
  ~ICredentialStore() override;
  // Replaces a credential of the same target name (compared without regard to case) and type.
  // A failure raises EOSError.
  virtual void Write(const TCredentialRecord& record) = 0;
  // False when there is no such credential or the store cannot be read.
  virtual bool Read(std::string_view targetName, uint32_t type, TCredentialRecord& record) = 0;
  // A missing credential raises EOSError with ENOENT.
  virtual void Delete(std::string_view targetName, uint32_t type) = 0;
};

class TFileCredentialStore : public virtual ICredentialStore {
public:
  explicit TFileCredentialStore(std::string folder);
  ~TFileCredentialStore() override;
  void Write(const TCredentialRecord& record) override;
  bool Read(std::string_view targetName, uint32_t type, TCredentialRecord& record) override;
  void Delete(std::string_view targetName, uint32_t type) override;

  const std::string& Folder() const { return FFolder; }
  std::string StoreFileName() const;
  std::string KeyFileName() const;

private:
  std::string FFolder;
};

// The folder setting; an empty value returns to the environment and the default.
void SetCredentialStoreFolder(std::string_view folder);
std::string CredentialStoreFolder();
// The store the credential manager uses: one set by the host, else a file store in the folder.
std::shared_ptr<ICredentialStore> GetCredentialStore();
void SetCredentialStore(std::shared_ptr<ICredentialStore> store);

} // namespace Orvel
