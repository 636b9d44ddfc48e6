#pragma once
// The editor's pages of the compile action as headless page models: the edit-frame base through
// which the Project page keeps the others in step, the Project, Compiler, Version Info, Resource
// Compiler and Platform SDK pages, and the three-state compiler-warnings dialog.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/ProjectObjects/Orvel.VersionInfo.h"
#include "Forms/KWPathEditor.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"
#include "Packages/KWDelphiW32/ResourceUtils.h"

namespace Orvel {

class TCustomDelphiCompilerAction;

// The browse buttons of the package's pages: each is a command, enabled while its edit is, that
// asks the host UI services for a file, a folder or a path list and writes what the user picked
// into the edit; a cancel changes nothing. `action` gives the edited action (null on option
// pages), through which the current text is expanded before browsing.
using TPageAction = std::function<std::shared_ptr<IKWAction>()>;
void AddFileBrowseCommand(TKWControlModel& page, const std::string& command, const std::string& edit,
                          TPageAction action, const std::string& filter, const std::string& title,
                          const std::string& defaultExt = "");
void AddFolderBrowseCommand(TKWControlModel& page, const std::string& command, const std::string& edit,
                            TPageAction action, const std::string& title);
// The path-list editor: `caption` is the window's, `title` the list's.
void AddPathListCommand(TKWControlModel& page, const std::string& command, const std::string& edit, TPageAction action,
                        const std::string& caption, const std::string& title, const std::string& filePattern = "",
                        KWForms::TKWPathEditOptions options = KWForms::poSelectDir, bool hideBrowse = false);
// The edited action's text expanded; empty when it does not expand.
std::string ExpandedOrEmpty(const std::shared_ptr<IKWAction>& action, const std::string& text);

struct IKWDelphiEditFrame : virtual IInterface {
  ORVEL_INTERFACE(IKWDelphiEditFrame);
  static constexpr const char* kIID = "{AC13D949-8327-4DD6-A636-2B50158CC374}";
  virtual void RegenerateManifestFile(const std::string& projectFile) = 0;
  virtual void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) = 0;
  virtual void DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string& configName,
                                   bool mustReload) = 0;
  virtual void DelphiPlatformChange(TPlatform newPlatform, TPlatform oldPlatform, bool mustReload) = 0;
  virtual void DelphiConfigChange(const std::string& configName, bool mustReload) = 0;
  virtual void SettingsSourceChanged(TKWUseProjectSettings settings) = 0;
};

// A page of one of the package's actions, its controls bound to published properties by name.
class TKWDelphiActionPage : public TObject, public TKWPageModel {
  ORVEL_CLASS(TKWDelphiActionPage, TObject)
public:
  explicit TKWDelphiActionPage(std::string caption) : FCaption(std::move(caption)) {}
  ~TKWDelphiActionPage() override;
  std::string PageName() override { return FCaption; }

protected:
  // A drop-down whose item index is the property's ordinal; `fallback` when nothing is selected.
  void BindIndex(const std::string& control, const std::string& property, std::vector<std::string> items,
                 int fallback = 0);
  // The edited action, for the browse buttons.
  TPageAction EditedAction() {
    return [this] { return Action(); };
  }

  std::string FCaption;
};

// The base of the compile action's pages. A page whose setting group comes from the project file
// disables every control that was enabled and gives back exactly those when it no longer does.
class TKWDelphiEditFrame : public TKWDelphiActionPage, public virtual IKWDelphiEditFrame {
  ORVEL_CLASS(TKWDelphiEditFrame, TKWDelphiActionPage)
public:
  explicit TKWDelphiEditFrame(std::string caption);
  ~TKWDelphiEditFrame() override;
  // The editor holding the action's pages; the pages reach each other through it.
  void SetPageOwner(const std::shared_ptr<IPropertyPageOwner>& owner) { FOwner = owner; }

