#pragma once
// An IDE platform SDK file: its name, system root, library and framework paths.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IPlatformSDK : virtual IInterface {
  ORVEL_INTERFACE(IPlatformSDK);
  virtual std::string GetName() const = 0;
  virtual std::string GetFrameworkPaths() const = 0;
  virtual std::string GetLibPaths() const = 0;
  virtual std::string GetSystemRoot() const = 0;
};

class TPlatformSDK : public virtual IPlatformSDK {
public:
  // Raises "Error loading sdk file : " with the parser's reason, "Invalid sdk file - no name
  // element" or "Invalid sdk file - no sysroot element".
  static std::shared_ptr<IPlatformSDK> LoadFromFile(const std::string& fileName);

  std::string GetName() const override { return FName; }
  std::string GetFrameworkPaths() const override { return FFrameworkPaths; }
  std::string GetLibPaths() const override { return FLibPaths; }
  std::string GetSystemRoot() const override { return FSystemRoot; }

private:
  std::string FName, FSystemRoot, FLibPaths, FFrameworkPaths;
};

} // namespace Orvel
