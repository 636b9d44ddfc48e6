#pragma once
// The editor's pages of the extras package's actions, as headless page models.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.DesignSupport.ActionPage.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// A page of an action with binding helpers over the action's published properties.
class TExtrasPage : public TKWActionPage {
  ORVEL_CLASS(TExtrasPage, TKWActionPage)
public:
  ~TExtrasPage() override;

protected:
  // A browse button that puts the chosen file into the edit; enabled with the edit.
  void AddBrowse(const std::string& command, const std::string& edit, std::string title, std::string filter) {
    AddFileBrowse(command, edit, std::move(title), std::move(filter), true);
  }
};

class TKitbenchEncryptPkgFrame : public TExtrasPage {
  ORVEL_CLASS(TKitbenchEncryptPkgFrame, TExtrasPage)
public:
  TKitbenchEncryptPkgFrame();
  ~TKitbenchEncryptPkgFrame() override;
};

class TDependencyFileFrame : public TExtrasPage {
  ORVEL_CLASS(TDependencyFileFrame, TExtrasPage)
public:
  TDependencyFileFrame();
  ~TDependencyFileFrame() override;
};

class TDependencyDateFrame : public TExtrasPage {
  ORVEL_CLASS(TDependencyDateFrame, TExtrasPage)
public:
  TDependencyDateFrame();
  ~TDependencyDateFrame() override;
  TDateTime ShownLastRun() const { return FLastRun; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void ShowLastRun(TDateTime value);
  TDateTime FLastRun = 0;
};

class TSpellCheckSourceFrame : public TExtrasPage {
  ORVEL_CLASS(TSpellCheckSourceFrame, TExtrasPage)
public:
  TSpellCheckSourceFrame();
  ~TSpellCheckSourceFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

class TSpellCheckOptionsFrame : public TExtrasPage {
  ORVEL_CLASS(TSpellCheckOptionsFrame, TExtrasPage)
public:
  TSpellCheckOptionsFrame();
  ~TSpellCheckOptionsFrame() override;
};

class TSpellCheckDictionaryFrame : public TExtrasPage {
  ORVEL_CLASS(TSpellCheckDictionaryFrame, TExtrasPage)
public:
  TSpellCheckDictionaryFrame();
  ~TSpellCheckDictionaryFrame() override;

private:
  std::string FLastAdded;
};

// In the order the registration adds them.
std::vector<TKWActionPageRow> ExtrasActionPageRows();

} // namespace Orvel