  virtual TKWUseProjectSettings GetFrameSettingType() const = 0;
  virtual void DoUpdateState() {}
  void RegenerateManifestFile(const std::string&) override {}
  void DelphiVersionChange(TCompilerVersion, TPlatform, const std::string&, bool) override {}
  void DelphiPlatformChange(TPlatform, TPlatform, bool) override {}
  void DelphiConfigChange(const std::string&, bool) override {}
  void SettingsSourceChanged(TKWUseProjectSettings settings) override;

protected:
  TCustomDelphiCompilerAction* Delphi() const;
  void ForEachEditFrame(const std::function<void(IKWDelphiEditFrame&)>& call);

  std::vector<std::string> FDisabledByMe;
  std::weak_ptr<IPropertyPageOwner> FOwner;
};

// The compile action's first page. Its two timers are deferred calls the host (or a test) fires.
// The icon preview "IconDisplay" shows the icon file its text names, the images in IconPicture();
// a file that does not load leaves it empty.
class TDelphiProjectPage : public TKWDelphiEditFrame, public virtual IPropertyPageActivate {
  ORVEL_CLASS(TDelphiProjectPage, TKWDelphiEditFrame)
public:
  TDelphiProjectPage();
  void OnPageActivate() override { SetFocus("txtProjectFile"); }
  void OnPageDeActivate() override {}
  // The configuration as the action expands it; what a version change tells the other pages.
  std::string GetConfigName() const;
  TKWUseProjectSettings GetFrameSettingType() const override { return 0; }
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  bool Validate() override;

  bool StatusTimerPending() const { return FStatusPending; }
  bool ProjectLoadTimerPending() const { return FProjectLoadPending; }
  void FireStatusTimer();
  void FireProjectLoadTimer();
  TKWUseProjectSettings UseProjectSettings() const { return FUseProjectSettings; }
  const std::vector<TIconImage>& IconPicture() const { return FIcon; }
  const std::vector<int>& VersionOrdinals() const { return FVersions; }
  // The configurations a .dproj names (none for a .bdsproj); raises "Error loading project
  // settings file : " when it does not parse.
  static std::vector<std::string> LoadProjectConfigurations(const std::string& settingsFile, TCompilerVersion version);

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void SettingsSourceStep();
  void VersionChangeStep();
  void FillPlatforms(TCompilerVersion version, int keep);
  void LoadProject();
  void UpdateLoadSettingsButton();
  void BrowseProject();
  // Loads the icon into the preview; on failure the preview is empty and hidden and, with an
  // `errorPrefix`, the reason is shown after it.
  bool ShowIcon(const std::string& file, const char* errorPrefix);
  void ClearPreview();
  // A chosen settings file replaced, when the user agrees, by the project beside it.
  static std::string ValidatePackageOrProgramFile(const std::string& file);
  void DoLoadConfigNames(const std::string& requested);
  void LoadProjectSettings();
  void RegenerateManifest();
  std::string FDofName, FProjName;
  TCompilerVersion SelectedVersion() const;
  TPlatform SelectedPlatform() const;

  std::vector<int> FVersions, FPlatforms;
  TCompilerVersion FCompilerVersion = Delphi7;
  TPlatform FPlatform = Win32;
  TKWUseProjectSettings FUseProjectSettings = 0;
  bool FLoading = false, FStatusPending = false, FProjectLoadPending = false;
  std::string FResFileName;
  std::vector<TIconImage> FIcon;
};

// "DelphiCompilerWarnings.txt" beside the host program: "NAME=Description|digit" lines.
void SetCompilerWarningsFile(const std::string& fileName);
std::string CompilerWarningsFile();

class TDelphiCompilerFrame : public TKWDelphiEditFrame, public virtual IPropertyPageActivate {
  ORVEL_CLASS(TDelphiCompilerFrame, TKWDelphiEditFrame)
public:
  // Raises when the warning list cannot be read.
  TDelphiCompilerFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return SettingBit(usCompiler); }
  void DoUpdateState() override;
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  void DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string& configName,
                           bool mustReload) override;
  void OnPageActivate() override;
  void OnPageDeActivate() override {}
  // The page's copy of the action's CompilerWarnings.
  const TStringList& Warnings() const { return FWarnings; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void ShowOptions(const IDelphiCompilerOptions& options);
  void AlignmentRule();
  TStringList FWarningList, FWarnings;
  TCompilerVersion FVersion = Delphi7;
};

