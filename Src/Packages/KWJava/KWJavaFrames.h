#pragma once
// The editor's pages of the Java package, as headless page models: the compile action's
// "Options" and "Custom Settings" pages with the hosted Jikes and Borland settings pages, the JDK
// option page, the Ant location page and the Ant action's two pages.
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Packages/KWJava/KWJDKOptions.h"
#include "Packages/KWJava/KWJavaCompilerSupport.h"

namespace Orvel::KWJava {

class TCustomJavaCompilerAction;

// The "Custom Settings" page as the "Options" page tells it about a change of compiler.
struct IKWJavaCustomFrame : virtual IInterface {
  ORVEL_INTERFACE(IKWJavaCustomFrame);
  ~IKWJavaCustomFrame() override;
  virtual void CompilerChanged(const std::string& compilerName) = 0;
  virtual void ReReadSettings(const std::shared_ptr<IKWAction>& action) = 0;
};

class TKWJavaCompFrame : public TObject, public TKWPageModel {
  ORVEL_CLASS(TKWJavaCompFrame, TObject)
public:
  TKWJavaCompFrame();
  ~TKWJavaCompFrame() override;
  std::string PageName() override { return "Options"; }
  // The editor that hosts the pages; the "Custom Settings" page is found among its pages.
  void SetPageOwner(const std::shared_ptr<IPropertyPageOwner>& owner) { FOwner = owner; }
  const std::string& CurrentCompiler() const { return FCurrentCompiler; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void JDKChanged();
  std::shared_ptr<IKWJavaCustomFrame> CustomFrame() const;
  std::weak_ptr<IPropertyPageOwner> FOwner;
  std::string FCurrentCompiler;
};

class TKWJavaCustFrame : public TObject, public TKWPageModel, public virtual IKWJavaCustomFrame {
  ORVEL_CLASS(TKWJavaCustFrame, TObject)
public:
  TKWJavaCustFrame();
  ~TKWJavaCustFrame() override;
  std::string PageName() override { return "Custom Settings"; }
  void CompilerChanged(const std::string& compilerName) override;
  void ReReadSettings(const std::shared_ptr<IKWAction>& action) override;
  // The hosted settings page; none when the compiler has no custom options.
  const std::shared_ptr<IKWJavaCompilerSettingsPage>& SettingsPage() const { return FPage; }
  const std::shared_ptr<IKWJavaCompilerSettings>& Settings() const { return FSettings; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void ShowSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings);
  std::shared_ptr<IKWJavaCompilerSettings> FSettings;
  std::shared_ptr<IKWJavaCompilerSettingsPage> FPage;
};

// A hosted settings page whose controls copy the published values of its settings class.
class TKWJavaSettingsPage : public TObject, public TKWControlModel, public virtual IKWJavaCompilerSettingsPage {
  ORVEL_CLASS(TKWJavaSettingsPage, TObject)
public:
  ~TKWJavaSettingsPage() override;
  void ReadSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) override;
  void WriteSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) override;
  void InitialisePage() override {}
  std::shared_ptr<IKWJavaCompilerSettings> Settings() const override { return FSettings; }
  void ReleaseSettings() override { FSettings.reset(); }
  const std::string& Heading() const { return FHeading; }

protected:
  // A check box or an edit (by caption) bound to a published property.
  void Bind(const std::string& caption, const std::string& property, bool checkBox);

private:
  struct TBinding {
    std::string Caption, Property;
    bool CheckBox;
  };
  std::vector<TBinding> FBindings;
  std::shared_ptr<IKWJavaCompilerSettings> FSettings;

protected:
  std::string FHeading;
};

class TKWJikesSettingFrame : public TKWJavaSettingsPage {
  ORVEL_CLASS(TKWJikesSettingFrame, TKWJavaSettingsPage)
public:
  TKWJikesSettingFrame();
  ~TKWJikesSettingFrame() override;
};

class TKWBCJSettingFrame : public TKWJavaSettingsPage {
  ORVEL_CLASS(TKWBCJSettingFrame, TKWJavaSettingsPage)
public:
  TKWBCJSettingFrame();
  ~TKWBCJSettingFrame() override;
};

std::shared_ptr<IKWJavaCompilerSettingsPage> NewJikesSettingFrame();
std::shared_ptr<IKWJavaCompilerSettingsPage> NewBCJSettingFrame();

// The JDK definitions: the page edits copies and writes them back as the new list.
class TKWJDKOptFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TKWJDKOptFrame, TObject)
public:
  TKWJDKOptFrame();
  ~TKWJDKOptFrame() override;
  std::string GetPageName() override { return ""; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>& owner) override;
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
  const std::vector<TJDKInfoRef>& Copies() const { return FJDKs; }

private:
  TJDKInfoRef Selected() const;
  void ShowSelected();
  void ShowList();
  void ClassPathChanged(std::vector<std::string> entries, int selected);
  std::vector<TJDKInfoRef> FJDKs;
};

class TAntOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TAntOptionsFrame, TObject)
public:
  TAntOptionsFrame();
  ~TAntOptionsFrame() override;
  std::string GetPageName() override { return "Apache Ant"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

class TAntFrame : public TObject, public TKWPageModel {
  ORVEL_CLASS(TAntFrame, TObject)
public:
  TAntFrame();
  ~TAntFrame() override;
  std::string PageName() override { return "Ant Options"; }
};

class TAntLogFrame : public TObject, public TKWPageModel {
  ORVEL_CLASS(TAntLogFrame, TObject)
public:
  TAntLogFrame();
  ~TAntLogFrame() override;
  std::string PageName() override { return "Log Options"; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

} // namespace Orvel::KWJava
