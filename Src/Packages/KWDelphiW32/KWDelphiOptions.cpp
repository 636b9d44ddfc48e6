#include "Packages/KWDelphiW32/KWDelphiOptions.h"

#include <unicode/uloc.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"

namespace Orvel {

std::array<bool, kCompilerVersionCount> ReadDelphiEnvVars{};

namespace {

const char* const kPathPrefixes[kCompilerVersionCount] = {
    "D3",    "D4",    "D5",    "D6",    "D7",    "BCB3",       "BCB4",       "BCB5",       "BCB6",    "",
    "D2005", "D2006", "D2007", "D2009", "D2010", "DXE",        "DXE2",       "DXE3",       "DXE4",    "DXE5",
    "DXE6",  "DXE7",  "DXE8",  "D10Seattle", "D10Berlin", "D10Tokyo", "D10Rio", "D10Sydney", "D11", "D12",
    "D13"};

const char* const kPlatformSuffixes[kPlatformCount] = {"Win32", "Win64", "Win64x", "OSX32",
                                                       "Linux64", "OSX64", "OSXArm64"};

// The platforms whose paths the options keep for a version from DelphiXE2 on.
bool KeepsPlatform(TCompilerVersion v, TPlatform p) {
  switch (p) {
  case Win32:
  case Win64: return true;
  case OSX32: return v <= Delphi11;
  case Linux64: return v >= Delphi10Tokyo;
  case OSX64: return v >= Delphi10_3;
  case OSXARM64: return v >= Delphi11;
  case Win64x: return v >= Delphi12;
  }
  return false;
}

// The first version of each platform's paths, and the text of its range error.
void CheckPathVersion(TCompilerVersion v, TPlatform p) {
  TCompilerVersion first = Delphi3;
  switch (p) {
  case Win32: return;
  case Win64:
  case OSX32: first = DelphiXE2; break;
  case Linux64: first = Delphi10Tokyo; break;
  case OSX64: first = Delphi10_3; break;
  case OSXARM64: first = Delphi11; break;
  case Win64x: first = Delphi12; break;
  }
  if (v < first || v > Delphi13)
    throw EArgumentOutOfRangeException(std::string("Invalid compiler version for ") + kPlatformSuffixes[p] +
                                       " library path");
}

bool ValidVersion(int v) { return v >= 0 && v < kCompilerVersionCount; }

} // namespace

std::string TKWDelphiOptions::LibraryPathKey(TCompilerVersion v, TPlatform p) {
  if (!ValidVersion(v) || v == BCB7) return {};
  std::string prefix = std::string(kPathPrefixes[v]) + "LibraryPath";
  if (v < DelphiXE2) return p == Win32 ? prefix : std::string();
  return KeepsPlatform(v, p) ? prefix + kPlatformSuffixes[p] : std::string();
}

std::string TKWDelphiOptions::ReadEnvKey(TCompilerVersion v) {
  if (!ValidVersion(v)) return {};
  if (v == BCB6) return "ReadBCB6EnvVars";
  if (v == Delphi6 || v == Delphi7 || v >= Delphi2006) return std::string("Read") + kPathPrefixes[v] + "EnvVars";
  if (v == Delphi2005) return "ReadD9EnvVars";
  return {};
}

int TKWDelphiOptions::UserDefaultLocale() {
  std::string name;
  for (const char* var : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      name = value;
      break;
    }
  }
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return 1033;
  uint32_t lcid = uloc_getLCID(name.c_str());
  return lcid ? static_cast<int>(lcid) : 1033;
}

