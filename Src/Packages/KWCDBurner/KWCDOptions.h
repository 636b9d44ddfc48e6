#pragma once
// The disc-burning options (section "CDBurning" of the machine-wide option file): burner aliases
// and the default image size limit. Projects name a recorder by alias; each machine maps the
// alias to a burner string, the recorder's libburn address ("/dev/sr0", "stdio:/path"), one
// blank and its product name.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

struct IKWCDOptions : virtual IInterface {
  ORVEL_INTERFACE(IKWCDOptions);
  ~IKWCDOptions() override;
  virtual TKWOptionsObject* GetImplementation() = 0;
  virtual TStringList GetBurnerAliases() const = 0;
  virtual TStringList GetBurnerList() const = 0;
  virtual void SetBurnerAliases(const TStringList& value) = 0;
  virtual void SetBurnerList(const TStringList& value) = 0;
  virtual bool GetCaptureAllDebugMsgs() const = 0;
  virtual void SetCaptureAllDebugMsgs(bool value) = 0;
  virtual int GetDefaultMaxImageSize() const = 0;
  virtual void SetDefaultMaxImageSize(int value) = 0;
};

class TKWCDOptions : public TKWOptionsObjectOf<TKWCDOptions>, public virtual IKWCDOptions {
public:
  static std::string GetName() { return "CD/DVD Burning"; }
  static std::string GetCategory() { return "Other"; }
  TKWOptionType GetOptionType() const override { return ktMachine; }
  std::string GetOptionKey() const override { return "CDBurning"; }
  TKWOptionsObject* GetImplementation() override { return this; }
  void LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) override;
  void SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) override;

  TStringList GetBurnerAliases() const override { return Get(FBurnerAliases); }
  TStringList GetBurnerList() const override { return Get(FBurnerList); }
  void SetBurnerAliases(const TStringList& value) override;
  void SetBurnerList(const TStringList& value) override;
  bool GetCaptureAllDebugMsgs() const override { return Get(FCaptureAllDebugMsgs); }
  void SetCaptureAllDebugMsgs(bool value) override { Set(FCaptureAllDebugMsgs, value); }
  int GetDefaultMaxImageSize() const override { return Get(FDefaultMaxImageSize); }
  void SetDefaultMaxImageSize(int value) override { Set(FDefaultMaxImageSize, value); }

private:
  bool FCaptureAllDebugMsgs = false;
  int FDefaultMaxImageSize = 640;
  TStringList FBurnerAliases;
  TStringList FBurnerList;
};

// The registered options; nothing before the package registered them.
std::shared_ptr<IKWCDOptions> CDOptions();
void RegisterCDOptions();

// The burner string of an alias, or one of the two error texts below.
std::string AliasToBurner(const std::string& alias);
extern const char* const kNoAliasSelected;
extern const char* const kAliasNotFoundPrefix;

} // namespace Orvel
