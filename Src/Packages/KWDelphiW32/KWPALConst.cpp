/*
 * Turns a compiler version into two texts: the switch name palcmd receives and the name shown to
 * the user. Both look up the early versions in a table indexed by the enum value and derive the
 * later ones from the enum's own name, so the order and spelling of the enum values matter to
 * both.
 */
#include "Packages/KWDelphiW32/KWPALConst.h"

namespace Orvel {

std::string PalCompilerToString(TPALCompilerVersion version) {
  static const char* const kFirst[] = {"CBP", "CD1", "CD2", "CD3", "CD4", "CD5", "CD6",
                                       "CD7", "CD7", "CD9W", "CD9N", "CD10W", "CD10N"};
  // The bound comes before the index: values up to cvCD10N have a table entry, and later ones are
  // spelled exactly like their enum names, such as CD11W32.
  if (version >= 0 && version <= cvCD10N) return kFirst[version];
  return EnumName(version);
}

std::string PalCompilerDisplayName(TPALCompilerVersion version) {
  static const char* const kFirst[] = {"Borland Pascal 7 (or earlier)",
                                       "Delphi 1",
                                       "Delphi 2",
                                       "Delphi 3",
                                       "Delphi 4",
                                       "Delphi 5",
                                       "Delphi 6",
                                       "Delphi 7",
                                       "Delphi 8 for .NET",
                                       "Delphi 2005 for Win32",
                                       "Delphi 2005 for .NET",
                                       "Delphi 2006 for Win32 (also Turbo Delphi for Win32)",
                                       "Delphi 2006 for .NET   (also Turbo Delphi for .NET)",
                                       "Delphi 2007 for Win32",
                                       "Delphi 2007 for .NET",
                                       "Delphi 2009 for Win32",
                                       "Delphi 2010 for Win32",
                                       "Delphi XE for Win32"};
  if (version >= 0 && version <= CDXEW) return kFirst[version];
  // The later names read "CD" (once "CXD"), the version and the platform.
  std::string name = EnumName(version);
  // Cuts everything up to the last D within the first four characters, so CD11W32 becomes 11W32.
  // If there is no D there, rfind gives npos, adding 1 wraps to 0 and the whole name stays.
  name = name.substr(name.rfind("D", 3) + 1);
  struct TPlatformName {
    const char* Suffix;
    const char* Text;
  };
  static const TPlatformName kPlatforms[] = {{"OSXARM64", "OSX ARM 64-bits"}, {"ANDROID64", "Android 64-bits"},
                                             {"ANDROID", "Android"},         {"IOSDEV64", "iOS Device 64-bits"},
                                             {"IOSDEV", "iOS Device"},       {"IOSSIM", "iOS Simulator"},
                                             {"LINUX64", "Linux 64-bits"},   {"OSX64", "OSX 64-bits"},
                                             {"OSX", "OSX"},                 {"W32", "Win32"},
                                             {"W64", "Win64"}};
  // Oldest first: the position in this list is what the platform spellings below compare against.
  static const char* const kVersions[] = {"XE2", "XE3", "XE4", "XE5", "XE6", "XE7", "XE8", "10", "101", "102", "103", "104", "11"};
  for (const auto& p : kPlatforms) {
    const std::string suffix = p.Suffix;
    // The size test keeps the subtraction from wrapping below zero and ensures some version text
    // is left. No suffix in the table ends with another one, so the table's order does not affect
    // the match.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    std::string ver = name.substr(0, name.size() - suffix.size());
    int order = 0;
    while (order < 13 && ver != kVersions[order]) ++order;
    std::string platform = p.Text;
    // From position 10, version 103, plain OSX is spelled as 32-bit; Android follows the same
    // bound, and iOS devices switch at position 6, XE8. A version not in the list ends at 13 and
    // so gets the 32-bit spelling too.
    if (suffix == "OSX" && order >= 10) platform = "OSX 32-bits";
    if (suffix == "ANDROID" && order >= 10) platform = "Android 32-bits";
    if (suffix == "IOSDEV" && order >= 6) platform = "iOS Device 32-bits";
    // Puts the dot into three-digit versions: 104 becomes 10.4, while XE7 starts with X and stays.
    // CD104W64 thus reads "Delphi 10.4 for Win64".
    if (ver.size() == 3 && ver[0] == '1') ver = ver.substr(0, 2) + "." + ver.substr(2);
    return "Delphi " + ver + " for " + platform;
  }
  return name;
}

} // namespace Orvel
