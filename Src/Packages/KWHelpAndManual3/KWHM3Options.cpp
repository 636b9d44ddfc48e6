/*
 * Keeps the location of the help compiler for versions 3 to 10 in one array, where version v sits
 * at index v - 3. Loading takes the saved text first and turns to the registry only for empty
 * entries. The option page reads and writes through GetLocation and SetLocation, and HMOptions
 * gives other code access to the shared object.
 */
#include "Packages/KWHelpAndManual3/KWHM3Options.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel::KWHelpAndManual3 {

ORVEL_DEFINE_CLASS(TKWHM3Options, b) {
  using C = TKWHM3Options;
  // These names equal the keys that SaveOptions and LoadOptions build from the version number.
  b.Prop("HM3Location", &C::GetHM3Location, &C::SetHM3Location);
  b.Prop("HM4Location", &C::GetHM4Location, &C::SetHM4Location);
  b.Prop("HM5Location", &C::GetHM5Location, &C::SetHM5Location);
  b.Prop("HM6Location", &C::GetHM6Location, &C::SetHM6Location);
  b.Prop("HM7Location", &C::GetHM7Location, &C::SetHM7Location);
  b.Prop("HM8Location", &C::GetHM8Location, &C::SetHM8Location);
  b.Prop("HM9Location", &C::GetHM9Location, &C::SetHM9Location);
  b.Prop("HM10Location", &C::GetHM10Location, &C::SetHM10Location);
}

TKWHM3Options::~TKWHM3Options() = default;

// Version 3 reads index 0 and version 10 index 7; others give empty text, and SetLocation ignores
// them.
std::string TKWHM3Options::GetLocation(int version) const {
  if (version < 3 || version > 10) return {};
  return Get(FLocations[version - 3]);
}

void TKWHM3Options::SetLocation(int version, const std::string& value) {
  if (version >= 3 && version <= 10) Set(FLocations[version - 3], value);
}

namespace {

struct TRegistryEntry {
  const char* Key;
  const char* Value;
  // The value names an image editor beside the compiler.
  bool Beside;
};

// One entry per version in ascending order, since RegistryLocation picks entry version - 3.
const TRegistryEntry kEntries[] = {
    {"Software\\EC\\Help&Manual3", "AppPath", false},
    {"Software\\ECSOFTWARE\\Help & Manual 4", "AppPath", false},
    {"Software\\ECSOFTWARE\\Help & Manual 5", "DefaultImageEditor", true},
    {"Software\\ECSOFTWARE\\Help & Manual 6", "DefaultImageEditor", true},
    {"Software\\ECSOFTWARE\\Help & Manual 7", "DefaultImageEditor", true},
    {"Software\\ECSOFTWARE\\Help+Manual 8", "APP", false},
    {"Software\\ECSOFTWARE\\Help+Manual 9", "APP", false},
    {"Software\\ECSOFTWARE\\Help+Manual 10", "APP", false},
};

} // namespace

std::string TKWHM3Options::RegistryLocation(int version) {
  if (version < 3 || version > 10) return {};
  const auto& entry = kEntries[version - 3];
  std::string value;
  // A missing value gives empty text, which leaves the location unset.
  if (!RegGetString(HKEY::HKEY_CURRENT_USER, std::string(entry.Key) + "\\" + entry.Value, value)) return {};
  if (!entry.Beside) return value;
  // The folder part keeps its delimiter; a stored Windows path and a Linux one both work.
  const auto slash = value.find_last_of("/\\");
  // "C:\HM\edit.exe" becomes "C:\HM\HelpMan.exe"; a value without a folder gives just
  // "HelpMan.exe".
  return (slash == std::string::npos ? std::string() : value.substr(0, slash + 1)) + "HelpMan.exe";
}

// The lock covers the whole loop, so the locations are saved as one consistent set.
void TKWHM3Options::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::SaveOptions(writer);
  for (int v = 3; v <= 10; ++v) writer->WriteString("HM" + std::to_string(v) + "Location", FLocations[v - 3]);
}

void TKWHM3Options::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::lock_guard guard(Lock());
  TKWOptionsObject::LoadOptions(reader);
  for (int v = 3; v <= 10; ++v) {
    std::string& location = FLocations[v - 3];
    location = reader->ReadString("HM" + std::to_string(v) + "Location", "");
    // Saved text wins, so the registry cannot replace a path the user has set.
    if (!location.empty()) continue;
    const std::string found = RegistryLocation(v);
    // Versions 3 to 6 mark the options modified; later ones are taken as they are.
    if (v <= 6) SetLocation(v, found);
    else location = found;
  }
}

// Returns null when no options service is registered or the stored object has another type, so
// callers must check.
std::shared_ptr<IKWHM3Options> HMOptions() {
  if (!TCoreIoCRegister::IsRegistered<IOptionsService>()) return nullptr;
  return std::dynamic_pointer_cast<TKWHM3Options>(
      OptionsService()->GetOptionsObject(TKWHM3Options::GetCategory(), TKWHM3Options::GetName()));
}

void RegisterOptions() { Orvel::RegisterOptions<TKWHM3Options>("HM3"); }

} // namespace Orvel::KWHelpAndManual3
