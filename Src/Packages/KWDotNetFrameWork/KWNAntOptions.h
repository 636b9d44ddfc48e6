#pragma once
// The machine-wide NAnt option: where nant.exe lives ("NAntLocation" in the "NAnt" section).
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct IKWNAntOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWNAntOptions);
  ~IKWNAntOptions() override;
  virtual std::string GetNAntLocation() const = 0;
  virtual void SetNAntLocation(const std::string& value) = 0;
};

class TKWNAntOptions : public TKWOptionsObjectOf<TKWNAntOptions>, public virtual IKWNAntOptions {
public:
  static std::string GetName() { return "NAnt"; }
  static std::string GetCategory() { return "Build Tools"; }
  std::string GetOptionKey() const override { return "NAnt"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetNAntLocation() const override { return Get(FNAntLocation); }
  void SetNAntLocation(const std::string& value) override;

private:
  std::string FNAntLocation;
};

// The registered option object (null before the package registered it).
std::shared_ptr<IKWNAntOptions> NAntOptions();

namespace KWNAntOptions {
void RegisterOptions(bool isIDE);
} // namespace KWNAntOptions

} // namespace Orvel
