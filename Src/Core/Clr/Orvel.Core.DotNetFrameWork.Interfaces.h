#pragma once
// What the engine knows of the .NET frameworks on the machine: the table DotNetConfig.xml beside
// the host, checked against the folders under the framework install root, and where each
// framework keeps its tools and SDK. The .NET tool actions ask it for every tool they start.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

enum TKWDotNetToolType { ttNone = 0, ttFramework = 1, ttSDK = 2, ttBoth = 3 };
enum TKWDotNetArchitectureVer { ta32 = 0, ta64 = 1 };

struct IKWManagedCompiler : virtual IInterface {
  ORVEL_INTERFACE(IKWManagedCompiler);
  ~IKWManagedCompiler() override;
};

struct IKWDotNetFrameWork : virtual IInterface {
  ORVEL_INTERFACE(IKWDotNetFrameWork);
  ~IKWDotNetFrameWork() override;
  virtual std::string GetFrameWorkVersion() const = 0;
  virtual std::string GetFrameWorkLocation() const = 0;
  virtual std::string GetFrameWork64Location() const = 0;
  virtual std::string GetSDKLocation() const = 0;
  virtual std::string GetSDK64Location() const = 0;
  virtual std::string GetCLRVersion() const = 0;
  virtual std::string GetCustomActionDirectory() const = 0;
  virtual int GetFrameWorkVersionBigInt() const = 0;
  // A framework tool missing from this framework's folder is looked for in its backup
  // framework's; an SDK tool is not checked.
  virtual std::string GetToolPath(const std::string& toolName, TKWDotNetToolType toolType,
                                  TKWDotNetArchitectureVer architecture) const = 0;
};

struct IDotNetFrameWorkInfoService : virtual IInterface {
  ORVEL_INTERFACE(IDotNetFrameWorkInfoService);
  ~IDotNetFrameWorkInfoService() override;
  virtual int GetInstalledFrameWorkCount() const = 0;
  virtual std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int index) const = 0;
  // Versions compare without regard to case.
  virtual std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(const std::string& version) const = 0;
  // The largest positive `integer`; the first on ties; none when no record has one.
  virtual std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() const = 0;
  virtual void Refresh() = 0;
};

// The process-wide service, filled on first use.
std::shared_ptr<IDotNetFrameWorkInfoService> DotNetFrameWorkInfoService();
// Puts another service in its place (none: the next use makes the standard one again).
void SetDotNetFrameWorkInfoService(std::shared_ptr<IDotNetFrameWorkInfoService> service);

// The digit before the first point and the one after it as a number ("v4.5.2" gives 45); a text
// that does not match converts as it stands, 0 when it is no number.
int VersionToBigInt(const std::string& version);

} // namespace Orvel
