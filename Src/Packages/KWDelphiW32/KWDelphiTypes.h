#pragma once
// The shared vocabulary of the Delphi package: the IDE versions and target platforms with their
// fixed tables, the warning tri-state, and the setting groups a project can supply. Ordinals are
// stored in project files and compared by range, so the orders below never change.
#include <cstdint>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TCompilerVersion, Delphi3, Delphi4, Delphi5, Delphi6, Delphi7, BCB3, BCB4, BCB5, BCB6, BCB7, Delphi2005,
           Delphi2006, Delphi2007, Delphi2009, Delphi2010, DelphiXE, DelphiXE2, DelphiXE3, DelphiXE4, DelphiXE5,
           DelphiXE6, DelphiXE7, DelphiXE8, Delphi10Seattle, Delphi10Berlin, Delphi10Tokyo, Delphi10_3, Delphi10_4,
           Delphi11, Delphi12, Delphi13)
ORVEL_ENUM(TPlatform, Win32, Win64, Win64x, OSX32, Linux64, OSX64, OSXARM64)
ORVEL_ENUM(TCodeGearTriState, wsFalse, wsTrue, wsError)
ORVEL_ENUM_CLASS(TFrameWorkType, None, VCL, FMX)
ORVEL_ENUM(TPlatformSDKType, ProjectSDK, FileSDK, CustomSDK)
ORVEL_ENUM(TFieldAlign, fa1, fa2, fa4, fa8, fa16)
ORVEL_ENUM(TKWUseProjectSetting, usPackages, usCompiler, usLinker, usDirectories, usVersionInfo)
ORVEL_ENUM(TKWDelphiResourceCompiler, rcBorland, rcMicrosoft, rcOther)
ORVEL_ENUM(TKWInlining, inOn, inOff, inAuto)
ORVEL_ENUM(TMapFileType, mfNone, mfSegments, mfPublics, mfDetailed)
ORVEL_ENUM(TLinkerOutputType, loGenerateDCU, loGenerateCOBJ, loGenerateCPlusObj, loGenerateAllCBuilder)

constexpr int kCompilerVersionCount = Delphi13 + 1;
constexpr int kPlatformCount = OSXARM64 + 1;

// One byte, bit n for setting n.
using TKWUseProjectSettings = uint8_t;
constexpr TKWUseProjectSettings AllProjectSettings = 31;
constexpr TKWUseProjectSettings SettingBit(TKWUseProjectSetting s) { return static_cast<TKWUseProjectSettings>(1u << s); }
constexpr bool HasSetting(TKWUseProjectSettings set, TKWUseProjectSetting s) { return (set & SettingBit(s)) != 0; }

// Both ends included, in the order of TCompilerVersion.
constexpr bool VersionIn(TCompilerVersion v, TCompilerVersion first, TCompilerVersion last) {
  return v >= first && v <= last;
}

// Display names and IDE registry versions (empty for the C++Builder rows).
extern const char* const TCompilerVersionString[kCompilerVersionCount];
extern const char* const TCompilerVersionToBDSVersionString[kCompilerVersionCount];

// The ordinal a string list entry carries as its object.
class TOrdinalObject : public virtual IInterface {
public:
  explicit TOrdinalObject(int ordinal) : Ordinal(ordinal) {}
  const int Ordinal;
};

// The version's platforms in table order, each with its TPlatform ordinal as object.
void PopulatePlatforms(TCompilerVersion version, TStringList& list);
int CompilerToEurekaCompilerVersion(TCompilerVersion version);
// The IDE's own registry key of a version, below HKEY_LOCAL_MACHINE ("Software\Borland\Delphi\7.0").
std::string IDERegistryKey(TCompilerVersion version);

std::string PrefixFromTriState(TCodeGearTriState state);
std::string NameFromTriState(TCodeGearTriState state);
TCodeGearTriState TriStateFromPrefix(const std::string& text);
TCodeGearTriState TriStateFromName(const std::string& text);

} // namespace Orvel
