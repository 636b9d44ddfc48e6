#include "Packages/KWDotNetFrameWork/Orvel.MSBuild.Locator.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

namespace {

const char* const kNames[] = {"v2.0", "v3.0", "v3.5", "v4.0", "v12.0", "v14.0", "v15.0", "v16.0", "v17.0", "v18.0"};
const char* const kEditions[] = {"Enterprise", "Professional", "Community", "BuildTools", "Preview", "Insiders"};

struct TVisualStudioRow {
  const char* Number;
  const char* Year;
  const char* Tools;
};
const TVisualStudioRow kStudio[] = {{"15", "2017", "15.0"}, {"16", "2019", "Current"}, {"17", "2022", "Current"},
                                    {"18", "18", "Current"}};

std::mutex gLock;
std::map<std::string, std::string>& Cache() {
  static std::map<std::string, std::string> cache;
  return cache;
}

std::string Env(const char* name) {
  const char* value = name && *name ? std::getenv(name) : nullptr;
  return value ? value : "";
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path;
}

bool EndsWithMSBuild(const std::string& path) {
  const std::string tail = "msbuild.exe";
  return path.size() >= tail.size() && SameText(path.substr(path.size() - tail.size()), tail);
}

std::string Probe(TKWDotNetArchitectureVer architecture, const std::string& year, const std::string& tools) {
  const char* const roots[] = {"KW_PROGRAM_FILES", "KW_PROGRAM_FILES_X86"};
  for (const char* edition : kEditions)
    for (const char* rootSetting : roots) {
      const std::string root = Env(rootSetting);
      if (root.empty()) continue;
      const std::string path = WithSlash(root) + "Microsoft Visual Studio/" + year + "/" + edition + "/MSBuild/" + tools +
                               (architecture == ta64 ? "/Bin/amd64/MSBuild.exe" : "/Bin/MSBuild.exe");
      if (KWDotNetUtils::FileExists(path)) return path;
    }
  return {};
}

std::string Find(TKWDotNetArchitectureVer architecture, TMSBuildVersion version) {
  switch (version) {
    case v2:
    case v3:
    case v35:
    case v4: {
      auto entry = DotNetFrameWorkInfoService()->GetFrameWorkByVersion(kNames[version]);
      return entry ? WithMonoTool(entry->GetToolPath("msbuild.exe", ttFramework, architecture)) : std::string();
    }
    case v12:
    case v14: {
      std::string folder;
      const std::string key = std::string("SOFTWARE\\Microsoft\\MSBuild\\") + (version == v12 ? "12.0" : "14.0");
      if (!RegGetString(HKEY::HKEY_LOCAL_MACHINE, key + "\\MSBuildOverrideTasksPath", folder)) return {};
      return WithSlash(folder) + "msbuild.exe";
    }
    case vUnknown: return Probe(architecture, "", "");
    default: {
      const auto& row = kStudio[version - v15];
      return Probe(architecture, row.Year, row.Tools);
    }
  }
}

} // namespace

TMSBuildVersion TMSBuildLocator::GetMSBuildVersionFromName(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
    if (name == kNames[i]) return static_cast<TMSBuildVersion>(i);
  return v4;
}

std::string TMSBuildLocator::GetMSBuildVersionName(TMSBuildVersion version) {
  return version >= v2 && version < vUnknown ? kNames[version] : "";
}

std::string TMSBuildLocator::Locate(TKWDotNetArchitectureVer architecture, TMSBuildVersion version) {
  const std::string key = GetMSBuildVersionName(version) + (architecture == ta64 ? "_64" : "_32");
  {
    std::lock_guard guard(gLock);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  }
  if (version >= v15 && version <= v18) {
    const std::string number = kStudio[version - v15].Number;
    const std::string variable = "MSBuild" + number + (architecture == ta64 ? "Path64" : "Path");
    if (std::string value = Env(variable.c_str()); !value.empty())
      return EndsWithMSBuild(value) ? value : WithSlash(value) + "MSBuild.exe";
  }
  const std::string path = Find(architecture, version);
  if (!path.empty()) {
    std::lock_guard guard(gLock);
    Cache().emplace(key, path);
  }
  return path;
}

void TMSBuildLocator::ClearCache() {
  std::lock_guard guard(gLock);
  Cache().clear();
}

} // namespace Orvel
