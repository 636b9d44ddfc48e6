#pragma once
// Where the help-authoring tool's command-line compiler "HelpMan.exe" is, for each tool version.
// A location the option file leaves empty is looked up in the tool's own registry entries.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::KWHelpAndManual3 {

class TKWHM3Options : public TKWOptionsObjectOf<TKWHM3Options>, public TObject {
  ORVEL_CLASS(TKWHM3Options, TObject)
public:
  ~TKWHM3Options() override;
  static std::string GetName() { return "Help and Manual"; }
  static std::string GetCategory() { return "Help Compilers"; }
  std::string GetOptionKey() const override { return "HM3"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  // Versions 3 to 10; "" outside.
  std::string GetLocation(int version) const;
  void SetLocation(int version, const std::string& value);
#define KWHM_LOCATION(N)                                                   \
  std::string GetHM##N##Location() const { return GetLocation(N); }       \
  void SetHM##N##Location(const std::string& v) { SetLocation(N, v); }
  KWHM_LOCATION(3)
  KWHM_LOCATION(4)
  KWHM_LOCATION(5)
  KWHM_LOCATION(6)
  KWHM_LOCATION(7)
  KWHM_LOCATION(8)
  KWHM_LOCATION(9)
  KWHM_LOCATION(10)
#undef KWHM_LOCATION
  TKWHM3Options* GetImplementation() { return this; }

  // The tool's own registry entry for a version (HKEY_CURRENT_USER); empty when absent.
  static std::string RegistryLocation(int version);

private:
  std::string FLocations[8];
};
using IKWHM3Options = TKWHM3Options;

// The registered options; none before the package registered them.
std::shared_ptr<IKWHM3Options> HMOptions();
void RegisterOptions();

} // namespace Orvel::KWHelpAndManual3
