#pragma once
// The FxCop pages as headless page models: "Targets", "Rules", "Options", "Types and Members",
// "Directories and Imports", and the "FxCop" option page. Every list of the action is edited as
// a list and stored as comma text; hints show "$(FxCopDir)" as the FxCop folder.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"

namespace Orvel {

// What the FxCop pages share: the list editor and the hints.
class TFxCopPage : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TFxCopPage, TKWDotNetPropertyPage)
public:
  void OnShowHint(std::string& hint) override;

protected:
  // A multi-select list over a comma-text property, with "<list>.<edit>" (the current item in an
  // input box; the edited item moves last) and "<list>.<remove>" (every selected item).
  void BindList(const std::string& list, const std::string& property, const std::string& edit = "&Edit...",
                const std::string& remove = "&Delete");
  // Appends a text the list does not hold yet (compared without regard to case) and selects it.
  void AddItem(const std::string& list, const std::string& text);
  // The "&Add" menu entries: "<list>.Files...", "<list>.Folder...", "<list>.Other...".
  void AddFilesEntry(const std::string& list, const std::string& filter, const std::string& defaultExt, bool multi);
  void AddFolderEntry(const std::string& list, const std::string& title, bool fromCurrentFolder);
  void AddOtherEntry(const std::string& list, const std::string& caption, const std::string& prompt);
};

#define KW_FXCOP_PAGE(Name)          \
  class Name : public TFxCopPage {   \
    ORVEL_CLASS(Name, TFxCopPage)    \
  public:                            \
    Name();                          \
  };

KW_FXCOP_PAGE(TFrameFxCopTargets)
KW_FXCOP_PAGE(TFrameFxCopRules)
KW_FXCOP_PAGE(TFrameFxCopOptions)
KW_FXCOP_PAGE(TFrameFxCopTypesAndMembers)
KW_FXCOP_PAGE(TFrameFxCopAdditional)

#undef KW_FXCOP_PAGE

class TFxCopOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TFxCopOptionsFrame, TObject)
public:
  TFxCopOptionsFrame();
  std::string GetPageName() override { return "FxCop"; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
