/*
 * Keeps the default encryption algorithm among the user's options and hands the machine-wide pass
 * phrases to the classes that use them. The algorithm travels through the option object's load and
 * save, while the phrases go through a list of sinks that fills during static initialisation.
 * LoadCryptoPassPhrases then resets the sinks and sets those with a stored value.
 */
#include "Core/Options/Orvel.Core.Options.Crypto.h"

#include <filesystem>
#include <mutex>
#include <vector>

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
  // 1 selects AES256; any other number, and a missing entry through the default 0, selects
  // Blowfish.
  TKWOptionsObject::SetDefaultCryptoAlgorithm(value == 1 ? TCryptoAlgorithm::AES256 : TCryptoAlgorithm::Blowfish);
}

void RegisterOptionsCrypto() { RegisterOptions<TCryptoOptionsObject>("LOGOPT"); }

std::shared_ptr<ICryptoOptions> CryptoOptions() {
  return std::dynamic_pointer_cast<ICryptoOptions>(
      OptionsService()->GetOptionsObject(TCryptoOptionsObject::GetCategory(), TCryptoOptionsObject::GetName()));
}

namespace {

std::mutex gSinkLock;
// Made on first use, since sinks are registered by static initialisers, whose order across units
// is not fixed.
std::vector<TPassPhraseSink>& Sinks() {
  static std::vector<TPassPhraseSink> sinks;
  return sinks;
}

void SetBlowfishPassPhrase(const std::string& v) { TCryptoSettings::SetDefaultPassPhrase(TCryptoAlgorithm::Blowfish, v); }
void SetAES256PassPhrase(const std::string& v) { TCryptoSettings::SetDefaultPassPhrase(TCryptoAlgorithm::AES256, v); }

// The crypto settings' own phrases are the first sinks.
const bool kCryptoSinks = [] {
  RegisterPassPhraseSink({BlowfishPassPhraseEntry, &SetBlowfishPassPhrase, &TCryptoSettings::Reset});
  RegisterPassPhraseSink({AES256PassPhraseEntry, &SetAES256PassPhrase, nullptr});
  return true;
}();

} // namespace

void RegisterPassPhraseSink(const TPassPhraseSink& sink) {
  std::lock_guard guard(gSinkLock);
  Sinks().push_back(sink);
}

void LoadCryptoPassPhrases() {
  std::vector<TPassPhraseSink> sinks;
  {
    // The callbacks run on a copy with the lock released, so a sink may register another without a
    // deadlock.
    std::lock_guard guard(gSinkLock);
    sinks = Sinks();
  }
  // All resets come before the first set: the AES256 sink relies on the Blowfish sink's Reset, and
  // a later reset would wipe a phrase already set.
  for (const auto& sink : sinks)
    if (sink.Reset) sink.Reset();
  // No file, nothing set: the image is not made, so no folder is created for a file nobody wrote.
  std::error_code ec;
  if (!std::filesystem::exists(TKWOptionsStore::FileName(ktMachine), ec)) return;

  auto store = NewOptionsReader(ktMachine);
  store->SetKey(CryptoOptionsSection, false);
  for (const auto& sink : sinks) {
    std::string value = store->ReadString(sink.Entry, "");
    if (!value.empty()) sink.Set(value);
    SecureZero(value);
  }
}

} // namespace Orvel
