#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

namespace fs = std::filesystem;

IAssemblyCache::~IAssemblyCache() = default;

namespace {
std::string KeyOf(const std::string& name) {
  if (name.find(',') != std::string::npos) return name;
  return fs::path(name).replace_extension().string();
}
std::string WithDelimiter(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}
} // namespace

TKWAssemblyCache::TKWAssemblyCache(bool useCustomAppDomain) : FUseCustomAppDomain(useCustomAppDomain) {
  const char* base = std::getenv("KW_CLR_APPLICATION_BASE");
  FApplicationBase = WithDelimiter(base && *base ? base : TPathUtils::GetAppPath());
}

TKWAssemblyCache::~TKWAssemblyCache() {
  std::lock_guard guard(FLock);
  FUnloadNotifyList.clear();
}

std::string TKWAssemblyCache::GetApplicationBase() const {
  std::lock_guard guard(FLock);
  return FApplicationBase;
}

void TKWAssemblyCache::SetApplicationBase(const std::string& folder) {
  std::lock_guard guard(FLock);
  FApplicationBase = WithDelimiter(folder);
}

int TKWAssemblyCache::GetDomainCount() const {
  std::lock_guard guard(FLock);
  return FDomainCount;
}

MonoDomain* TKWAssemblyCache::GetDomain() {
  std::lock_guard guard(FLock);
  InitDomain();
  return FDomain;
}

bool TKWAssemblyCache::InitDomain() {
  std::lock_guard guard(FLock);
  if (FDomain) return true;
  auto framework = DotNetFrameWorkInfoService()->GetFrameWorkByVersion(FHostedVersion);
  if (!framework) throw Exception(".NET Framework " + FHostedVersion + " not found.");
  const std::string privatePath = "ActionDefs/Assemblies/" + framework->GetCustomActionDirectory();
  MonoDomain* domain = FUseCustomAppDomain ? CLRHost()->CreateDomain("Kilnworth8", FApplicationBase)
                                           : CLRHost()->GetDefaultDomain();
  if (!domain) return false;
  TClrBridge::Bind(domain, TPathUtils::GetAppPath());
  TClrBridge::AppendPrivatePath(privatePath);
  FDomain = domain;
  ++FDomainCount;
  return true;
}

TManagedRef TKWAssemblyCache::GetAssembly(const std::string& name) {
  std::lock_guard guard(FLock);
  if (!InitDomain()) return nullptr;
  return LoadLocked(name);
}

TManagedRef TKWAssemblyCache::LoadLocked(const std::string& name) {
  const std::string key = KeyOf(name);
  const std::string index = LowerCase(key);
  if (auto it = FAssemblies.find(index); it != FAssemblies.end()) return it->second;
  try {
    TManagedRef assembly = TClrBridge::LoadAssembly(key);
    if (!assembly) return nullptr;
    FAssemblies.emplace(index, assembly);
    return assembly;
  } catch (const ECLRException& e) {
    const auto& info = e.Info();
    const bool notFound = info.TypeName == "System.IO.FileNotFoundException" &&
                          (SameText(info.FileName, key) || StartsText(key + ",", info.FileName) ||
                           LowerCase(info.Message).find(LowerCase("'" + key + "'")) != std::string::npos);
    if (notFound) {
      const std::string versions = VersionsHolding(name);
      if (!versions.empty())
        throw e.Clone("Assembly " + key + " is only available under CLR version(s) " + versions +
                      ". To change your CLR version, go to Tools->Options->Dot Net Tools->CLR Hosting (the machine-wide "
                      "option file, [CLRHOST] HostedFrameworkVersion).");
    }
    throw e.Clone();
  }
}

std::string TKWAssemblyCache::VersionsHolding(const std::string& name) const {
  const std::string dll = fs::path(name).replace_extension(".dll").filename().string();
  const fs::path base = fs::path(FApplicationBase) / "ActionDefs" / "Assemblies";
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!it->is_directory(ec) || entry == "1.0") continue;
    if (fs::exists(it->path() / dll, ec)) found.push_back(entry);
  }
  std::sort(found.begin(), found.end());
  std::string joined;
  for (const auto& f : found) joined += (joined.empty() ? "" : ", ") + f;
  return joined;
}

void TKWAssemblyCache::UnloadDomain() {
  MonoDomain* domain = nullptr;
  {
    std::lock_guard guard(FLock);
    if (!FDomain || !FUseCustomAppDomain) return;
    // An entry may remove itself while it is told.
    for (size_t i = 0; i < FUnloadNotifyList.size(); ++i) {
      IAppDomainUnloadNotify* notify = FUnloadNotifyList[i];
      notify->NotifyUnloadPending();
      if (i < FUnloadNotifyList.size() && FUnloadNotifyList[i] != notify) --i;
    }
    FAssemblies.clear();
    domain = FDomain;
    FDomain = nullptr;
  }
  // Outside the lock: unbinding waits for calls that are still running.
  TClrBridge::Unbind(domain);
  CLRHost()->UnloadDomain(domain);
}

void TKWAssemblyCache::Reset() {
  std::lock_guard guard(FLock);
  FAssemblies.clear();
  FDomain = nullptr;
}

void TKWAssemblyCache::BuildFinished() {
  if (!FUseCustomAppDomain) return;
  auto options = CLROptions();
  if (options && options->GetUnloadOnBuildEnd()) UnloadDomain();
}

void TKWAssemblyCache::AddUnloadNotify(IAppDomainUnloadNotify* notify) {
  std::lock_guard guard(FLock);
  FUnloadNotifyList.push_back(notify);
}

void TKWAssemblyCache::RemoveUnloadNotify(IAppDomainUnloadNotify* notify) {
  std::lock_guard guard(FLock);
  auto it = std::find(FUnloadNotifyList.begin(), FUnloadNotifyList.end(), notify);
  if (it != FUnloadNotifyList.end()) FUnloadNotifyList.erase(it);
}

std::shared_ptr<IAssemblyCache> CoreAssemblyCache() {
  // Kept to the end of the process: actions and the run time's threads may still reach it while
  // static objects are destroyed at exit.
  static const auto* cache = new std::shared_ptr<IAssemblyCache>([] {
    auto made = std::make_shared<TKWAssemblyCache>(GetUseCustomAppDomain());
    std::weak_ptr<IAssemblyCache> weak = made;
    TClrBridge::SetOnDomainUnloaded([weak] {
      if (auto c = weak.lock()) c->Reset();
    });
    return std::shared_ptr<IAssemblyCache>(made);
  }());
  return *cache;
}

} // namespace Orvel
