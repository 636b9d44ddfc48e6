#pragma once
// The editor's pages of the help-authoring actions, as headless page models: the settings page,
// the build-option list embedded in every output page, the output pages of each format and the
// option page with the tool's locations.
#include <memory>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageModel.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Packages/KWHelpAndManual3/KWHMBaseAction.h"

namespace Orvel::KWHelpAndManual3 {

class THM3Action;
class TKWHM4Action;

class THM3SettingsFrame : public TObject, public TKWPageModel {
  ORVEL_CLASS(THM3SettingsFrame, TObject)
public:
  THM3SettingsFrame();
  ~THM3SettingsFrame() override;
  std::string PageName() override { return "Options"; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void VersionChanged();
};

// The check list of build options. The version 3 list is fixed; the version 4+ list is built
// when add and remove are allowed, with the skin options when skins are supported, and takes
// custom build names.
class THMOptionsFrame : public TKWControlModel {
public:
  THMOptionsFrame();
  ~THMOptionsFrame() override;
  void SetAllowAddRemove(bool value);
  bool GetAllowAddRemove() const { return FAllowAddRemove; }
  // Set before SetAllowAddRemove.
  bool SupportsSkins = false;
  void SetOptions(int bits);
  int GetOptions() const;
  void SetStringOptions(const std::string& text);
  std::string GetStringOptions() const;
  // The item's index, appended checked or unchecked.
  int AddEx(const std::string& text, bool checked);
  void CheckAll();
  void UnCheckAll();

private:
  bool FAllowAddRemove = false;
};

// What one output page edits.
struct THMOutputPageRow {
  const char* PageName;
  const char* FrameName;
  const char* DefaultExt;
  const char* Filter;
  std::string TCustomHMAction::*File;
  int THM3Action::*HM3Options; // none: the page is not offered to the version 3 action
  std::string TKWHM4Action::*HM4Options;
  std::string TCustomHMAction::*Skin;     // version 4+ only
  std::string TCustomHMAction::*Template; // shown from creation (PDF) or for version 4+ (Docx)
  bool TemplateForBoth;
};

class THM3BaseOutputFrame : public TObject, public TKWPageModel {
  ORVEL_CLASS(THM3BaseOutputFrame, TObject)
public:
  THM3BaseOutputFrame();
  explicit THM3BaseOutputFrame(const THMOutputPageRow& row);
  ~THM3BaseOutputFrame() override;
  std::string PageName() override { return FRow ? FRow->PageName : ""; }
  std::string FrameName() const { return FRow ? FRow->FrameName : ""; }
  virtual std::string GetFilter() const { return FRow ? FRow->Filter : ""; }
  virtual std::string GetDefaultExtension() const { return FRow ? FRow->DefaultExt : ""; }
  THMOptionsFrame& HMOptions() { return FOptions; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Browse(const char* control, bool save);
  const THMOutputPageRow* FRow = nullptr;
  THMOptionsFrame FOptions;
  std::string FTemplateFilter = "Template Files(*.mnl)|*.mnl";
};

#define KWHM_OUTPUT_PAGE(Name)                     \
  class Name : public THM3BaseOutputFrame {        \
    ORVEL_CLASS(Name, THM3BaseOutputFrame)         \
  public:                                          \
    Name();                                        \
    ~Name() override;                              \
  };
KWHM_OUTPUT_PAGE(THM3WinHelpOutputFrame)
KWHM_OUTPUT_PAGE(THM3HTMLHelpOutputFrame)
KWHM_OUTPUT_PAGE(THM3MSHelp2OutputFrame)
KWHM_OUTPUT_PAGE(THM3BrowserHelpOutputFrame)
KWHM_OUTPUT_PAGE(THM3PDFOutputFrame)
KWHM_OUTPUT_PAGE(THM3ManualOutputFrame)
KWHM_OUTPUT_PAGE(THM3MMHelpOutputFrame)
KWHM_OUTPUT_PAGE(THM6EPubOuputFrame)
KWHM_OUTPUT_PAGE(THM7MobiOutputFrame)
KWHM_OUTPUT_PAGE(THM7DocxOutputFrame)
#undef KWHM_OUTPUT_PAGE

class TKWHM3OptFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TKWHM3OptFrame, TObject)
public:
  TKWHM3OptFrame();
  ~TKWHM3OptFrame() override;
  std::string GetPageName() override { return ""; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

// The pages of each action in registration order (the settings page first).
std::vector<const TClassInfo*> HM3ActionPages();
std::vector<const TClassInfo*> HM4ActionPages();

} // namespace Orvel::KWHelpAndManual3
