#pragma once
// Text Find / Replace's "Behaviour" page: when the action fails on its match count, or where the
// count goes.
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageOwner.h"
#include "KWFilePages.h"

namespace Orvel {

class TTextFindBehaviourFrame : public TKWFilePage, public virtual IPropertyPageActivate, public virtual IPropertyPageOwned {
  ORVEL_CLASS(TTextFindBehaviourFrame, TKWFilePage)
public:
  TTextFindBehaviourFrame();
  ~TTextFindBehaviourFrame() override;
  void OnPageActivate() override { UpdateEnabling(); }
  void OnPageDeActivate() override {}
  // The "Matches" panel follows the owner's Find page.
  void SetPageOwner(const std::shared_ptr<IInterface>& owner) override { FOwner = owner; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  std::weak_ptr<IInterface> FOwner;
};

} // namespace Orvel