std::string TKWDelphiOptions::LocateResourceCompiler() {
  struct TCandidate {
    const char* Key;
    const char* Value;
    const char* Tail;
  };
  static const TCandidate kCandidates[] = {
      {"SOFTWARE\\Microsoft\\VisualStudio\\10.0\\Setup\\VS", "VS7CommonDir", "Tools\\Bin\\RC.exe"},
      {"SOFTWARE\\Microsoft\\VisualStudio\\9.0\\Setup\\VS", "VS7CommonDir", "Tools\\Bin\\RC.exe"},
      {"SOFTWARE\\Microsoft\\VisualStudio\\8.0\\Setup\\VS", "VS7CommonDir", "Tools\\Bin\\RC.exe"},
      {"SOFTWARE\\Microsoft\\VisualStudio\\7.1\\Setup\\VS", "VS7CommonDir", "Tools\\Bin\\RC.exe"},
      {"SOFTWARE\\Microsoft\\VisualStudio\\7.0\\Setup\\VS", "VS7CommonDir", "Tools\\Bin\\RC.exe"},
      {"SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup", "VSCommonDir", "MSDev98\\Bin\\RC.exe"}};
  for (const auto& c : kCandidates) {
    std::string folder;
    if (!RegGetString(HKEY::HKEY_LOCAL_MACHINE, std::string(c.Key) + "\\" + c.Value, folder) || folder.empty()) continue;
    std::string file = AppendWindowsTail(WithTrailingSeparator(folder), c.Tail);
    if (std::filesystem::is_regular_file(file)) return file;
  }
  return {};
}

TKWDelphiOptions::TKWDelphiOptions() {
  FOptionType = ktUser;
  for (int v = 0; v < kCompilerVersionCount; ++v)
    for (int p = 0; p < kPlatformCount; ++p) {
      auto version = static_cast<TCompilerVersion>(v);
      auto platform = static_cast<TPlatform>(p);
      if (!LibraryPathKey(version, platform).empty())
        FPaths[p][v] = GetLibraryPathFromRegistry(version, platform);
    }
  FDefaultCodePage = GetAnsiCodePage();
  FDefaultLocale = UserDefaultLocale();
}

std::string TKWDelphiOptions::GetLibraryPath(TCompilerVersion v, TPlatform p) const {
  CheckPathVersion(v, p);
  std::lock_guard guard(FLock);
  return FPaths[p][v];
}

void TKWDelphiOptions::SetLibraryPath(TCompilerVersion v, TPlatform p, const std::string& value) {
  CheckPathVersion(v, p);
  Set(FPaths[p][v], value);
}

bool TKWDelphiOptions::GetReadEnvironmentVars(int version) const {
  std::lock_guard guard(FLock);
  return ValidVersion(version) && FReadEnv[version];
}

void TKWDelphiOptions::SetReadEnvironmentVars(int version, bool value) {
  if (!ValidVersion(version)) return;
  Set(FReadEnv[version], value);
}

void TKWDelphiOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  std::lock_guard guard(FLock);
  FDefaultCodePage = reader->ReadInteger("DefaultCodePage", 1252);
  FDefaultLocale = reader->ReadInteger("DefaultLocale", 3081);
  FUseReg = reader->ReadBool("UseRegForLibraryPath", true);
  for (int v = 0; v < kCompilerVersionCount; ++v) {
    std::string key = ReadEnvKey(static_cast<TCompilerVersion>(v));
    if (!key.empty()) FReadEnv[v] = reader->ReadBool(key, false);
  }
  FResCompiler = reader->ReadString("ResCompiler", LocateResourceCompiler());
  std::string version = reader->ReadString("DefaultCompilerVersion", "Delphi10Tokyo");
  if (version.empty()) version = "DelphiXE8";
  int ordinal = EnumInfoOf<TCompilerVersion>().ValueOf(version);
  // A name no version has loads as the default of a missing key.
  FDefaultCompilerVersion = ordinal >= 0 ? static_cast<TCompilerVersion>(ordinal) : Delphi10Tokyo;
  if (!FUseReg)
    for (int v = 0; v < kCompilerVersionCount; ++v)
      for (int p = 0; p < kPlatformCount; ++p) {
        auto version = static_cast<TCompilerVersion>(v);
        auto platform = static_cast<TPlatform>(p);
        std::string key = LibraryPathKey(version, platform);
        if (!key.empty()) FPaths[p][v] = reader->ReadString(key, GetLibraryPathFromRegistry(version, platform));
      }
}

void TKWDelphiOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  std::lock_guard guard(FLock);
  writer->WriteBool("UseRegForLibraryPath", FUseReg);
  for (int v = 0; v < kCompilerVersionCount; ++v) {
    std::string key = ReadEnvKey(static_cast<TCompilerVersion>(v));
    if (!key.empty()) writer->WriteBool(key, FReadEnv[v]);
  }
  writer->WriteInteger("DefaultCodePage", FDefaultCodePage);
  writer->WriteInteger("DefaultLocale", FDefaultLocale);
  writer->WriteString("DefaultCompilerVersion", EnumName(FDefaultCompilerVersion));
  writer->WriteString("ResCompiler", FResCompiler);
  if (!FUseReg)
    for (int v = 0; v < kCompilerVersionCount; ++v)
      for (int p = 0; p < kPlatformCount; ++p) {
        std::string key = LibraryPathKey(static_cast<TCompilerVersion>(v), static_cast<TPlatform>(p));
        if (!key.empty()) writer->WriteString(key, FPaths[p][v]);
      }
}

ORVEL_DEFINE_CLASS(TKWDelphiOptions, b) {
  b.Prop("UseRegForLibraryPath", &TKWDelphiOptions::GetUseReg, &TKWDelphiOptions::SetUseReg);
  b.Prop("DefaultCodePage", &TKWDelphiOptions::GetDefaultCodePage, &TKWDelphiOptions::SetDefaultCodePage);
  b.Prop("DefaultLocale", &TKWDelphiOptions::GetDefaultLocale, &TKWDelphiOptions::SetDefaultLocale);
  b.Prop("DefaultCompilerVersion", &TKWDelphiOptions::GetDefaultCompilerVersion,
         &TKWDelphiOptions::SetDefaultCompilerVersion);
  b.Prop("ResourceCompilerLocation", &TKWDelphiOptions::GetResourceCompilerLocation,
         &TKWDelphiOptions::SetResourceCompilerLocation);
  b.Method("GetReadEnvironmentVars", &TKWDelphiOptions::GetReadEnvironmentVars).Params({"Version"});
  b.Method("SetReadEnvironmentVars", &TKWDelphiOptions::SetReadEnvironmentVars).Params({"Version", "Value"});
}

std::shared_ptr<TKWDelphiOptions> DelphiOptions() {
  if (!TCoreIoCRegister::IsRegistered<IOptionsService>()) return nullptr;
  return std::dynamic_pointer_cast<TKWDelphiOptions>(
      OptionsService()->GetOptionsObject(TKWDelphiOptions::GetCategory(), TKWDelphiOptions::GetName()));
}

bool UseRegistryForLibraryPath() {
  auto options = DelphiOptions();
  return !options || options->GetUseReg();
}

std::string GetDelphiLibraryPath(TCompilerVersion version, TPlatform platform) {
  auto options = DelphiOptions();
  if (!options || options->GetUseReg() || !ValidVersion(version) || version == BCB7) return {};
  if (version < DelphiXE2) return options->GetLibraryPath(version, Win32);
  if (TKWDelphiOptions::LibraryPathKey(version, platform).empty()) return {};
  return options->GetLibraryPath(version, platform);
}

void GetSomeOptions() {
  ReadDelphiEnvVars.fill(false);
  auto reader = NewOptionsReader(ktUser);
  reader->SetKey("BorlandDelphi", false);
  for (int v = 0; v < kCompilerVersionCount; ++v) {
    std::string key = TKWDelphiOptions::ReadEnvKey(static_cast<TCompilerVersion>(v));
    if (!key.empty()) ReadDelphiEnvVars[v] = reader->ReadBool(key, false);
  }
}

} // namespace Orvel

namespace Orvel::KWDelphiOptions {

void RegisterOptions(bool /*isIDE*/) {
  // The option pages come with the page models of the option frames.
  Orvel::RegisterOptions<TKWDelphiOptions>("DELPHI");
  GetSomeOptions();
}

} // namespace Orvel::KWDelphiOptions