// The three-state warnings dialog. Control "grdWarnings" lists the descriptions; each row's
// value is "False", "True" or "Error" (SetValue and Value). Commands "Defaults", "OK", "Cancel".
class TDelphiCompilerWarningsForm : public TKWPresenter {
public:
  TDelphiCompilerWarningsForm(const std::string& caption, int helpContext, const TStringList& changed,
                              const TStringList& warnings);
  int RowOf(const std::string& name) const;
  void SetValue(int row, const std::string& value) { FValues[static_cast<size_t>(row)] = value; }
  const std::string& Value(int row) const { return FValues[static_cast<size_t>(row)]; }
  // Drawn bold in navy: the value differs from the default.
  bool IsChanged(int row) const;
  // Lines in the loaders' form ("-w^NAME=2") for the values that differ from their defaults.
  TStringList Changed() const;

private:
  void LoadDefaults();
  std::vector<std::string> FNames, FDefaults, FValues;
};

// True after OK, with `changed` replaced.
bool DisplayWarningsForm(const std::string& caption, int helpContext, TStringList& changed, const TStringList& warnings);

class TDelphiLinkerFrame : public TKWDelphiEditFrame {
  ORVEL_CLASS(TDelphiLinkerFrame, TKWDelphiEditFrame)
public:
  TDelphiLinkerFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return SettingBit(usLinker); }
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  void DelphiVersionChange(TCompilerVersion version, TPlatform, const std::string&, bool) override;
  // Shows each refused number in an error box.
  bool Validate() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Show(const IDelphiCompilerOptions& options);
  TCompilerVersion FVersion = Delphi7;
};

class TDelphiDirFrame : public TKWDelphiEditFrame, public virtual IPropertyPageActivate {
  ORVEL_CLASS(TDelphiDirFrame, TKWDelphiEditFrame)
public:
  TDelphiDirFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return SettingBit(usDirectories); }
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  void DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string&, bool mustReload) override;
  void DelphiPlatformChange(TPlatform newPlatform, TPlatform oldPlatform, bool mustReload) override;
  void DoUpdateState() override;
  void OnPageActivate() override;
  void OnPageDeActivate() override {}
  void OnShowHint(std::string& hint) override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Show(const IDelphiCompilerOptions& options, bool withLibraryPath);
  void SwapLibraryPath(TCompilerVersion oldVersion, TPlatform oldPlatform);
  void FrameworkRule();
  TCompilerVersion FVersion = Delphi7;
  TPlatform FPlatform = Win32;
  bool FFilling = false;
};

class TCBuilderOutputFrame : public TKWDelphiEditFrame {
  ORVEL_CLASS(TCBuilderOutputFrame, TKWDelphiEditFrame)
public:
  TCBuilderOutputFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return SettingBit(usLinker); }
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  void DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string&, bool) override;
  void DelphiPlatformChange(TPlatform newPlatform, TPlatform, bool) override;
  void DoUpdateState() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Show(const IDelphiCompilerOptions& options);
  TCompilerVersion FVersion = Delphi7;
  TPlatform FPlatform = Win32;
};

