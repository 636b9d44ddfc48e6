#pragma once
// The page of Touch File(s): what to touch, the stamp (or now, or a date-time variable) and how.
#include "KWFileListPages.h"

namespace Orvel {

class TTouchFrame : public TKWFilePageEx {
  ORVEL_CLASS(TTouchFrame, TKWFilePage)
public:
  TTouchFrame();
  ~TTouchFrame() override;
};

} // namespace Orvel
