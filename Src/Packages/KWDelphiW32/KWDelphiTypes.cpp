/*
 * Keeps the tables indexed by a TCompilerVersion ordinal and the conversions built on them.
 * PopulatePlatforms rejects an ordinal outside the tables and CompilerToEurekaCompilerVersion
 * replaces it with a fixed number, while IDERegistryKey indexes its table directly and needs a
 * valid version. The tri-state functions form two pairs, one for command line prefixes and one for
 * names, and text they don't know reads as wsFalse.
 */
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"

namespace Orvel {

// A row's position is the ordinal, so the C++ Builder rows stand between Delphi 7 and Delphi 2005.
// A forgotten row at the end would still compile and leave a null pointer.
const char* const TCompilerVersionString[kCompilerVersionCount] = {
    "Delphi 3",       "Delphi 4",           "Delphi 5",          "Delphi 6",        "Delphi 7",
    "C++ Builder 3",  "C++ Builder 4",      "C++ Builder 5",     "C++ Builder 6",   "C++ Builder 7",
    "Delphi 2005",    "Delphi 2006",        "Delphi 2007",       "Delphi 2009",     "Delphi 2010",
    "Delphi XE",      "Delphi XE2",         "Delphi XE3",        "Delphi XE4",      "Delphi XE5",
    "Delphi XE6",     "Delphi XE7",         "Delphi XE8",        "Delphi 10 Seattle", "Delphi 10.1 Berlin",
    "Delphi 10.2 Tokyo", "Delphi 10.3 Rio", "Delphi 10.4 Sydney", "Delphi 11",      "Delphi 12",
    "Delphi 13"};

// The text alone doesn't identify a version: "3.0" belongs to Delphi 3 and Delphi 2005, which
// differ only by their registry root.
const char* const TCompilerVersionToBDSVersionString[kCompilerVersionCount] = {
    "3.0",  "4.0",  "5.0",  "6.0",  "7.0",  "",     "",     "",     "",     "",     "3.0",
    "4.0",  "5.0",  "6.0",  "7.0",  "8.0",  "9.0",  "10.0", "11.0", "12.0", "14.0", "15.0",
    "16.0", "17.0", "18.0", "19.0", "20.0", "21.0", "22.0", "23.0", "37.0"};

namespace {

bool ValidVersion(int v) { return v >= 0 && v < kCompilerVersionCount; }

const int kEurekaNumbers[kCompilerVersionCount] = {3,  4,  5,  6,  7,  3,  4,  5,  6,  7,  9,  10, 11, 12, 14, 15,
                                                   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 37};

} // namespace

// The version is checked before the list is cleared, so a raise leaves the list as it was.
// Delphi10_3 gives Win32, Win64, OSX32, OSX64, Linux64; as this isn't TPlatform order, take the
// platform from the object and not from the index.
void PopulatePlatforms(TCompilerVersion version, TStringList& list) {
  if (!ValidVersion(version)) throw Exception("New compiler version not handled!");
  std::vector<TPlatform> platforms{Win32};
  if (version >= DelphiXE2) platforms.push_back(Win64);
  if (version >= Delphi12) platforms.push_back(Win64x);
  if (VersionIn(version, DelphiXE8, Delphi10_3)) platforms.push_back(OSX32);
  if (version >= Delphi10_3) platforms.push_back(OSX64);
  if (version >= Delphi11) platforms.push_back(OSXARM64);
  if (version >= Delphi10Tokyo) platforms.push_back(Linux64);
  list.Clear();
  for (auto p : platforms) list.AddObject(PlatformToString(p), std::make_shared<TOrdinalObject>(p));
}

int CompilerToEurekaCompilerVersion(TCompilerVersion version) {
  return ValidVersion(version) ? kEurekaNumbers[version] : 24;
}

// The C++Builder test has to precede the Delphi2007 one, which would accept those lower ordinals
// too. Delphi2007 gives "Software\Borland\BDS\5.0".
std::string IDERegistryKey(TCompilerVersion version) {
  std::string bds = TCompilerVersionToBDSVersionString[version];
  if (version <= Delphi7) return "Software\\Borland\\Delphi\\" + bds;
  if (VersionIn(version, BCB3, BCB7)) return {};
  if (version <= Delphi2007) return "Software\\Borland\\BDS\\" + bds;
  if (version <= Delphi2010) return "Software\\CodeGear\\BDS\\" + bds;
  return "Software\\Embarcadero\\BDS\\" + bds;
}

std::string PrefixFromTriState(TCodeGearTriState state) {
  switch (state) {
  case wsTrue: return "-w+";
  case wsError: return "-w^";
  default: return "-w-";
  }
}

std::string NameFromTriState(TCodeGearTriState state) {
  switch (state) {
  case wsTrue: return "True";
  case wsError: return "Error";
  default: return "False";
  }
}

// Only the first three characters count, so a whole switch such as "-W^NAME" gives wsError;
// shorter text is compared as it is.
TCodeGearTriState TriStateFromPrefix(const std::string& text) {
  std::string p = LowerCase(text.substr(0, 3));
  if (p == "-w+") return wsTrue;
  if (p == "-w^") return wsError;
  return wsFalse;
}

TCodeGearTriState TriStateFromName(const std::string& text) {
  std::string n = LowerCase(text);
  if (n == "true") return wsTrue;
  if (n == "error") return wsError;
  return wsFalse;
}

} // namespace Orvel
