#pragma once
// If COM Class Registered's "COM Class" page. Its warning about a text that is no GUID shows after
// a pause: the page arms the timer "tmrWarning" (interval in its text, armed while enabled) and
// the host's clock runs the command of that name when the interval has passed.
#include "KWFilePages.h"

namespace Orvel {

class TKWIfCOMClassRegFrame : public TKWFilePage {
  ORVEL_CLASS(TKWIfCOMClassRegFrame, TKWFilePage)
public:
  TKWIfCOMClassRegFrame();
  ~TKWIfCOMClassRegFrame() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void CheckGUID();
};

} // namespace Orvel
