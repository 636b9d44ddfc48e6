#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

#include <filesystem>
#include <sstream>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

#ifndef KW_MONO_GAC_FOLDER
#define KW_MONO_GAC_FOLDER "/usr/lib/mono/gac/"
#endif

namespace Orvel::KWDotNetUtils {

namespace fs = std::filesystem;

namespace {

std::string Hex(int value) {
  std::ostringstream s;
  s << std::uppercase << std::hex << value;
  return s.str();
}

// A key's default value, or empty.
std::string DefaultValue(HKEY root, const std::string& key) {
  std::string value;
  return RegGetString(root, key + "\\", value) ? value : std::string();
}

std::string WithoutLeadingBackslash(const std::string& key) { return !key.empty() && key[0] == '\\' ? key.substr(1) : key; }

} // namespace

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string StripDoubleQuotes(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FindTypLib(const std::string& libID, int major, int minor, int lcid) {
  const std::string lc = Hex(lcid);
  for (const std::string& version : {Hex(major) + "." + Hex(minor), std::to_string(major) + "." + std::to_string(minor)}) {
    const std::string key = "TypeLib\\" + libID + "\\" + version + "\\" + lc + "\\win32";
    std::string file;
    if (RegGetString(HKEY::HKEY_CLASSES_ROOT, key + "\\", file)) return file;
  }
  return {};
}

std::string GetGACFolder() {
  std::string location;
  if (RegGetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Fusion\\CacheLocation", location) && !location.empty())
    return location;
  const std::string windows = TPathUtils::GetWinDirectory();
  if (!windows.empty()) {
    const std::string gac = (windows.back() == '/' ? windows : windows + "/") + "assembly/GAC/";
    if (TPathUtils::DirectoryExists(gac)) return gac;
  }
  return TPathUtils::DirectoryExists(KW_MONO_GAC_FOLDER) ? KW_MONO_GAC_FOLDER : std::string();
}

std::string FindAssemblyKeyFolder(const std::string& path) {
  const auto slash = path.find_last_of('\\');
  if (slash == std::string::npos) return {};
  const std::string component = path.substr(slash + 1);
  if (component == "primary interop assemblies") {
    std::string system = TPathUtils::GetSysDirectory();
    const auto colon = system.find(':');
    const std::string drive = colon == std::string::npos ? std::string() : system.substr(0, colon + 1);
    return drive + "\\Program Files\\Microsoft.NET\\Primary Interop Assemblies\\";
  }
  return DefaultValue(HKEY::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\" + component);
}

std::string FindAssemblyPath(const std::string& fileName, HKEY root, const std::string& key) {
  std::string list;
  if (!RegEnumKeys(root, WithoutLeadingBackslash(key), list)) return {};
  const std::string wanted = UpperCase(fileName);
  std::istringstream lines(list);
  for (std::string name; std::getline(lines, name);) {
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (UpperCase(name).find(wanted) == std::string::npos) continue;
    for (char& c : name)
      if (c == '|') c = '\\';
    return name;
  }
  return {};
}

} // namespace Orvel::KWDotNetUtils