class TDelphiVersionInfoFrame : public TKWDelphiEditFrame, public virtual IWritableVersionInformation {
  ORVEL_CLASS(TDelphiVersionInfoFrame, TKWDelphiEditFrame)
public:
  TDelphiVersionInfoFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return SettingBit(usVersionInfo); }
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  void DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string& configName,
                           bool) override;
  void DelphiConfigChange(const std::string& configName, bool) override { FConfig = configName; }
  // The grid's rows as "key=value" lines.
  std::vector<std::pair<std::string, std::string>>& Keys() { return FKeys; }
  void EditNumber(const std::string& control, int value);

  // ---- IWritableVersionInformation: the page itself takes what a filer reads.
  void SetMajorVersion(int v) override { SetText("spMajorVer", std::to_string(v)); }
  void SetMinorVersion(int v) override { SetText("spMinorVer", std::to_string(v)); }
  void SetReleaseVersion(int v) override { SetText("spReleaseVer", std::to_string(v)); }
  void SetBuildVersion(int v) override { SetText("spBuildNo", std::to_string(v)); }
  void SetProductVersion(const std::string&) override {}
  void SetIsDebugFlag(bool v) override { SetChecked("cbDebugBuild", v); }
  void SetIsPrivateFlag(bool v) override { SetChecked("cbPrivateBuild", v); }
  void SetIsPreReleaseFlag(bool v) override { SetChecked("cbPreRelease", v); }
  void SetIsSpecialFlag(bool v) override { SetChecked("cbSpecialBuild", v); }
  void SetIsDLLFileType(bool v) override { SetChecked("cbDLL", v); }
  void SetIsDriverFileType(bool) override {}
  void SetIsVXDFileType(bool) override {}
  void SetFileSubType(uint32_t) override {}
  void SetLocale(int v) override;
  void SetCodePage(int v) override { SetText("txtCodePage", std::to_string(v)); }
  void SetVersionInfoKeys(const std::string& text) override;
  void SetIncludeCompileDate(bool v) override { SetChecked("chkIncludeDate", v); }
  void SetLinkFileAndProductVersion(bool v) override { SetChecked("cbLinkProductVersion", v); }
  void SetAutoUpdateFileVersionString(bool v) override { SetChecked("cbAutoUpdateFileVersion", v); }
  void SetAutoUpdateProductVersionString(bool v) override { SetChecked("cbAutoUpdateProductVersion", v); }
  void SetAutoIncBuild(bool v) override { SetChecked("cbIncBuildNum", v); }
  void SetIncludeVerInfo(bool v) override { SetChecked("cbIncludeVerInfo", v); }
  void SetProductVersionString(const std::string& v) override { SetVersionInfoKey("ProductVersion", v); }
  void SetFileVersionString(const std::string& v) override { SetVersionInfoKey("FileVersion", v); }
  void SetVersionInfoKey(const std::string& name, const std::string& value) override;
  void RemoveVersionInfoKey(const std::string&) override {}

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void UpdateFileVersionKey();
  void LocaleLabel();
  void EnablingRules();
  // The type of the project's property set of that name; empty when there is none.
  std::string PropertySetType(const std::string& name) const;
  std::vector<std::pair<std::string, std::string>> FKeys;
  // The project's property sets of every kind: name and type.
  std::vector<std::pair<std::string, std::string>> FPropertySets;
  std::vector<int> FLocales;
  TCompilerVersion FVersion = Delphi7;
  TPlatform FPlatform = Win32;
  std::string FConfig;
};

class TDelphiResourceCompilerFrame : public TKWDelphiEditFrame {
  ORVEL_CLASS(TDelphiResourceCompilerFrame, TKWDelphiEditFrame)
public:
  TDelphiResourceCompilerFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return 0; }
  void LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions& settings) override;
  void RegenerateManifestFile(const std::string& projectFile) override;
  void DelphiVersionChange(TCompilerVersion version, TPlatform, const std::string&, bool) override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TPlatformSDKFrame : public TKWDelphiEditFrame {
  ORVEL_CLASS(TPlatformSDKFrame, TKWDelphiEditFrame)
public:
  TPlatformSDKFrame();
  TKWUseProjectSettings GetFrameSettingType() const override { return 0; }
  void LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions&) override {}
  void DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string&, bool) override;
  void DelphiPlatformChange(TPlatform newPlatform, TPlatform, bool) override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  TCompilerVersion FVersion = Delphi7;
  TPlatform FPlatform = Win32;
};

// The languages of the system that have a Windows locale number, by English name.
struct TSystemLanguage {
  std::string Name;
  int Id = 0;
};
const std::vector<TSystemLanguage>& SystemLanguages();

} // namespace Orvel
