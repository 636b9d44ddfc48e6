#pragma once
// The editor's pages of the disc-burning actions and options, as headless page models, and the
// dialog that defines a burner alias from the recorders of the machine.
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.DesignSupport.ActionPage.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

namespace KWForms {
class TFileSelectionList;
}

// A combo's items: every alias of the options, in order.
void PopulateCmbWithBurnerAliases(TKWControlModel& page, const std::string& combo);
// A list's items: one line per selection, its selection text + " -> " + its destination.
void DisplayFileSelections(TKWControlModel& page, const std::string& list, KWForms::TFileSelectionList& selections);

// A page of an action with binding helpers over the action's published properties.
class TCDPage : public TKWActionPage {
  ORVEL_CLASS(TCDPage, TKWActionPage)
public:
  ~TCDPage() override;

protected:
  // The "Burner" combo: the aliases, the action's selected (none, or the first alias with
  // `firstWhenMissing`, when it is not defined); written back is the combo's text.
  void BindBurner(bool firstWhenMissing);
  // A combo whose item index is an enumeration's value.
  void BindIndex(const std::string& control, const std::string& property, std::vector<std::string> items);
  // The boot-image edit with its browse button.
  void AddBootImage();
};

class TBurnCDFrame : public TCDPage {
  ORVEL_CLASS(TBurnCDFrame, TCDPage)
public:
  TBurnCDFrame();
  ~TBurnCDFrame() override;
};

class TCDFileSelectionFrame : public TCDPage {
  ORVEL_CLASS(TCDFileSelectionFrame, TCDPage)
public:
  TCDFileSelectionFrame();
  ~TCDFileSelectionFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void EditList();
  std::unique_ptr<KWForms::TFileSelectionList> FSelections;
};

class TCreateISOFrame : public TCDPage {
  ORVEL_CLASS(TCreateISOFrame, TCDPage)
public:
  TCreateISOFrame();
  ~TCreateISOFrame() override;
};

class TBurnISOFrame : public TCDPage {
  ORVEL_CLASS(TBurnISOFrame, TCDPage)
public:
  TBurnISOFrame();
  ~TBurnISOFrame() override;
};

class TCheckDiscFrame : public TCDPage {
  ORVEL_CLASS(TCheckDiscFrame, TCDPage)
public:
  TCheckDiscFrame();
  ~TCheckDiscFrame() override;
};

class TEraseCDRWFrame : public TCDPage {
  ORVEL_CLASS(TEraseCDRWFrame, TCDPage)
public:
  TEraseCDRWFrame();
  ~TEraseCDRWFrame() override;
};

// "Define Alias for CD Burner": the machine's recorders by burner string, and the alias.
class TDefineAliasForm : public TKWPresenter {
public:
  TDefineAliasForm();
  // The recorders listed; the combo selects `burner` when it is one of them.
  void SetBurner(const std::string& burner);

private:
  void Ok();
};

// The option page "CD/DVD Burning": rows "alias [burner]", the debug flag and the size limit.
class TCDOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TCDOptionsFrame, TObject)
public:
  TCDOptionsFrame();
  ~TCDOptionsFrame() override;
  std::string GetPageName() override { return "CD/DVD Burning"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}

  // The alias and burner string of a row.
  static void SplitRow(const std::string& row, std::string& alias, std::string& burner);
};

// The pages of each action.
std::vector<TKWActionPageRow> CDActionPageRows();

} // namespace Orvel
