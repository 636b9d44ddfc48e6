#include "Packages/KWDotNetFrameWork/KWMSBuildProjectInfo.h"

#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"
#include "Core/Clr/Orvel.Core.CLRHost.Managed.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

TMSBuildProjectInfo::TMSBuildProjectInfo(const std::string& frameworkVersion, const std::string& projectPath) {
  if (!KWDotNetUtils::FileExists(projectPath)) throw Exception("File not found at project path.");
  auto assembly = CoreAssemblyCache()->GetAssembly(kAssemblyName);
  if (!assembly) throw Exception(std::string("Could not load ") + kAssemblyName);
  FHelper = TClrBridge::CreateInstance(assembly, kClassName, false);
  if (!FHelper) throw Exception(std::string("Could not create ") + kClassName);
  TClrBridge::Invoke(FHelper, "Initialise", DISPATCH_METHOD, {Variant(GetMSBuildDir(frameworkVersion))});
  TClrBridge::Invoke(FHelper, "Load", DISPATCH_METHOD, {Variant(projectPath)});
}

TMSBuildProjectInfo::~TMSBuildProjectInfo() = default;

std::string TMSBuildProjectInfo::GetMSBuildDir(const std::string& frameworkVersion) {
  auto service = DotNetFrameWorkInfoService();
  auto entry = service ? service->GetFrameWorkByVersion(frameworkVersion) : nullptr;
  if (!entry) return {};
  try {
    const std::string tool = entry->GetToolPath("msbuild.exe", ttFramework, ta32);
    const size_t cut = tool.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : tool.substr(0, cut + 1);
  } catch (const std::exception&) {
    throw Exception("Could not get Framework path for version " + frameworkVersion);
  }
}

std::string TMSBuildProjectInfo::GetDefaultTargets() {
  return TClrBridge::Invoke(FHelper, "DefaultTargets", DISPATCH_PROPERTYGET, {}).AsString();
}

std::string TMSBuildProjectInfo::Names(const char* operation, bool includeImported) {
  auto names = TClrBridge::InvokeForObject(FHelper, operation, DISPATCH_METHOD, {Variant(includeImported)});
  if (!names) return {};
  const int count = TClrBridge::Invoke(names, "Length", DISPATCH_PROPERTYGET, {}).AsInteger();
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i) text += "\r\n";
    text += TClrBridge::Invoke(names, "GetValue", DISPATCH_METHOD, {Variant(i)}).AsString();
  }
  return text;
}

std::string TMSBuildProjectInfo::GetPropertyNames(bool includeImported) { return Names("GetPropertyNames", includeImported); }
std::string TMSBuildProjectInfo::GetTargetNames(bool includeImported) { return Names("GetTargetNames", includeImported); }

} // namespace Orvel
