#pragma once
// The machine-wide Robocopy option: where robocopy.exe lives ("Location" in the "Robocopy"
// section); an empty value stands for robocopy.exe in the system folder when that file is there.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

struct IKWRobocopyOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWRobocopyOptions);
  ~IKWRobocopyOptions() override;
  virtual std::string GetRobocopyPath() const = 0;
  virtual void SetRobocopyPath(const std::string& value) = 0;
};

class TKWRobocopyOptions : public TKWOptionsObjectOf<TKWRobocopyOptions>, public virtual IKWRobocopyOptions {
public:
  static std::string GetName() { return "Robocopy"; }
  static std::string GetCategory() { return "Archivers"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "Robocopy"; }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  std::string GetRobocopyPath() const override;
  void SetRobocopyPath(const std::string& value) override { Set(FRobocopyPath, value); }
  // robocopy.exe in the system folder when it exists, else empty.
  static std::string TryToFindRobocopyPath();

private:
  std::string FRobocopyPath;
};

// The registered option object (null before the package registered it).
std::shared_ptr<IKWRobocopyOptions> RobocopyOptions();

} // namespace Orvel
