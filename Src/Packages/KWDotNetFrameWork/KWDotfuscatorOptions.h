#pragma once
// The machine-wide options of two obfuscators: where Dotfuscator's and Demeanor's programs live.
// An empty stored path is looked for in the registry store when the options are read.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"

namespace Orvel {

// One tool path under the option key `D::GetName()`, stored as `D::kValueKey`; an empty stored
// path is looked for with `D::Detect()` when the options are read (without marking them modified).
template <class D>
class TKWToolPathOptions : public TKWOptionsObjectOf<D> {
public:
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return D::GetName(); }
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override {
    TKWOptionsObject::SaveOptions(writer);
    writer->WriteString(D::kValueKey, this->Get(FPath));
  }
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override {
    TKWOptionsObject::LoadOptions(reader);
    std::string path = reader->ReadString(D::kValueKey, "");
    if (path.empty()) path = D::Detect();
    std::lock_guard guard(this->Lock());
    FPath = path;
  }

protected:
  std::string Path() const { return this->Get(FPath); }
  void SetPath(const std::string& value) {
    if (this->Get(FPath) != value) this->Set(FPath, value);
  }

private:
  std::string FPath;
};

struct IKWDotfuscatorOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWDotfuscatorOptions);
  ~IKWDotfuscatorOptions() override;
  virtual std::string GetDotfuscatorExe() const = 0;
  virtual void SetDotfuscatorExe(const std::string& value) = 0;
};

class TKWDotfuscatorOptions : public TKWToolPathOptions<TKWDotfuscatorOptions>, public virtual IKWDotfuscatorOptions {
public:
  static std::string GetName() { return "Dotfuscator"; }
  static std::string GetCategory() { return ".Net Tools"; }
  static constexpr const char* kValueKey = "DotfuscatorExe";
  static std::string Detect();
  std::string GetDotfuscatorExe() const override { return Path(); }
  void SetDotfuscatorExe(const std::string& value) override { SetPath(value); }
};

struct IKWDemeanorOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWDemeanorOptions);
  ~IKWDemeanorOptions() override;
  virtual std::string GetDemeanorExe() const = 0;
  virtual void SetDemeanorExe(const std::string& value) = 0;
};

class TKWDemeanorOptions : public TKWToolPathOptions<TKWDemeanorOptions>, public virtual IKWDemeanorOptions {
public:
  static std::string GetName() { return "Demeanor"; }
  static std::string GetCategory() { return ".Net Tools"; }
  static constexpr const char* kValueKey = "DemeanorExe";
  static std::string Detect();
  std::string GetDemeanorExe() const override { return Path(); }
  void SetDemeanorExe(const std::string& value) override { SetPath(value); }
};

std::shared_ptr<IKWDotfuscatorOptions> DotfuscatorOptions();
std::shared_ptr<IKWDemeanorOptions> DemeanorOptions();

namespace KWDotfuscatorOptions {
void RegisterDotfuscatorOptions(bool isIDE);
void RegisterDemeanorOptions(bool isIDE);
} // namespace KWDotfuscatorOptions

} // namespace Orvel
