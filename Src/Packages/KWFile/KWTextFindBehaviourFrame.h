#pragma once
// Text Find / Replace's "Behaviour" page: when the action fails on its match count, or where the
// count goes.
#include "KWFilePages.h"

namespace Orvel {

class TTextFindBehaviourFrame : public TKWFilePage, public virtual IPropertyPageActivate {
  ORVEL_CLASS(TTextFindBehaviourFrame, TKWFilePage)
public:
  TTextFindBehaviourFrame();
  ~TTextFindBehaviourFrame() override;
  void OnPageActivate() override { UpdateEnabling(); }
  void OnPageDeActivate() override {}

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

} // namespace Orvel
