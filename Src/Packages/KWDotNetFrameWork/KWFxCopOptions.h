#pragma once
// The machine-wide FxCop option: where FxCopCmd.exe lives ("FxCopExe" in the "FxCop" section).
// An empty value is looked for in the registry store (the per-user install first) and kept once
// found; "$(FxCopDir)" in paths stands for that program's folder.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct IKWFxCopOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWFxCopOptions);
  ~IKWFxCopOptions() override;
  virtual std::string GetFxCopExe() = 0;
  virtual void SetFxCopExe(const std::string& value) = 0;
  virtual std::string ReplaceFxCopDir(const std::string& text) = 0;
};

class TKWFxCopOptions : public TKWOptionsObjectOf<TKWFxCopOptions>, public virtual IKWFxCopOptions {
public:
  static std::string GetName() { return "FxCop"; }
  static std::string GetCategory() { return ".Net Tools"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "FxCop"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetFxCopExe() override;
  void SetFxCopExe(const std::string& value) override;
  std::string ReplaceFxCopDir(const std::string& text) override;
  // FxCopCmd.exe as the registry store names it, or empty.
  static std::string Detect();

private:
  std::string FFxCopExe;
};

std::shared_ptr<IKWFxCopOptions> FxCopOptions();

namespace KWFxCopOptions {
void RegisterOptions(bool isIDE);
} // namespace KWFxCopOptions

} // namespace Orvel
