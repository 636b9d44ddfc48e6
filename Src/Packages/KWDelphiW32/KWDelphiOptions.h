#pragma once
// The package's option record (per-user file, section "BorlandDelphi"): the compiler version new
// compile actions start with, version-information defaults, the resource compiler, where library
// paths come from, the stored library paths per version and platform, and which IDEs' environment
// variables are read at start-up.
#include <array>
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

class TKWDelphiOptions : public TKWOptionsObjectOf<TKWDelphiOptions>, public TObject {
  ORVEL_CLASS(TKWDelphiOptions, TObject)
public:
  TKWDelphiOptions();
  static std::string GetName() { return "Embarcadero Delphi"; }
  static std::string GetCategory() { return "Compilers"; }
  TKWOptionType GetOptionType() const override { return ktUser; }
  std::string GetOptionKey() const override { return "BorlandDelphi"; }
  std::string GetScriptOptionsName() const override { return "|Delphi|Borland Delphi|Embarcadero Delphi|"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  // The stored path of a version and platform; a version before the platform's first raises
  // EArgumentOutOfRangeException "Invalid compiler version for <platform> library path".
  std::string GetLibraryPath(TCompilerVersion version, TPlatform platform) const;
  void SetLibraryPath(TCompilerVersion version, TPlatform platform, const std::string& value);
  std::string GetWin32LibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, Win32); }
  std::string GetWin64LibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, Win64); }
  std::string GetWin64xLibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, Win64x); }
  std::string GetOSX32LibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, OSX32); }
  std::string GetOSX64LibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, OSX64); }
  std::string GetOSXArm64LibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, OSXARM64); }
  std::string GetLinux64LibraryPath(TCompilerVersion v) const { return GetLibraryPath(v, Linux64); }

  bool GetReadEnvironmentVars(int version) const;
  void SetReadEnvironmentVars(int version, bool value);
  bool GetUseReg() const { return Get(FUseReg); }
  void SetUseReg(bool value) { Set(FUseReg, value); }
  TCompilerVersion GetDefaultCompilerVersion() const { return Get(FDefaultCompilerVersion); }
  void SetDefaultCompilerVersion(TCompilerVersion value) { Set(FDefaultCompilerVersion, value); }
  int GetDefaultCodePage() const { return Get(FDefaultCodePage); }
  void SetDefaultCodePage(int value) { Set(FDefaultCodePage, value); }
  int GetDefaultLocale() const { return Get(FDefaultLocale); }
  void SetDefaultLocale(int value) { Set(FDefaultLocale, value); }
  std::string GetResourceCompilerLocation() const { return Get(FResCompiler); }
  void SetResourceCompilerLocation(const std::string& value) { Set(FResCompiler, value); }

  // The option key of a stored path ("D7LibraryPath", "DXE2LibraryPathWin64"); empty when the
  // options keep no path for the pair.
  static std::string LibraryPathKey(TCompilerVersion version, TPlatform platform);
  // The read-environment key of a version; empty for versions that have none.
  static std::string ReadEnvKey(TCompilerVersion version);
  // The user's locale as a Windows locale number: LC_ALL, else LANG; "C", "POSIX" or none: 1033.
  static int UserDefaultLocale();
  // The first Visual Studio resource compiler the machine's registry names, else empty.
  static std::string LocateResourceCompiler();

private:
  bool FUseReg = true;
  TCompilerVersion FDefaultCompilerVersion = Delphi10_3;
  int FDefaultCodePage = 1252;
  int FDefaultLocale = 1033;
  std::string FResCompiler;
  std::array<bool, kCompilerVersionCount> FReadEnv{};
  std::array<std::array<std::string, kCompilerVersionCount>, kPlatformCount> FPaths;
};

// The flags as read straight from the option file by GetSomeOptions.
extern std::array<bool, kCompilerVersionCount> ReadDelphiEnvVars;

// The registered options object, or none.
std::shared_ptr<TKWDelphiOptions> DelphiOptions();
// True without a registered options object, else its UseRegForLibraryPath.
bool UseRegistryForLibraryPath();
// The stored path; empty when the registry is used or the options keep none for the pair.
std::string GetDelphiLibraryPath(TCompilerVersion version, TPlatform platform);
void GetSomeOptions();

} // namespace Orvel

namespace Orvel::KWDelphiOptions {

void RegisterOptions(bool isIDE);

} // namespace Orvel::KWDelphiOptions
