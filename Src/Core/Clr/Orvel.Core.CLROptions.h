#pragma once
// The .NET hosting options (machine-wide option file, section "CLRHOST"): the framework version
// offered to callers, whether .NET code runs in a domain of its own, and whether that domain is
// unloaded at the end of each build.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct IKWCLROptions : virtual IInterface {
  ORVEL_INTERFACE(IKWCLROptions);
  ~IKWCLROptions() override;
  virtual std::string GetHostedFrameworkVersion() const = 0;
  virtual void SetHostedFrameworkVersion(const std::string& value) = 0;
  virtual TKWOptionsObject* GetImplementation() = 0;
  virtual bool GetUseCustomAppDomain() const = 0;
  virtual void SetUseCustomAppDomain(bool value) = 0;
  virtual bool GetUnloadOnBuildEnd() const = 0;
  virtual void SetUnloadOnBuildEnd(bool value) = 0;
};

class TKWCLROptions : public TKWOptionsObjectOf<TKWCLROptions>, public virtual IKWCLROptions {
public:
  static std::string GetName() { return ".NET Framework Version"; }
  static std::string GetCategory() { return "Kilnworth"; }
  std::string GetOptionKey() const override { return "CLRHOST"; }
  TKWOptionsObject* GetImplementation() override { return this; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;

  std::string GetHostedFrameworkVersion() const override { return Get(FHostedFrameworkVersion); }
  void SetHostedFrameworkVersion(const std::string& value) override { Set(FHostedFrameworkVersion, value); }
  bool GetUseCustomAppDomain() const override { return Get(FCustomAppDomain); }
  void SetUseCustomAppDomain(bool value) override { Set(FCustomAppDomain, value); }
  bool GetUnloadOnBuildEnd() const override { return Get(FUnloadOnBuildEnd); }
  void SetUnloadOnBuildEnd(bool value) override { Set(FUnloadOnBuildEnd, value); }

private:
  std::string FHostedFrameworkVersion = "4.0";
  bool FCustomAppDomain = true;
  bool FUnloadOnBuildEnd = false;
};

namespace CLROptionsUnit {
// Registers the option object with the options service (icon "DOTNETOPT").
void Register(bool isIDE);
} // namespace CLROptionsUnit

// The registered option object, or none.
std::shared_ptr<IKWCLROptions> CLROptions();
// The version the hosting code always hosts.
std::string GetHostedVersion();
// "UseCustomAppDomain" of "CLRHOST", read from the machine-wide option file under its file lock
// (default true), without the options service.
bool GetUseCustomAppDomain();

} // namespace Orvel
