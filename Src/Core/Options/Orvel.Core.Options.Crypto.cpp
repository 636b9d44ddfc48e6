#include "Core/Options/Orvel.Core.Options.Crypto.h"

#include <filesystem>

#include "Core/Actions/Core/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Actions/Orvel.Core.Actions.MultiExecAction.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Utils/CNGCrypt.Core.h"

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

void LoadCryptoPassPhrases() {
  TCryptoSettings::Reset();
  TSetVariableAction::ResetModifierPassPhrase();
  TCustomActionPassPhrases::Reset();
  TKWMultiExecAction::ResetImpersonateTokenPassPhrase();
  // No file, nothing set: the image is not made, so no folder is created for a file nobody wrote.
  std::error_code ec;
  if (!std::filesystem::exists(TKWOptionsStore::FileName(ktMachine), ec)) return;

  using TSetter = void (*)(const std::string&);
  struct TEntry {
    const char* Name;
    TSetter Set;
  };
  static const TEntry kEntries[] = {
      {BlowfishPassPhraseEntry,
       [](const std::string& v) { TCryptoSettings::SetDefaultPassPhrase(TCryptoAlgorithm::Blowfish, v); }},
      {AES256PassPhraseEntry,
       [](const std::string& v) { TCryptoSettings::SetDefaultPassPhrase(TCryptoAlgorithm::AES256, v); }},
      {SetVariablePassPhraseEntry, [](const std::string& v) { TSetVariableAction::SetModifierPassPhrase(v); }},
      {PackagePassPhraseEntry, &TCustomActionPassPhrases::SetPackagePassPhrase},
      {PackageExportPassPhraseEntry, &TCustomActionPassPhrases::SetSecondExportPassPhrase},
      {RunAsPassPhraseEntry, [](const std::string& v) { TKWMultiExecAction::SetImpersonateTokenPassPhrase(v); }},
  };
  auto store = NewOptionsReader(ktMachine);
  store->SetKey(CryptoOptionsSection, false);
  for (const auto& entry : kEntries) {
    std::string value = store->ReadString(entry.Name, "");
    if (!value.empty()) entry.Set(value);
    SecureZero(value);
  }
}

} // namespace Orvel
