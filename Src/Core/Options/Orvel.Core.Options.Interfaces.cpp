#include "Core/Options/Orvel.Core.Options.Interfaces.h"

#include <atomic>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EKWOptionsException);

IKWOptionStore::~IKWOptionStore() = default;
IKWOptionsReader::~IKWOptionsReader() = default;
IKWOptionsWriter::~IKWOptionsWriter() = default;
IKWOptionsObject::~IKWOptionsObject() = default;
ICustomOptionsObjectConfigure::~ICustomOptionsObjectConfigure() = default;

namespace {
std::atomic<TCryptoAlgorithm> gDefaultAlgorithm{TCryptoAlgorithm::Blowfish};
} // namespace

TKWOptionsObject::TKWOptionsObject() = default;
TKWOptionsObject::~TKWOptionsObject() = default;

void TKWOptionsObject::SaveOptions(const std::shared_ptr<IKWOptionsWriter>&) { SetModified(false); }
void TKWOptionsObject::LoadOptions(const std::shared_ptr<IKWOptionsReader>&) { SetModified(false); }

bool TKWOptionsObject::IsModified() const {
  std::lock_guard guard(FLock);
  return FModfied;
}

void TKWOptionsObject::SetModified(bool value) {
  std::lock_guard guard(FLock);
  FModfied = value;
}

std::string TKWOptionsObject::GetScriptOptionsName() const { return "|" + GetOptionsName() + "|"; }

bool TKWOptionsObject::GetWasUpgraded() const {
  std::lock_guard guard(FLock);
  return FWasUpgraded;
}

void TKWOptionsObject::SetWasUpgraded(bool value) {
  std::lock_guard guard(FLock);
  FWasUpgraded = value;
}

std::string TKWOptionsObject::EncryptString(const std::string& value) const {
  return TCryptoUtils::EncryptString(DefaultCryptoAlgorithm(), value);
}

std::string TKWOptionsObject::DecryptString(const std::string& value) const {
  return TCryptoUtils::DecryptString(DefaultCryptoAlgorithm(), value);
}

TCryptoAlgorithm TKWOptionsObject::DefaultCryptoAlgorithm() { return gDefaultAlgorithm.load(); }
void TKWOptionsObject::SetDefaultCryptoAlgorithm(TCryptoAlgorithm algorithm) { gDefaultAlgorithm.store(algorithm); }

} // namespace Orvel

namespace Orvel::Options::Interfaces {

// Registers the options service, as the options units did when they were loaded.
void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Options.Interfaces.UnitInitialization");
  Options::Def::RegisterTypes();
}

} // namespace Orvel::Options::Interfaces
