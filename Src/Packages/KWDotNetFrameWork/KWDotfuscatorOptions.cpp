#include "Packages/KWDotNetFrameWork/KWDotfuscatorOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolDetect.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWObfuscatorFrames.h"

namespace Orvel {

IKWDotfuscatorOptions::~IKWDotfuscatorOptions() = default;
IKWDemeanorOptions::~IKWDemeanorOptions() = default;

namespace {

const char* const kInstallerAssemblies = "Software\\Microsoft\\Installer\\Assemblies";

} // namespace

std::string TKWDotfuscatorOptions::Detect() {
  std::string path = KWDotNetToolDetect::FromInstallerAssemblies(HKEY::HKEY_CURRENT_USER, kInstallerAssemblies, "Dotfuscator.exe");
  if (!path.empty()) return path;
  RegGetString(HKEY::HKEY_CURRENT_USER, "Software\\Microsoft\\VisualStudio\\7.1\\External Tools\\ToolCmd2", path);
  // The last value read stays, found or not.
  if (!KWDotNetUtils::FileExists(path))
    RegGetString(HKEY::HKEY_LOCAL_MACHINE,
                 "Software\\Microsoft\\VisualStudio\\7.1\\External Tools\\Dot&fuscator Community Edition\\ToolCmd", path);
  if (!KWDotNetUtils::FileExists(path))
    RegGetString(HKEY::HKEY_LOCAL_MACHINE,
                 "Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components\\"
                 "16128618CA0D70D44A319D85E0C6ED76\\9040160281AC6A14E9129AA38EE27E5C",
                 path);
  return path;
}

std::string TKWDemeanorOptions::Detect() {
  std::string path = KWDotNetToolDetect::FromInstallerAssemblies(HKEY::HKEY_CURRENT_USER, kInstallerAssemblies, "Demeanor.exe");
  if (!path.empty()) return path;
  std::string folder;
  RegGetString(HKEY::HKEY_CURRENT_USER, "Software\\Wise Owl, Inc.\\Demeanor for .NET, Personal Edition\\InstallDir", folder);
  if (folder.empty()) return {};
  return (folder.back() == '/' ? folder : folder + "/") + "Demeanor.exe";
}

std::shared_ptr<IKWDotfuscatorOptions> DotfuscatorOptions() {
  return std::dynamic_pointer_cast<IKWDotfuscatorOptions>(
      OptionsService()->GetOptionsObject(TKWDotfuscatorOptions::GetCategory(), TKWDotfuscatorOptions::GetName()));
}

std::shared_ptr<IKWDemeanorOptions> DemeanorOptions() {
  return std::dynamic_pointer_cast<IKWDemeanorOptions>(
      OptionsService()->GetOptionsObject(TKWDemeanorOptions::GetCategory(), TKWDemeanorOptions::GetName()));
}

void KWDotfuscatorOptions::RegisterDotfuscatorOptions(bool isIDE) {
  Orvel::RegisterOptions<TKWDotfuscatorOptions>("DotfuscatorICON");
  if (isIDE)
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWDotfuscatorOptions>(),
                                          {&TDotfuscatorOptionsFrame::StaticClassInfo()});
}

void KWDotfuscatorOptions::RegisterDemeanorOptions(bool isIDE) {
  Orvel::RegisterOptions<TKWDemeanorOptions>("DemeanorICON");
  if (isIDE)
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWDemeanorOptions>(), {&TDemeanorOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
