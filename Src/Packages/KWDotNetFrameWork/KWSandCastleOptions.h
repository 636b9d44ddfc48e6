#pragma once
// The machine-wide Sandcastle options: where MRefBuilder.exe, BuildAssembler.exe and
// XslTransform.exe live. An empty path defaults, at each load, to the tool in
// $PROGRAMFILES/Sandcastle/ProductionTools/ when it is there.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct IKWSandCastleOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWSandCastleOptions);
  ~IKWSandCastleOptions() override;
  virtual std::string GetMRefBuilderPath() const = 0;
  virtual void SetMRefBuilderPath(const std::string& value) = 0;
  virtual std::string GetBuildAssemblerPath() const = 0;
  virtual void SetBuildAssemblerPath(const std::string& value) = 0;
  virtual std::string GetXslTransformPath() const = 0;
  virtual void SetXslTransformPath(const std::string& value) = 0;
};

class TKWSandCastleOptions : public TKWOptionsObjectOf<TKWSandCastleOptions>, public virtual IKWSandCastleOptions {
public:
  static std::string GetName() { return "SandCastle"; }
  static std::string GetCategory() { return ".Net Tools"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "SandCastle"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetMRefBuilderPath() const override { return Get(FMRefBuilder); }
  void SetMRefBuilderPath(const std::string& value) override { Change(FMRefBuilder, value); }
  std::string GetBuildAssemblerPath() const override { return Get(FBuildAssembler); }
  void SetBuildAssemblerPath(const std::string& value) override { Change(FBuildAssembler, value); }
  std::string GetXslTransformPath() const override { return Get(FXslTransform); }
  void SetXslTransformPath(const std::string& value) override { Change(FXslTransform, value); }

private:
  void Change(std::string& field, const std::string& value) {
    if (Get(field) != value) Set(field, value);
  }
  std::string FMRefBuilder, FBuildAssembler, FXslTransform;
};

std::shared_ptr<IKWSandCastleOptions> SandCastleOptions();

namespace KWSandCastleOptions {
void RegisterOptions(bool isIDE);
// The option page comes after the Sandcastle actions' pages.
void RegisterOptionPages(bool isIDE);
} // namespace KWSandCastleOptions

} // namespace Orvel
