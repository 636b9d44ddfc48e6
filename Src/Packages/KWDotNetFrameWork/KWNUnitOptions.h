#pragma once
// The machine-wide NUnit options: where the 2.6 and 3.0 console runners live ("NUnitLocation"
// and "NUnit30Location" in the "NUnit" section). An empty 2.6 location is looked for in the
// registry store's NUnit shell commands, then as the distribution's runner (the setting
// KW_NUNIT26_CONSOLE, default /usr/lib/nunit/nunit-console.exe).
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct IKWNUnitOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWNUnitOptions);
  ~IKWNUnitOptions() override;
  virtual std::string GetNUnitLocation() = 0;
  virtual void SetNUnitLocation(const std::string& value) = 0;
  virtual std::string GetNUnit30Location() const = 0;
  virtual void SetNUnit30Location(const std::string& value) = 0;
  virtual TKWOptionsObject* GetImplementation() = 0;
};

class TKWNUnitOptions : public TKWOptionsObjectOf<TKWNUnitOptions>, public virtual IKWNUnitOptions {
public:
  static std::string GetName() { return "NUnit"; }
  static std::string GetCategory() { return "Unit Testing"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "NUnit"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetNUnitLocation() override;
  void SetNUnitLocation(const std::string& value) override;
  std::string GetNUnit30Location() const override { return Get(FNUnit30Location); }
  void SetNUnit30Location(const std::string& value) override;
  TKWOptionsObject* GetImplementation() override { return this; }
  // The 2.6 runner found on the machine, or empty.
  static std::string DetectNUnit26();

private:
  std::string FNUnitLocation;
  std::string FNUnit30Location;
};

// The registered option object (null before the package registered it).
std::shared_ptr<IKWNUnitOptions> NUnitOptions();

namespace KWNUnitOptions {
// The option object under the icon "NUnit"; an editor host also gets its page.
void RegisterOptions(bool isIDE);
} // namespace KWNUnitOptions

} // namespace Orvel
