#pragma once
// The default encryption algorithm of option values (per-user file, "Kilnworth\Encryption"). The
// value is the process-wide algorithm of every option object, not a field of this one.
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

class TCryptoOptionsObject : public TKWOptionsObjectOf<TCryptoOptionsObject>, public virtual ICryptoOptions {
public:
  static std::string GetName() { return "Encryption"; }
  static std::string GetCategory() { return "Kilnworth"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return "Kilnworth\\Encryption"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  TCryptoAlgorithm GetDefaultCryptoAlgorithm() const override { return DefaultCryptoAlgorithm(); }
  void SetDefaultCryptoAlgorithm(TCryptoAlgorithm value) override { TKWOptionsObject::SetDefaultCryptoAlgorithm(value); }
};

void RegisterOptionsCrypto();
std::shared_ptr<ICryptoOptions> CryptoOptions();

} // namespace Orvel
