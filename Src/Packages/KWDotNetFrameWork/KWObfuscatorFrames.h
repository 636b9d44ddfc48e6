#pragma once
// The obfuscator pages as headless page models: Dotfuscator's settings, Demeanor's settings and
// exclusions, XenoCode's settings and options (its pass phrase masked), and the three tools'
// option pages.
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"

namespace Orvel {

class TDotfuscatorFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TDotfuscatorFrame, TKWDotNetPropertyPage)
public:
  TDotfuscatorFrame();
};

class TDemeanorPEFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TDemeanorPEFrame, TKWDotNetPropertyPage)
public:
  TDemeanorPEFrame();
};

// Each listed item is a standard exclusion or a regular expression.
class TDemeanorExcludeFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TDemeanorExcludeFrame, TKWDotNetPropertyPage)
public:
  TDemeanorExcludeFrame();
  // Per item of "lvExclude": true for a regular expression.
  const std::vector<bool>& Kinds() const { return FRegular; }

private:
  bool AskUnlisted(const std::string& preset, std::string& value);
  std::vector<bool> FRegular;
};

class TXenoCodeFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TXenoCodeFrame, TKWDotNetPropertyPage)
public:
  TXenoCodeFrame();

private:
  int Version() const;
};

class TXenoCodeOptFrame : public TKWDotNetPropertyPage, public virtual IPropertyPageActivate {
  ORVEL_CLASS(TXenoCodeOptFrame, TKWDotNetPropertyPage)
public:
  TXenoCodeOptFrame();
  void OnPageActivate() override { UpdateEnabling(); }
  void OnPageDeActivate() override {}

private:
  DotNetPages::TMaskedBox FPassPhrase;
};

// The option page of one tool path.
class TObfuscatorPathOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TObfuscatorPathOptionsFrame, TObject)
public:
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void OnPageActivate() override {}

protected:
  void AddPath(const std::string& edit, const std::string& filter);
};

class TDotfuscatorOptionsFrame : public TObfuscatorPathOptionsFrame {
  ORVEL_CLASS(TDotfuscatorOptionsFrame, TObfuscatorPathOptionsFrame)
public:
  TDotfuscatorOptionsFrame();
  std::string GetPageName() override { return "Dotfuscator"; }
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
};

class TDemeanorOptionsFrame : public TObfuscatorPathOptionsFrame {
  ORVEL_CLASS(TDemeanorOptionsFrame, TObfuscatorPathOptionsFrame)
public:
  TDemeanorOptionsFrame();
  std::string GetPageName() override { return "Demeanor"; }
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
};

class TXenoCodeOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TXenoCodeOptionsFrame, TObject)
public:
  TXenoCodeOptionsFrame();
  std::string GetPageName() override { return "XenoCode"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
