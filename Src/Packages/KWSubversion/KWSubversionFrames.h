#pragma once
// The editor's pages of the svn actions and options, as headless page models: the first page of
// each action, its switch page, the revision dialog, and the repository defaults of the options.
#include <functional>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.DesignSupport.ActionPage.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "KWSubversionConst.h"
#include "KWSubversionOptions.h"
#include "KWSubversionUtils.h"

namespace Orvel::KWSubversion {

// The revision dialog: HEAD, BASE, COMMITTED, PREV, a number or a date in braces; empty on Cancel.
std::string GetRevision(const std::string& revision);

// A page with its binding helpers over the action's published properties.
class TSubversionPage : public TKWActionPage {
  ORVEL_CLASS(TSubversionPage, TKWActionPage)
public:
  TSubversionPage() { FCaption = "Details"; }
  ~TSubversionPage() override;

protected:
  // A Revision edit whose button opens the revision dialog (with the current text or none).
  void AddRevision(bool withCurrent);
  // A button that opens the URL list dialog (list) or the URL builder on an edit's text; the
  // edit takes the answer only when the dialog was confirmed (with a valid URL). A guarded button
  // is off while its edit names a variable.
  void AddURLButton(const std::string& command, const std::string& edit, bool list, bool guard = false);
  // The file/folder list dialog, browsing both, relative to the page's work folder.
  void AddPathListButton(const std::string& command, const std::string& edit);
  // The folder dialog on the edit's text and the page's work folder.
  void AddFolderButton(const std::string& command, const std::string& edit, bool guard);
  // The core's folder browser, "Select Work Folder".
  void AddWorkFolderButton(const std::string& command, const std::string& edit);
  // The core's file browser on Targets, "Select Targets File".
  void AddTargetsButton();
  std::string WorkFolderText() const;

private:
  std::function<bool()> Guard(const std::string& edit, bool guard);
};

// The first page of an action: Path and Work folder, then the action's own controls.
class TSubversionBaseActionFrame : public TSubversionPage {
  ORVEL_CLASS(TSubversionBaseActionFrame, TSubversionPage)
public:
  TSubversionBaseActionFrame();
  ~TSubversionBaseActionFrame() override;
};

class TSubversionSwitchFrame : public TSubversionBaseActionFrame {
  ORVEL_CLASS(TSubversionSwitchFrame, TSubversionBaseActionFrame)
public:
  TSubversionSwitchFrame();
  ~TSubversionSwitchFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TSubversionInfoFrame : public TSubversionBaseActionFrame {
  ORVEL_CLASS(TSubversionInfoFrame, TSubversionBaseActionFrame)
public:
  TSubversionInfoFrame();
  ~TSubversionInfoFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

// The switch page: every general switch; each action's page hides what its action does not use.
class TSubversionBaseOptionFrame : public TSubversionPage {
  ORVEL_CLASS(TSubversionBaseOptionFrame, TSubversionPage)
public:
  TSubversionBaseOptionFrame();
  ~TSubversionBaseOptionFrame() override;

protected:
  void Show(std::initializer_list<const char*> controls);
};

// An options page whose controls copy option values by getter and setter.
class TSubversionOptionPage : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TSubversionOptionPage, TObject)
public:
  ~TSubversionOptionPage() override;
  std::string GetPageName() override { return FCaption; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}

protected:
  struct TOptionBinding {
    std::string Control;
    std::function<void(TKWControlModel&, TSubversionOptions&)> Read, Write;
  };
  void BindText(const std::string& control, std::string (TSubversionOptions::*get)() const,
                void (TSubversionOptions::*set)(const std::string&));
  void BindChecked(const std::string& control, bool (TSubversionOptions::*get)() const,
                   void (TSubversionOptions::*set)(const bool&));
  std::vector<TOptionBinding> FBindings;
  std::string FCaption;
};

class TSubversionOptionsFrame : public TSubversionOptionPage {
  ORVEL_CLASS(TSubversionOptionsFrame, TSubversionOptionPage)
public:
  TSubversionOptionsFrame();
  ~TSubversionOptionsFrame() override;
};

class TSubversionUtilityOptionsFrame : public TSubversionOptionPage {
  ORVEL_CLASS(TSubversionUtilityOptionsFrame, TSubversionOptionPage)
public:
  TSubversionUtilityOptionsFrame();
  ~TSubversionUtilityOptionsFrame() override;
};

class TSubversionRepositoryOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TSubversionRepositoryOptionsFrame, TObject)
public:
  TSubversionRepositoryOptionsFrame();
  ~TSubversionRepositoryOptionsFrame() override;
  std::string GetPageName() override { return "Repository Defaults"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>& owner) override;
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}

private:
  void MethodRule();
  void Refresh();
  int MethodIndex() const { return ItemIndex("cboMethod"); }
  std::shared_ptr<IKWSubversionURL> FURL;
};

// The page lists of the actions, in registration order, and of the options.
std::vector<TKWActionPageRow> ActionPageRows();
TOptionPages OptionPageClasses();

} // namespace Orvel::KWSubversion
