#pragma once
// Lookups shared by the .NET actions: registered type libraries, the GAC folder, assembly key
// folders and assemblies registered by installers. The registry is the core's store; a key that
// does not open gives an empty answer.
#include <string>

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel::KWDotNetUtils {

// The 32-bit file of a registered type library: the numbers in hexadecimal first, then major and
// minor in decimal.
std::string FindTypLib(const std::string& libID, int major, int minor, int lcid);
// Fusion's "CacheLocation", else the Windows GAC folder when it exists, else Mono's GAC.
std::string GetGACFolder();
std::string FindAssemblyKeyFolder(const std::string& path);
std::string FindAssemblyPath(const std::string& fileName, HKEY root, const std::string& key);

bool FileExists(const std::string& path);
// One pair of surrounding double quotes removed.
std::string StripDoubleQuotes(const std::string& text);
// The folder part with its trailing delimiter; empty for a bare name.
std::string FolderOf(const std::string& path);

} // namespace Orvel::KWDotNetUtils
