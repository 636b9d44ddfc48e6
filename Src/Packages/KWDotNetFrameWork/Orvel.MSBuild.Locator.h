#pragma once
// Finds msbuild.exe for an MSBuild generation and bitness: 2.0 to 4.0 through the framework
// table, 12 and 14 through the registry, 15 on through a variable MSBuild<n>Path[64] or by
// probing the Visual Studio editions under two program-files roots (the settings
// KW_PROGRAM_FILES and KW_PROGRAM_FILES_X86; a root without a value is not probed). Found paths
// are kept for the life of the process; a variable's answer is read anew each time.
#include <string>

#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TMSBuildVersion, v2, v3, v35, v4, v12, v14, v15, v16, v17, v18, vUnknown)

class TMSBuildLocator {
public:
  TMSBuildLocator() = delete;
  // Exact names; any other text gives v4.
  static TMSBuildVersion GetMSBuildVersionFromName(const std::string& name);
  static std::string GetMSBuildVersionName(TMSBuildVersion version);
  static std::string Locate(TKWDotNetArchitectureVer architecture, TMSBuildVersion version);
  // Forgets every found path (for tests that stand other folders in).
  static void ClearCache();
};

} // namespace Orvel
