#pragma once
// The machine-wide XenoCode options: one tool path per version (2004 to 2008) and the version new
// actions take. An empty path is looked for in the installer's assembly registrations; an unset
// version becomes the newest installed one on first use.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TXenoCodeVersion, XenoCode2004, XenoCode2005, XenoCode2006, XenoCode2007, XenoCode2008)

struct IKWXenoCodeOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWXenoCodeOptions);
  ~IKWXenoCodeOptions() override;
  // The path of a version's tool.
  virtual std::string GetXenoCodeExe(TXenoCodeVersion version) = 0;
  virtual void SetXenoCodeExe(TXenoCodeVersion version, const std::string& value) = 0;
  virtual TXenoCodeVersion GetXenoCodeVersion() = 0;
  virtual void SetXenoCodeVersion(TXenoCodeVersion value) = 0;
};

class TKWXenoCodeOptions : public TKWOptionsObjectOf<TKWXenoCodeOptions>, public virtual IKWXenoCodeOptions {
public:
  static std::string GetName() { return "XenoCode"; }
  static std::string GetCategory() { return ".Net Tools"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "XenoCode"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetXenoCodeExe(TXenoCodeVersion version) override;
  void SetXenoCodeExe(TXenoCodeVersion version, const std::string& value) override;
  TXenoCodeVersion GetXenoCodeVersion() override;
  void SetXenoCodeVersion(TXenoCodeVersion value) override;

private:
  std::string FExe[5];
  TXenoCodeVersion FVersion = XenoCode2007;
  bool FVersionSet = true;
};

std::shared_ptr<IKWXenoCodeOptions> XenoCodeOptions();

namespace KWXenoCodeOptions {
void RegisterOptions(bool isIDE);
} // namespace KWXenoCodeOptions

} // namespace Orvel
