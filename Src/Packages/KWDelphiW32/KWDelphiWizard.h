#pragma once
// The "Change Delphi Compiler Version" wizard: one compiler version for every Delphi compile
// action and every resource compiler action of the project open in the host.
#include <memory>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.Presenter.h"
#include "Core/DesignSupport/Orvel.Core.WizardService.h"

namespace Orvel {

// Controls "lblDelphiCount", "lblResourceCount", "cboVersion"; commands "Ok" and "Cancel".
class TChangeDelphiVersionForm : public TKWPresenter {
public:
  TChangeDelphiVersionForm();
  const std::vector<int>& Versions() const { return FVersions; }

protected:
  void Showing() override;

private:
  void Apply();
  std::vector<std::shared_ptr<IKWAction>> FDelphiActions, FResourceActions;
  std::vector<int> FVersions;
};

class TDelphiChangeCompilerVersionWizard : public TObject, public virtual IWizard {
  ORVEL_CLASS(TDelphiChangeCompilerVersionWizard, TObject)
public:
  void Execute() override;
};

} // namespace Orvel
