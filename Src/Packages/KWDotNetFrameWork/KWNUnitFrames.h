#pragma once
// The NUnit pages as headless page models: "NUnit Files", "NUnit Options" and the option page of
// the runner locations. The options page shows the controls of the chosen NUnit version only;
// every control is still read and written, so hidden settings stay in the action.
#include <memory>
#include <string>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"

namespace Orvel {

class TNUnitActionFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TNUnitActionFrame, TKWDotNetPropertyPage)
public:
  TNUnitActionFrame();
};

class TNUnitActionOptionFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TNUnitActionOptionFrame, TKWDotNetPropertyPage)
public:
  TNUnitActionOptionFrame();

private:
  void ReadFrameworks(IKWAction& action);
};

class TNUnitOptionsFrame : public TObject, public TKWControlModel, public virtual IKWOptionPage {
  ORVEL_CLASS(TNUnitOptionsFrame, TObject)
public:
  TNUnitOptionsFrame();
  std::string GetPageName() override { return {}; }
  void InitPage(const std::shared_ptr<IKWOptionPageOwner>&) override {}
  void ReadOptions(TKWOptionsObject* options) override;
  void WriteOptions(TKWOptionsObject* options) override;
  void OnPageActivate() override {}
};

} // namespace Orvel
