#include "Core/Options/Orvel.Core.Options.Crypto.h"

#include "Core/Options/Orvel.Core.Options.Def.h"

namespace Orvel {

ICryptoOptions::~ICryptoOptions() = default;

void TCryptoOptionsObject::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteInteger("DefaultCryptoAlgorithm", static_cast<int>(DefaultCryptoAlgorithm()));
}

void TCryptoOptionsObject::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  int value = reader->ReadInteger("DefaultCryptoAlgorithm", 0);
  TKWOptionsObject::SetDefaultCryptoAlgorithm(value == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish);
}

void RegisterOptionsCrypto() { RegisterOptions<TCryptoOptionsObject>("LOGOPT"); }

std::shared_ptr<ICryptoOptions> CryptoOptions() {
  return std::dynamic_pointer_cast<ICryptoOptions>(
      OptionsService()->GetOptionsObject(TCryptoOptionsObject::GetCategory(), TCryptoOptionsObject::GetName()));
}

} // namespace Orvel
