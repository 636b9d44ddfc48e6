#pragma once
// The "Registry" page of the three registry actions; each action shows its own controls.
#include "KWFilePages.h"

namespace Orvel {

class TReadRegistryFrame : public TKWFilePage {
  ORVEL_CLASS(TReadRegistryFrame, TKWFilePage)
public:
  TReadRegistryFrame();
  ~TReadRegistryFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;
};

} // namespace Orvel
