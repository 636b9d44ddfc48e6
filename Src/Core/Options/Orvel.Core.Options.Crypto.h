#pragma once
// The crypto settings. The default encryption algorithm of option values is in the per-user file
// ("Kilnworth\Encryption"); it is the process-wide algorithm of every option object, not a field
// of this one. The pass phrases are in the same section of the machine-wide file (below).
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct ICryptoOptions : virtual IInterface {
  ORVEL_INTERFACE(ICryptoOptions);
  ~ICryptoOptions() override;
  virtual TCryptoAlgorithm GetDefaultCryptoAlgorithm() const = 0;
  // Takes effect at once and does not mark the object modified.
  virtual void SetDefaultCryptoAlgorithm(TCryptoAlgorithm value) = 0;
};

// The section of the crypto settings, in both files.
inline constexpr const char* CryptoOptionsSection = "Kilnworth\\Encryption";

class TCryptoOptionsObject : public TKWOptionsObjectOf<TCryptoOptionsObject>, public virtual ICryptoOptions {
public:
  static std::string GetName() { return "Encryption"; }
  static std::string GetCategory() { return "Kilnworth"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return CryptoOptionsSection; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  TCryptoAlgorithm GetDefaultCryptoAlgorithm() const override { return DefaultCryptoAlgorithm(); }
  void SetDefaultCryptoAlgorithm(TCryptoAlgorithm value) override { TKWOptionsObject::SetDefaultCryptoAlgorithm(value); }
};

void RegisterOptionsCrypto();
std::shared_ptr<ICryptoOptions> CryptoOptions();

// The entries of the crypto section of the machine-wide option file that replace the built-in pass
// phrases, so that an installation's stored secrets do not open with a key every copy of the
// program holds. Machine-wide, because every user's host on the machine has to read what the
// others stored.
inline constexpr const char* BlowfishPassPhraseEntry = "BlowfishPassPhrase";       // stored tokens, encrypted properties
inline constexpr const char* AES256PassPhraseEntry = "AES256PassPhrase";           // the same, with AES-256
inline constexpr const char* SetVariablePassPhraseEntry = "SetVariablePassPhrase"; // Encrypt and Decrypt modifiers
inline constexpr const char* PackagePassPhraseEntry = "PackagePassPhrase";         // encrypted action packages
inline constexpr const char* PackageExportPassPhraseEntry = "PackageExportPassPhrase"; // the second export phrase
inline constexpr const char* RunAsPassPhraseEntry = "RunAsPassPhrase";             // run-as passwords of actions

// Sets every pass phrase from the machine-wide file: an entry that is missing or empty gives the
// built-in value, which is what everything stored so far was encrypted with. InitCore calls it,
// so every host reads the file at start-up. The values are never logged.
void LoadCryptoPassPhrases();

// A class that keeps a pass phrase of the machine-wide option file: LoadCryptoPassPhrases resets
// every registered sink, then sets each whose entry the file holds. The classes register their
// own sinks (they stand above the options and are not named here).
struct TPassPhraseSink {
  const char* Entry;
  void (*Set)(const std::string& value);
  void (*Reset)(); // may be null when another sink of the same class resets it
};
void RegisterPassPhraseSink(const TPassPhraseSink& sink);

} // namespace Orvel
