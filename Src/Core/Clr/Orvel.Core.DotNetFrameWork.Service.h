#pragma once
// The framework table and its records. The install root is the registry store's value "InstallRoot"
// of HKEY_LOCAL_MACHINE\Software\Microsoft\.NETFramework; without a value it is Mono's framework
// root. This process is 64-bit, so the 64-bit root is the same folder. Mono keeps its SDK tools
// beside the framework's, so an SDK folder that no entry resolves is the framework folder.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"

namespace Orvel {

struct IXMLDOMNode;
class TDotNetFrameWorkInfoService;

class TKWDotNetFrameWork : public virtual IKWDotNetFrameWork {
public:
  TKWDotNetFrameWork(const std::shared_ptr<IXMLDOMNode>& element, std::string location, std::string location64,
                     const TDotNetFrameWorkInfoService* owner);
  ~TKWDotNetFrameWork() override;
  std::string GetFrameWorkVersion() const override { return FFrameWorkVersion; }
  std::string GetFrameWorkLocation() const override { return FFrameWorkLocation; }
  std::string GetFrameWork64Location() const override { return FFrameWork64Location; }
  std::string GetSDKLocation() const override { return FSDKLocation; }
  std::string GetSDK64Location() const override { return FSDK64Location; }
  std::string GetCLRVersion() const override { return FCLRVersion; }
  std::string GetCustomActionDirectory() const override { return FCustomActionDir; }
  int GetFrameWorkVersionBigInt() const override { return FVersionInt; }
  std::string GetToolPath(const std::string& toolName, TKWDotNetToolType toolType,
                          TKWDotNetArchitectureVer architecture) const override;

private:
  std::string FFrameWorkVersion, FFrameWorkLocation, FFrameWork64Location, FBackupFramework;
  std::string FSDKLocation, FSDK64Location, FCLRVersion, FCustomActionDir;
  int FVersionInt = 0;
  const TDotNetFrameWorkInfoService* FOwner;
};

class TDotNetFrameWorkInfoService : public virtual IDotNetFrameWorkInfoService {
public:
  // The table beside the host program unless another is named.
  explicit TDotNetFrameWorkInfoService(std::string configFileName = {});
  ~TDotNetFrameWorkInfoService() override;
  int GetInstalledFrameWorkCount() const override;
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int index) const override;
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(const std::string& version) const override;
  std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() const override;
  void Refresh() override;

  std::string GetConfigFileName() const { return FConfigFileName; }
  // The root the table's folders are below, with a trailing delimiter (empty when none).
  static std::string InstallRoot();

private:
  std::string FConfigFileName;
  mutable std::mutex FLock;
  std::vector<std::shared_ptr<IKWDotNetFrameWork>> FFrameWorkList;
};

} // namespace Orvel
