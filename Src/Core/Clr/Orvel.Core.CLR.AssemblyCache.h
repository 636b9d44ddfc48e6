#pragma once
// The one application domain in which every .NET custom action, .NET-backed action and the
// managed bridge run, and the assemblies loaded into it, cached by name. Build threads load
// assemblies while the host unloads the domain: the cache's lock covers the domain, the list and
// the unload notifications.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Clr/Orvel.Core.CLRHost.Managed.h"

namespace Orvel {

struct IAppDomainUnloadNotify {
  virtual ~IAppDomainUnloadNotify() = default;
  // Just before the domain is unloaded: let go of every managed object.
  virtual void NotifyUnloadPending() = 0;
};

struct IAssemblyCache : virtual IInterface {
  ORVEL_INTERFACE(IAssemblyCache);
  ~IAssemblyCache() override;
  // InitDomain, then the domain or none.
  virtual MonoDomain* GetDomain() = 0;
  // A cached or newly loaded assembly; none without a domain or when the load gave nothing.
  // "Tools.dll" and "tools" are one key; a display name with a comma is the key as it stands.
  virtual TManagedRef GetAssembly(const std::string& name) = 0;
  virtual bool InitDomain() = 0;
  // Notifies every registered object, then unloads the custom domain; the next use makes a new
  // one. Nothing without a domain or with the default domain.
  virtual void UnloadDomain() = 0;
  // Forgets the domain and the assemblies without unloading (the run time reported it gone).
  virtual void Reset() = 0;
  virtual bool GetUseCustomAppDomain() = 0;
  virtual void BuildFinished() = 0;
  // Not reference-counted: an object removes itself before it goes.
  virtual void AddUnloadNotify(IAppDomainUnloadNotify* notify) = 0;
  virtual void RemoveUnloadNotify(IAppDomainUnloadNotify* notify) = 0;
};

class TKWAssemblyCache : public virtual IAssemblyCache {
public:
  // The application base is the host program's folder unless KW_CLR_APPLICATION_BASE names
  // another (tests point it at a folder of their own).
  explicit TKWAssemblyCache(bool useCustomAppDomain);
  ~TKWAssemblyCache() override;
  MonoDomain* GetDomain() override;
  TManagedRef GetAssembly(const std::string& name) override;
  bool InitDomain() override;
  void UnloadDomain() override;
  void Reset() override;
  bool GetUseCustomAppDomain() override { return FUseCustomAppDomain; }
  void BuildFinished() override;
  void AddUnloadNotify(IAppDomainUnloadNotify* notify) override;
  void RemoveUnloadNotify(IAppDomainUnloadNotify* notify) override;

  std::string GetApplicationBase() const;
  void SetApplicationBase(const std::string& folder);
  // How many domains this cache has made.
  int GetDomainCount() const;

private:
  TManagedRef LoadLocked(const std::string& name);
  // The CLR versions whose custom-action folder holds the assembly, joined by ", ".
  std::string VersionsHolding(const std::string& name) const;

  // Held across calls into the run time: build threads wait for it in a blocking region.
  mutable TRuntimeSafeRecursiveMutex FLock;
  MonoDomain* FDomain = nullptr;
  std::map<std::string, TManagedRef> FAssemblies; // lower-cased key
  std::vector<IAppDomainUnloadNotify*> FUnloadNotifyList;
  bool FUseCustomAppDomain;
  std::string FHostedVersion = "v4.0";
  std::string FApplicationBase;
  int FDomainCount = 0;
};

// The process-wide assembly cache.
std::shared_ptr<IAssemblyCache> CoreAssemblyCache();

} // namespace Orvel
