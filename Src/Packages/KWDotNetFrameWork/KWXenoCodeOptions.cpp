#include "Packages/KWDotNetFrameWork/KWXenoCodeOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolDetect.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorFrames.h"

namespace Orvel {

IKWXenoCodeOptions::~IKWXenoCodeOptions() = default;

namespace {

const char* const kKeys[] = {"XenoCodeLocation", "XenoCode2005Location", "XenoCode2006Location", "XenoCode2007Location",
                             "XenoCode2008Location"};

std::string Detect(TXenoCodeVersion version) {
  using KWDotNetToolDetect::FromInstallerAssemblies;
  switch (version) {
    case XenoCode2004:
    case XenoCode2005:
      return FromInstallerAssemblies(HKEY::HKEY_CURRENT_USER, "Software\\Microsoft\\Installer\\Assemblies",
                                     version == XenoCode2004 ? "xc.exe" : "xcc.exe");
    default: return FromInstallerAssemblies(HKEY::HKEY_CLASSES_ROOT, "Installer\\Assemblies", "xbuild.exe");
  }
}

} // namespace

void TKWXenoCodeOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  for (int v = XenoCode2004; v <= XenoCode2008; ++v) writer->WriteString(kKeys[v], Get(FExe[v]));
  writer->WriteString("XenoCodeVersion", EnumName(GetXenoCodeVersion()));
}

void TKWXenoCodeOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  std::string paths[5];
  for (int v = XenoCode2004; v <= XenoCode2008; ++v) paths[v] = reader->ReadString(kKeys[v], "");
  const std::string version = reader->ReadString("XenoCodeVersion", "");
  std::lock_guard guard(Lock());
  for (int v = XenoCode2004; v <= XenoCode2008; ++v) FExe[v] = paths[v];
  FVersion = XenoCode2007;
  FVersionSet = !version.empty();
  for (int v = XenoCode2004; v <= XenoCode2008; ++v)
    if (version == EnumName(static_cast<TXenoCodeVersion>(v))) FVersion = static_cast<TXenoCodeVersion>(v);
}

std::string TKWXenoCodeOptions::GetXenoCodeExe(TXenoCodeVersion version) {
  std::string path = Get(FExe[version]);
  if (path.empty()) {
    path = Detect(version);
    if (!path.empty()) SetXenoCodeExe(version, path);
  }
  return path;
}

void TKWXenoCodeOptions::SetXenoCodeExe(TXenoCodeVersion version, const std::string& value) {
  if (Get(FExe[version]) != value) Set(FExe[version], value);
}

TXenoCodeVersion TKWXenoCodeOptions::GetXenoCodeVersion() {
  {
    std::lock_guard guard(Lock());
    if (FVersionSet) return FVersion;
  }
  TXenoCodeVersion chosen = XenoCode2008;
  for (auto v : {XenoCode2007, XenoCode2006, XenoCode2005, XenoCode2004})
    if (!GetXenoCodeExe(v).empty()) {
      chosen = v;
      break;
    }
  std::lock_guard guard(Lock());
  FVersion = chosen;
  FVersionSet = true;
  return chosen;
}

void TKWXenoCodeOptions::SetXenoCodeVersion(TXenoCodeVersion value) {
  if (GetXenoCodeVersion() != value) Set(FVersion, value);
}

std::shared_ptr<IKWXenoCodeOptions> XenoCodeOptions() {
  return std::dynamic_pointer_cast<IKWXenoCodeOptions>(
      OptionsService()->GetOptionsObject(TKWXenoCodeOptions::GetCategory(), TKWXenoCodeOptions::GetName()));
}

void KWXenoCodeOptions::RegisterOptions(bool isIDE) {
  Orvel::RegisterOptions<TKWXenoCodeOptions>("XenoCodeICON");
  if (isIDE)
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWXenoCodeOptions>(), {&TXenoCodeOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
